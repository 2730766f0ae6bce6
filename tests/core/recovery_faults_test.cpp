// Recovery when the disk says no, when two copies run at once and when a link stands at its
// name: the text is kept somewhere, the writer is told, nothing outside our files changes.
#include "app/assembly.h"
#include "app/background_writer.h"
#include "app/system_reason.h"
#include "recovery/recovery.h"
#include "recovery/recovery_notice.h"
#include "other_process.h"
#include "test_app.h"
#include "writing/document_encoding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

// The real file system, except that writes under the refusing folders fail as a full or
// read-only disk fails them.
class FaultyFiles : public FileSystem {
public:
    std::map<fs::path, int> refusing;  // folder → errno

    std::optional<std::string> readFile(const fs::path& path) override { return readWholeFile(path); }
    std::optional<std::string> writeFileAtomically(const fs::path& path, std::string_view bytes, Flush flush) override
    {
        if (const std::optional<std::string> failure = refusal(path)) return failure;
        return writeWholeFileAtomically(path, bytes, flush);
    }
    std::optional<std::string> readPrivate(const fs::path& path) override { return readPrivateFile(path); }
    std::optional<std::string> writePrivate(const fs::path& path, std::string_view bytes, Flush flush) override
    {
        if (const std::optional<std::string> failure = refusal(path)) return failure;
        return writePrivateFileAtomically(path, bytes, flush);
    }

private:
    std::optional<std::string> refusal(const fs::path& path) const
    {
        for (const auto& [folder, code] : refusing) {
            if (path.parent_path() == folder) return "无法写入：" + systemReason(code);
        }
        return std::nullopt;
    }
};

// Every file under a folder with its bytes (a link as its target), to show nothing changed.
std::map<fs::path, std::string> contentsOf(const fs::path& folder)
{
    std::map<fs::path, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_symlink()) {
            found[entry.path()] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            found[entry.path()] = readBytes(entry.path());
        } else {
            found[entry.path()] = "folder";
        }
    }
    return found;
}

// One running copy over shared folders: settings, data and documents apart, and a temporary
// folder of the test's own.
struct Copy {
    SettingsStore settings;
    ScriptedUi ui;
    FixedClock clock;
    FaultyFiles files;
    ManualTimer recoveryTimer;
    std::unique_ptr<App> app;

    explicit Copy(const AppFolders& folders)
        : settings(folders.settings),
          app(assembleProgram({.settings = settings,
                               .ui = ui,
                               .clock = clock,
                               .files = files,
                               .folders = folders,
                               .recoveryTimer = &recoveryTimer}))
    {
    }
    void start()
    {
        app->view.raise("MainWindow", EventKind::Created);
        app->events.windowShown.notify();
    }
    void startSession(const char* title)
    {
        app->view.userEditText("章节名称", GbText::fromUtf8(title));
        app->view.userClick("开始书写按钮");
    }
    void type(const char* more)
    {
        app->view.userEditText("编辑框1", app->view.text("编辑框1") + GbText::fromUtf8(more));
        recoveryTimer.fire();
    }
    GbText status() const { return app->view.statusPart("状态条1", 2).text; }
    std::vector<GbText> recoveryMessages() const
    {
        std::vector<GbText> found;
        for (const GbText& text : ui.messageTexts()) {
            if (text.find("恢复文件"_gb) != GbText::npos || text.find("备份"_gb) != GbText::npos) found.push_back(text);
        }
        return found;
    }
};

struct Folders {
    TempDir root;
    WorkingDirectory cwd{root.path()};
    AppFolders folders;
    Folders()
    {
        folders = {root / "settings", root / "data", root / "documents", root / "help", root / "tmp"};
        for (const fs::path& folder : {folders.settings, folders.data, folders.documents, folders.temporary, root / "outside"}) {
            fs::create_directories(folder);
        }
        writeBytes(folders.settings / "setting.ini", GbText::fromUtf8("[文本设置]\r\n文本颜色=白色\r\n").bytes());
    }
    fs::path outside() const { return root / "outside"; }
};

std::optional<RecoveryRecord> recordAt(const fs::path& path)
{
    const std::optional<std::string> bytes = readPrivateFile(path);
    if (!bytes) return std::nullopt;
    return parseRecoveryRecord(*bytes);
}

