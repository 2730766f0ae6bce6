// Homes the program cannot write, names taken, and links where its files should be: what it
// cannot keep is held in memory and told once, and nothing outside its own files changes.
#include "app/files.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "test_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const char* text) { return GbText::fromUtf8(text); }

// What a path is, read without following a link: kind, mode and bytes (or a link's target).
std::string factsOf(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return "missing";
    if (S_ISLNK(status.st_mode)) return "link to " + fs::read_symlink(path).string();
    const std::string mode = std::to_string(status.st_mode & 07777);
    if (S_ISDIR(status.st_mode)) return "folder " + mode;
    return "file " + mode + " " + std::to_string(std::hash<std::string>{}(readBytes(path)));
}

// Everything under the root but the program's own folders.
std::map<std::string, std::string> outside(const fs::path& root, const std::vector<fs::path>& ours)
{
    std::map<std::string, std::string> facts;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path path = it->path();
        bool own = false;
        for (const fs::path& folder : ours) own = own || path == folder || path.parent_path() == folder;
        if (own) {
            if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
            continue;
        }
        facts[path.string()] = factsOf(path);
    }
    return facts;
}

void makeForeignDatabase(const fs::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('甲')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct OddHome {
    const char* name;
    const char* settingsFolder;  // under the scratch root
    const char* dataFolder;
    std::function<void(const fs::path& root)> prepare;
    // Words the one start-up box holds, or none for no box at all.
    std::vector<const char*> told;
    std::vector<const char*> notTold;
    bool recordOnDisk;
};

void PrintTo(const OddHome& home, std::ostream* out) { *out << home.name; }

class OddHomes : public ::testing::TestWithParam<OddHome> {
protected:
    TempDir root;
    fs::path settingsFolder = root / GetParam().settingsFolder;
    fs::path dataFolder = root / GetParam().dataFolder;
    std::optional<SettingsStore> settings;
    ScriptedUi ui;
    FixedClock clock;
    RealFileSystem files;
    ManualTimer timer;
    std::unique_ptr<SqliteDayStore> days;
    std::unique_ptr<App> app;

    // As main.cpp does it for an installed copy: folders made where they can be, the balance
    // kept beside the settings.
    void build()
    {
        std::error_code error;
        fs::create_directories(settingsFolder, error);
        fs::create_directories(dataFolder, error);
        settings.emplace(settingsFolder, settingsFolder);
        days = std::make_unique<SqliteDayStore>(dataFolder / SqliteDayStore::kFileName, clock);
        AppFolders folders{settingsFolder, dataFolder, root.path(), {}};
        folders.balance = settingsFolder;
        app = assembleProgram({.settings = *settings, .ui = ui, .clock = clock, .files = files, .folders = folders,
                               .days = days.get(), .recoveryTimer = &timer});
    }
    ~OddHomes() override
    {
        app.reset();
        days.reset();
    }
};

TEST_P(OddHomes, whatCannotBeKeptIsHeldAndToldOnce_andNothingOutsideOurFilesChanges)
{
    const OddHome& home = GetParam();
    home.prepare(root.path());
    build();
    const std::map<std::string, std::string> before = outside(root.path(), {settingsFolder, dataFolder});
    MainView& view = app->view;

    view.raise("MainWindow", EventKind::Created);
    // The first run's white text stays white though it could not be stored: never black on
    // the black background.
    EXPECT_EQ(view.textColor("编辑框1"), 0xFFFFFF);
    EXPECT_EQ(view.textColor("章节名称提示"), 0xFFFFFF);
    EXPECT_EQ(view.text("当前颜色标签"), "白色"_gb);
    if (home.told.empty()) {
        EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    } else {
        ASSERT_EQ(ui.messages.size(), 1u) << "one box for all of it";
        const std::string text = ui.messages[0].text.toUtf8();
        for (const char* word : home.told) EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
        for (const char* word : home.notTold) EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << text;
    }
    ui.messages.clear();

    // A session typed: nothing more is said of what was told, and the record counts it.
    view.userEditText("章节名称", utf8("第一章"));
    view.userClick("开始书写按钮");
    GbText text = view.text("编辑框1");
    for (int key = 0; key < 30; ++key) view.userEditText("编辑框1", text += utf8("字"));
    for (int second = 0; second < 6; ++second) view.timerFired("写作记录时钟");
    view.userClick("放弃编辑");  // its two questions, answered OK
    ui.messages.clear();
    for (int second = 0; second < 6; ++second) view.timerFired("写作记录时钟");
    EXPECT_EQ(app->record->today().characters, 30);
    SqliteDayStore reader(dataFolder / SqliteDayStore::kFileName, clock);
    const bool onDisk = !reader.days().empty();
    EXPECT_EQ(onDisk, home.recordOnDisk);
    // Told of a link set aside, once it is not in the middle of typing; nothing else.
    for (const GbText& message : ui.messageTexts()) {
        EXPECT_NE(message.toUtf8().find("链接"), std::string::npos) << message;
    }

    view.raise("MainWindow", EventKind::Destroying);
    EXPECT_EQ(outside(root.path(), {settingsFolder, dataFolder}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddHomes,
    ::testing::Values(
        OddHome{"everythingWritable", "config/penlark", "data/penlark", [](const fs::path&) {}, {}, {}, true},
        // XDG_CONFIG_HOME naming a file: the settings folder cannot be made.
        OddHome{"configHomeIsAFile", "config/penlark", "data/penlark",
                [](const fs::path& root) { writeBytes(root / "config", "a file, not a folder"); },
                {"设置", "崩溃", "立刻保存"}, {"写作记录"}, true},
        // A home that cannot be written: neither folder can be made.
        OddHome{"homeCannotBeWritten", "home/.config/penlark", "home/.local/share/penlark",
                [](const fs::path& root) { writeBytes(root / "home", "stands where the home would be"); },
                {"设置", "崩溃", "写作记录"}, {}, false},
        OddHome{"settingsNameTakenByAFolder", "config/penlark", "data/penlark",
                [](const fs::path& root) {
                    fs::create_directories(root / "config/penlark/setting.ini");
                    writeBytes(root / "config/penlark/setting.ini/keep", "x");
                },
                {"设置", "同名文件夹"}, {"崩溃", "写作记录"}, true},
        // Another program's file behind a link named setting.ini: read, never written or marked.
        OddHome{"settingsAreALink", "config/penlark", "data/penlark",
                [](const fs::path& root) {
                    writeBytes(root / "dotfiles.ini", utf8("[文本设置]\r\n文本颜色=白色\r\n").bytes());
                    ::chmod((root / "dotfiles.ini").c_str(), 0640);
                    fs::create_directories(root / "config/penlark");
                    fs::create_symlink(root / "dotfiles.ini", root / "config/penlark/setting.ini");
                },
                {}, {}, true},
        // Another program's database behind a link named like the record: moved aside, never ours.
        OddHome{"recordIsALink", "config/penlark", "data/penlark",
                [](const fs::path& root) {
                    makeForeignDatabase(root / "contacts.sqlite");
                    fs::create_directories(root / "data/penlark");
                    fs::create_symlink(root / "contacts.sqlite", root / "data/penlark/writing-record.sqlite");
                },
                {}, {}, true}),
    [](const ::testing::TestParamInfo<OddHome>& info) { return std::string(info.param.name); });

// A refused write is reported to its caller and still read back for the rest of the run, and
// goes to disk with the next write that lands.
TEST(HeldSettings, aRefusedWriteIsReportedHeldAndWrittenLater)
{
    TempDir dir;
    fs::create_directory(dir / "setting.ini");
    SettingsStore store(dir.path());
    constexpr auto kProgram = SettingsLocation::ProgramDirectory;
    EXPECT_FALSE(store.writeValue(kProgram, "文本设置"_gb, "文本颜色"_gb, "白色"_gb));
    EXPECT_EQ(store.readValue(kProgram, "文本设置"_gb, "文本颜色"_gb), "白色"_gb);
    EXPECT_EQ(store.readValue(kProgram, "文本设置"_gb, "背景颜色"_gb), ""_gb);

    fs::remove(dir / "setting.ini");
    EXPECT_TRUE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "838"_gb));
    EXPECT_EQ(readBytes(dir / "setting.ini"), utf8("[文本设置]\r\n文本颜色=白色\r\n[软件设置]\r\n高度=838\r\n").bytes());
    // Once on disk, the file is what is read: another copy's change shows.
    writeBytes(dir / "setting.ini", utf8("[文本设置]\r\n文本颜色=黑色\r\n").bytes());
    EXPECT_EQ(store.readValue(kProgram, "文本设置"_gb, "文本颜色"_gb), "黑色"_gb);
}

// The read-only mark at closing and its clearing at start touch our file, never a link's target.
TEST(HeldSettings, theReadOnlyMarkNeverFollowsALink)
{
    TempDir dir;
    writeBytes(dir / "target.conf", "another program's file");
    ::chmod((dir / "target.conf").c_str(), 0644);
    fs::create_symlink(dir / "target.conf", dir / "setting.ini");
    SettingsStore store(dir.path());
    store.setAttributes(SettingsLocation::ProgramDirectory, {.readOnly = true, .hidden = true, .system = true});
    const std::string target = factsOf(dir / "target.conf");
    EXPECT_EQ(target.substr(0, 9), "file 420 ");
    ::chmod((dir / "target.conf").c_str(), 0444);
    store.setAttributes(SettingsLocation::ProgramDirectory, {.readOnly = false, .hidden = true, .system = true});
    EXPECT_EQ(factsOf(dir / "target.conf").substr(0, 9), "file 292 ");

    // Our own file is marked and cleared as before.
    fs::remove(dir / "setting.ini");
    writeBytes(dir / "setting.ini", "[a]\r\nb=c\r\n");
    store.setAttributes(SettingsLocation::ProgramDirectory, {.readOnly = true});
    EXPECT_TRUE(store.attributes(SettingsLocation::ProgramDirectory).readOnly);
    EXPECT_TRUE(store.writeValue(SettingsLocation::ProgramDirectory, "a"_gb, "b"_gb, "d"_gb));
    EXPECT_FALSE(store.attributes(SettingsLocation::ProgramDirectory).readOnly);
}

} // namespace
} // namespace penlark::test