// How a place goes wrong in the middle of a session, and how it comes right again.
struct Fault {
    const char* name;
    std::function<void(Copy&, const Folders&)> apply;
    std::function<void(Copy&, const Folders&)> clear;
    int keptAt;  // the place the text moves to: 1 the data folder, 2 the temporary folder
};

const fs::path kName = ".penlark-recovery";

const Fault kFaults[] = {
    {"full disk",
     [](Copy& c, const Folders& f) { c.files.refusing[f.folders.settings] = ENOSPC; },
     [](Copy& c, const Folders&) { c.files.refusing.clear(); }, 1},
    {"read-only disk, data folder too",
     [](Copy& c, const Folders& f) {
         c.files.refusing[f.folders.settings] = EROFS;
         c.files.refusing[f.folders.data] = EROFS;
     },
     [](Copy& c, const Folders&) { c.files.refusing.clear(); }, 2},
    {"name taken by a folder",
     [](Copy&, const Folders& f) {
         fs::remove(f.folders.settings / kName);
         fs::create_directory(f.folders.settings / kName);
         writeBytes(f.folders.settings / kName / "mine.txt", "not yours");
     },
     [](Copy&, const Folders& f) { fs::remove_all(f.folders.settings / kName); }, 1},
    {"name taken by a link to a file",
     [](Copy&, const Folders& f) {
         writeBytes(f.outside() / "secret.txt", "secret");
         fs::remove(f.folders.settings / kName);
         fs::create_symlink(f.outside() / "secret.txt", f.folders.settings / kName);
     },
     [](Copy&, const Folders& f) { fs::remove(f.folders.settings / kName); }, 1},
    {"name taken by a link to a folder",
     [](Copy&, const Folders& f) {
         fs::create_directory(f.outside() / "elsewhere");
         fs::remove(f.folders.settings / kName);
         fs::create_directory_symlink(f.outside() / "elsewhere", f.folders.settings / kName);
     },
     [](Copy&, const Folders& f) { fs::remove(f.folders.settings / kName); }, 1},
    {"settings folder vanished",
     [](Copy&, const Folders& f) {
         fs::rename(f.folders.settings, f.outside() / "moved settings");
     },
     [](Copy&, const Folders& f) { fs::rename(f.outside() / "moved settings", f.folders.settings); }, 1},
};

class RecoveryFault : public ::testing::TestWithParam<Fault> {};

TEST_P(RecoveryFault, theTextMovesToTheNextPlace_theWriterIsTold_andNothingOutsideChanges)
{
    const Fault& fault = GetParam();
    Folders f;
    Copy copy(f.folders);
    copy.start();
    copy.startSession("第1章");
    copy.type("天色将晚");
    const std::vector<WritePlace> places = recoveryPlaces(*copy.app, 1);
    ASSERT_EQ(places.size(), 3u);
    ASSERT_TRUE(recordAt(places[0].path));
    EXPECT_FALSE(copy.status().startsWith("恢复文件"_gb));

    fault.apply(copy, f);
    const std::map<fs::path, std::string> outsideBefore = contentsOf(f.outside());
    copy.type("，");
    copy.type("风起");

    // Kept where the first place refused it, the latest text whole, and the writer told once
    // in the status bar while typing: no box, the text is safe.
    const fs::path kept = places[static_cast<std::size_t>(fault.keptAt)].path;
    const std::optional<RecoveryRecord> record = recordAt(kept);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, "第1章\r\n天色将晚，风起"_gb);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const GbText told = copy.status();
    EXPECT_TRUE(told.startsWith("恢复文件写不进原来的位置，文字改备份在："_gb)) << told.toUtf8();
    EXPECT_NE(told.find(GbText::fromUtf8(kept.string())), GbText::npos);
    EXPECT_TRUE(copy.recoveryMessages().empty());
    // A tip does not take it away for long: the next write puts it back.
    copy.app->view.setStatusPart("状态条1", 2, "小提示：别的"_gb);
    copy.type("，");
    EXPECT_EQ(copy.status(), told);
    EXPECT_EQ(contentsOf(f.outside()), outsideBefore);

    // Right again: back to the first place, the writer told, the copy elsewhere gone.
    fault.clear(copy, f);
    copy.type("。");
    ASSERT_TRUE(recordAt(places[0].path));
    EXPECT_EQ(recordAt(places[0].path)->text, "第1章\r\n天色将晚，风起，。"_gb);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(copy.status().startsWith("恢复文件又回到原来的位置："_gb)) << copy.status().toUtf8();

    // Saved: nothing left to recover anywhere.
    copy.ui.dialogAnswers.push_back(f.folders.documents / "第1章.txt");
    copy.app->view.userClick("开始书写按钮");
    for (const WritePlace& place : places) EXPECT_FALSE(fs::exists(fs::symlink_status(place.path))) << place.path;
}

INSTANTIATE_TEST_SUITE_P(FaultyDisks, RecoveryFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(RecoveryNowhere, theWriterIsToldOnceByABox_andAgainWhenTheTextIsKeptOnceMore)
{
    Folders f;
    Copy copy(f.folders);
    copy.start();
    copy.startSession("第1章");
    const std::vector<WritePlace> places = recoveryPlaces(*copy.app, 1);
    for (const WritePlace& place : places) copy.files.refusing[place.path.parent_path()] = ENOSPC;
    // The temporary folder is made at the first need: refused there too, as a full disk does.
    copy.type("一");
    copy.type("二");
    copy.type("三");
    const std::vector<GbText> told = copy.recoveryMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("没有备份"_gb), GbText::npos);
    EXPECT_NE(told[0].find(GbText::fromUtf8(systemReason(ENOSPC))), GbText::npos);
    EXPECT_NE(told[0].find("立刻保存"_gb), GbText::npos);
    EXPECT_NE(copy.status().find("没有备份"_gb), GbText::npos);

    copy.files.refusing.clear();
    copy.type("四");
    EXPECT_EQ(recordAt(places[0].path)->text, "第1章\r\n一二三四"_gb);
    EXPECT_TRUE(copy.status().startsWith("恢复文件又能写入了"_gb)) << copy.status().toUtf8();
    EXPECT_EQ(copy.recoveryMessages().size(), 1u);
}

// The real program writes on a thread of its own: the outcome comes back to the program's
// thread and is told from there.
TEST(RecoveryNowhere, aBackgroundWritersFailureIsHandedBackAndTold)
{
    Folders f;
    Copy copy(f.folders);
    int ready = 0;
    BackgroundWriter writer(copy.files, [&ready] { ++ready; });
    copy.app->recoveryWriter = &writer;
    copy.start();
    copy.startSession("第1章");
    for (const WritePlace& place : recoveryPlaces(*copy.app, 1)) copy.files.refusing[place.path.parent_path()] = EROFS;
    copy.type("一");
    writer.finish();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(copy.recoveryMessages().empty());  // not yet on the program's thread
    takeRecoveryOutcome(*copy.app);  // as the program's thread does when the writer calls
    EXPECT_EQ(copy.recoveryMessages().size(), 1u);
    copy.type("二");  // the next write takes no outcome twice
    writer.finish();
    takeRecoveryOutcome(*copy.app);
    EXPECT_EQ(copy.recoveryMessages().size(), 1u);
    copy.recoveryTimer.stop();
    copy.app->recoveryWriter = nullptr;
}

TEST(RecoveryTwoCopies, eachCopyKeepsItsOwnFile_andAStartOffersOnlyThoseOfCopiesNoLongerRunning)
{
    Folders f;
    Copy first(f.folders);
    first.start();
    first.startSession("第一份");
    first.type("还在写");
    const fs::path firstFile = recoveryFilePath(*first.app);
    ASSERT_EQ(recordAt(firstFile)->text, "第一份\r\n还在写"_gb);

    // A second copy, running beside the first, writes its own file and then dies.
    OtherProcess second([&] {
        Copy copy(f.folders);
        copy.start();
        EXPECT_TRUE(copy.ui.messages.empty()) << "a running copy's text was offered";
        copy.startSession("第二份");
        copy.type("写到一半");
        EXPECT_NE(recoveryFilePath(*copy.app), firstFile);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);  // killed: its lock goes with it
    });
    ASSERT_EQ(second.wait(), 0);
    EXPECT_EQ(recordAt(firstFile)->text, "第一份\r\n还在写"_gb);

    // A third start is offered the dead copy's text only, never the first copy's live one.
    OtherProcess third([&] {
        Copy copy(f.folders);
        copy.ui.answers.push_back(answer::Yes);
        copy.start();
        ASSERT_EQ(copy.ui.messages.size(), 1u);
        EXPECT_NE(copy.ui.messages[0].text.find("第二份"_gb), GbText::npos);
        EXPECT_EQ(copy.app->view.text("编辑框1"), "第二份\r\n写到一半"_gb);
        // Taken up and kept at once in this copy's own file; the dead copy's file is gone.
        const std::optional<RecoveryRecord> own = recordAt(recoveryFilePath(*copy.app));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->text, "第二份\r\n写到一半"_gb);
        int files = 0;
        for (const auto& entry : fs::directory_iterator(f.folders.settings)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".penlark-recovery") && !name.ends_with(".lock")) ++files;
        }
        EXPECT_EQ(files, 2);  // the first copy's and this one's
    });
    ASSERT_EQ(third.wait(), 0);
    EXPECT_EQ(recordAt(firstFile)->text, "第一份\r\n还在写"_gb);
}

TEST(RecoveryTwoCopies, leftoversOfInterruptedWritesGoAtStart_unlessAnotherCopyRuns)
{
    Folders f;
    const fs::path leftover = f.folders.settings / ".plk-0123abcd.tmp";
    {
        Copy other(f.folders);
        other.start();
        writeBytes(leftover, std::string(1000, 'x'));  // just written: younger than any age rule
        Copy copy(f.folders);
        copy.start();
        EXPECT_TRUE(fs::exists(leftover)) << "another copy may be writing it";
    }
    Copy alone(f.folders);
    alone.start();
    EXPECT_FALSE(fs::exists(leftover));
}

TEST(RecoveryOffer, saysWhenAndHowLong_andNoKeepsTheTextInTheDocumentsFolder_privately)
{
    Folders f;
    const std::string bytes =
        formatRecoveryRecord({"第2章"_gb, "第2章\r\n正文abc"_gb, {}, DocumentEncoding::CodePage936, false, false});
    {
        Copy placed(f.folders);  // for the file's name only
        writeBytes(recoveryFilePath(*placed.app), bytes);
    }
    const fs::path file = f.folders.settings / ".penlark-recovery";
    struct tm local {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 12;
    local.tm_hour = 22;
    local.tm_min = 41;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    Copy copy(f.folders);
    copy.ui.answers.push_back(answer::No);
    copy.start();
    ASSERT_EQ(copy.ui.messages.size(), 2u);
    const GbText& question = copy.ui.messages[0].text;
    EXPECT_NE(question.find("最后备份于 2026-12-12 22:41:07，共 8 字"_gb), GbText::npos) << question.toUtf8();
    EXPECT_NE(question.find(GbText::fromUtf8(f.folders.documents.string())), GbText::npos);

    const fs::path aside = f.folders.documents / "未恢复的文本 20150901-080503.txt";
    EXPECT_EQ(readBytes(aside), "第2章\r\n正文abc"_gb.bytes());
    EXPECT_EQ(fs::status(aside).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(copy.ui.messages[1].text.find(GbText::fromUtf8(aside.string())), GbText::npos);
    EXPECT_FALSE(fs::exists(file));
    for (const auto& entry : fs::directory_iterator(f.folders.settings)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("未恢复")) << "aside in the settings folder";
    }
}

TEST(RecoveryOffer, aLinkAtTheNameIsNeitherReadNorCopied_andTheWriterIsTold)
{
    Folders f;
    const fs::path secret = f.outside() / "shadow";
    writeBytes(secret,
               formatRecoveryRecord({"秘密"_gb, "秘密\r\n别人的"_gb, {}, DocumentEncoding::CodePage936, false, false}));
    ::chmod(secret.c_str(), 0640);
    fs::create_symlink(secret, f.folders.settings / ".penlark-recovery");
    const std::map<fs::path, std::string> outsideBefore = contentsOf(f.outside());

    Copy copy(f.folders);
    copy.start();
    ASSERT_EQ(copy.ui.messages.size(), 1u);
    EXPECT_NE(copy.ui.messages[0].text.find("链接"_gb), GbText::npos);
    EXPECT_TRUE(fs::is_empty(f.folders.documents));
    EXPECT_EQ(contentsOf(f.outside()), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(f.folders.settings / ".penlark-recovery"));

    // The session's own text goes to the next place and the link stays untouched.
    copy.startSession("第1章");
    copy.type("字");
    EXPECT_EQ(recordAt(f.folders.data / ".penlark-recovery")->text, "第1章\r\n字"_gb);
    EXPECT_EQ(contentsOf(f.outside()), outsideBefore);
    EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
} // namespace penlark::test
