/*
 * Tests SettingsStore, which reads and writes setting.ini as code page 936 text in two places: the
 * program folder, and the working directory or a separately named balance folder. A parametrized
 * fixture runs the basic file tests for both locations. A table of hand-edited files checks how
 * comments, spacing, duplicates, byte order marks and stray bytes are read. Further tests check
 * that writes keep everything else in the file and turn every line end into CR LF. Failure tests
 * change permissions or resource limits, often in a forked child so those changes stay out of the
 * test process, and check that the old file is left whole with no temporary file. The day stamp
 * format the program writes as a marker is tested at the end.
 */
#include "app/day_stamp.h"
#include "app/settings_store.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;
constexpr auto kProgram = SettingsLocation::ProgramDirectory;
constexpr auto kWorking = SettingsLocation::WorkingDirectory;

// Code page 936 bytes of a UTF-8 source text, for file fixtures.
std::string gb(const char* utf8) { return GbText::fromUtf8(utf8).bytes(); }
// The store's API takes GbText, while gb gives raw bytes for building and comparing file contents.
GbText t(const char* utf8) { return GbText::fromUtf8(utf8); }

// Used to show that no temporary or stray file is left beside setting.ini.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    // The mask keeps only the permission bits and drops the file type; if stat fails, the zeroed
    // struct yields 0.
    return status.st_mode & 07777;
}

// Runs `body` in a child process and returns its exit code. `unprivileged` drops root to
// "nobody" first, since root writes through any permission bit; 77 means it could not.
int runInChild(const std::function<void()>& body, bool unprivileged = false)
{
    // The child is a copy of this process, so privilege drops, resource limits and signal settings
    // there never reach the test runner.
    const pid_t child = ::fork();
    if (child == 0) {
        // Ending with _exit skips the destructors and exit handlers copied from the parent, such
        // as the TempDirs, which would otherwise delete the folders under test.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, so it can never look like a
    // clean 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Each test has a program directory and a separate working directory.
class SettingsStoreFiles : public ::testing::TestWithParam<SettingsLocation> {
protected:
    // Members are built in declaration order: cwd needs workingDir's path and store needs
    // programDir's, so this order must stay.
    TempDir programDir;
    TempDir workingDir;
    WorkingDirectory cwd{workingDir.path()};
    SettingsStore store{programDir.path()};

    // Every file helper follows GetParam(), so each test body runs once per location.
    fs::path file() const { return store.pathOf(GetParam()); }
    std::string bytes() const { return readBytes(file()); }
    void write(const char* section, const char* key, const char* value)
    {
        store.writeValue(GetParam(), t(section), t(key), t(value));
    }
    GbText read(const char* section, const char* key) const { return store.readValue(GetParam(), t(section), t(key)); }
};

TEST_P(SettingsStoreFiles, pathIsSettingIniInItsOwnFolder)
{
    const fs::path folder = GetParam() == kProgram ? programDir.path() : workingDir.path();
    EXPECT_EQ(file(), folder / "setting.ini");
}

TEST_P(SettingsStoreFiles, writeCreatesTheFileAndKeepsSectionsInOrder)
{
    EXPECT_FALSE(store.exists(GetParam()));
    write("软件设置", "高度", "838");
    EXPECT_TRUE(store.exists(GetParam()));
    // A new file holds exactly the section header and the key, each line ending CR LF, with no
    // blank lines and no byte order mark.
    EXPECT_EQ(bytes(), gb("[软件设置]\r\n高度=838\r\n"));

    write("文本设置", "文本颜色", "白色");   // a new section goes at the end
    write("软件设置", "宽度", "1119");       // a new key at the end of its section
    write("软件设置", "高度", "600");        // an existing key in place
    EXPECT_EQ(bytes(), gb("[软件设置]\r\n高度=600\r\n宽度=1119\r\n[文本设置]\r\n文本颜色=白色\r\n"));
    EXPECT_EQ(read("软件设置", "高度"), "600"_gb);
    EXPECT_EQ(store.readNumber(GetParam(), "软件设置"_gb, "宽度"_gb), 1119);

    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(filesIn(file().parent_path()), std::vector<std::string>{"setting.ini"});
}

TEST_P(SettingsStoreFiles, keyIsAppendedAfterTheLastLineOfItsSectionNotAfterTheBlankLines)
{
    // The blank line belongs before the next section, so the new key goes straight after 高度=838
    // and the blank line stays where it was.
    writeBytes(file(), gb("[软件设置]\r\n高度=838\r\n\r\n[日记]\r\n最后一次日记=201591\r\n"));
    write("软件设置", "状态栏", "隐藏");
    EXPECT_EQ(bytes(), gb("[软件设置]\r\n高度=838\r\n状态栏=隐藏\r\n\r\n[日记]\r\n最后一次日记=201591\r\n"));
}

TEST_P(SettingsStoreFiles, missingFileSectionOrKeyReadsEmptyAndZero)
{
    EXPECT_EQ(read("软件设置", "高度"), GbText());
    // A missing file reads as empty text and as the number 0, without an error.
    EXPECT_EQ(store.readNumber(GetParam(), "软件设置"_gb, "高度"_gb), 0);
    write("软件设置", "高度", "838");
    EXPECT_EQ(read("软件设置", "宽度"), GbText());
    EXPECT_EQ(read("文本设置", "高度"), GbText());
    EXPECT_FALSE(fs::exists(store.pathOf(GetParam() == kProgram ? kWorking : kProgram)))
        << "a write reaches only its own file";
}

// The name generator gives each instantiation a readable suffix.
INSTANTIATE_TEST_SUITE_P(BothLocations, SettingsStoreFiles, ::testing::Values(kProgram, kWorking),
                         [](const auto& info) { return info.param == kProgram ? "Program" : "Working"; });

// --- Files a person edited ---------------------------------------------------------------------

struct HandEdited {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    const char* expected;
    // Prints only the case name, so failures show which file failed rather than its bytes.
    friend void PrintTo(const HandEdited& c, std::ostream* out) { *out << c.name; }
};

class HandEditedFile : public ::testing::TestWithParam<HandEdited> {};

TEST_P(HandEditedFile, readsSensibly)
{
    TempDir dir;
    SettingsStore store(dir.path());
    // Written straight as bytes, bypassing the store, just as a hand edit would be.
    writeBytes(dir / "setting.ini", GetParam().file);
    EXPECT_EQ(store.readValue(kProgram, t(GetParam().section), t(GetParam().key)), t(GetParam().expected));
}

// This file mixes CR LF and LF-only lines and has comment lines starting with ";" and "#". It has
// spaces and tabs around "=", a section name padded inside its brackets, an empty value, a
// repeated key, a Latin key, and a value that itself holds "=".
const std::string kEdited = gb("; written by hand\r\n"
                               "\r\n"
                               "[软件设置]\n"
                               "  高度 = 838  \n"
                               "\t宽度\t=\t1119\n"
                               "# 状态栏=显示\n"
                               "; 自动保存=真\n"
                               "\n"
                               "[ 文本设置 ]\r\n"
                               "文本颜色=白色\r\n"
                               "背景颜色=\r\n"
                               "PIN=1234\r\n"
                               "公式=a=b\r\n"
                               "文本颜色=黑色\r\n");

// The same section twice, as a hand edit that pasted a block at the end leaves it.
const std::string kTwice = gb("[软件设置]\r\n高度=838\r\n[文本设置]\r\n文本颜色=白色\r\n"
                              "[软件设置]\r\n高度=1\r\n自动保存=真\r\n");

// From the cases below: keys before any section header are ignored, and an unclosed bracket opens
// no section. A byte order mark is dropped whether the body after it is UTF-8 or code page 936.
// Binary bytes do not stop a later valid section from being found.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, HandEditedFile,
    ::testing::Values(HandEdited{"spacesAroundEquals", kEdited, "软件设置", "高度", "838"},
                      HandEdited{"tabsAndLfOnlyLines", kEdited, "软件设置", "宽度", "1119"},
                      HandEdited{"commentedKeyIsNoKey", kEdited, "软件设置", "状态栏", ""},
                      HandEdited{"semicolonComment", kEdited, "软件设置", "自动保存", ""},
                      HandEdited{"spacesInsideBrackets", kEdited, "文本设置", "背景颜色", ""},
                      HandEdited{"firstOfDuplicateKeys", kEdited, "文本设置", "文本颜色", "白色"},
                      HandEdited{"latinKeyIgnoresCase", kEdited, "文本设置", "pin", "1234"},
                      HandEdited{"equalsInsideValue", kEdited, "文本设置", "公式", "a=b"},
                      HandEdited{"utf8WithByteOrderMark", "\xEF\xBB\xBF[软件设置]\r\n状态栏=隐藏\r\n", "软件设置",
                                 "状态栏", "隐藏"},
                      HandEdited{"byteOrderMarkBeforeACodePageBody", "\xEF\xBB\xBF" + gb("[软件设置]\r\n状态栏=隐藏\r\n"),
                                 "软件设置", "状态栏", "隐藏"},
                      HandEdited{"keyBeforeAnySection", gb("高度=5\r\n[软件设置]\r\n宽度=6\r\n"), "软件设置", "高度",
                                 ""},
                      HandEdited{"noFinalLineBreak", gb("[日记]\r\n最后一次日记=201591"), "日记", "最后一次日记",
                                 "201591"},
                      HandEdited{"keyFromALaterCopyOfTheSection", kTwice, "软件设置", "自动保存", "真"},
                      HandEdited{"firstCopyWinsWhereBothHaveIt", kTwice, "软件设置", "高度", "838"},
                      HandEdited{"unclosedSectionIsNoSection", gb("[软件设置\r\n高度=5\r\n"), "软件设置", "高度", ""},
                      HandEdited{"binaryBytes", std::string("\0\xFF\x80[\x01]=\n\xFE", 9) + gb("\n[pin]\npin=42\n"),
                                 "pin", "pin", "42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, writeIntoAHandEditedFileKeepsEverythingElse)
{
    TempDir dir;
    SettingsStore store(dir.path());
    writeBytes(dir / "setting.ini", kEdited);
    store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "600"_gb);
    store.writeValue(kProgram, "文本设置"_gb, "文本颜色"_gb, "黑色"_gb);
    const std::string after = readBytes(dir / "setting.ini");
    EXPECT_NE(after.find(gb("; written by hand\r\n")), std::string::npos);
    EXPECT_NE(after.find(gb("# 状态栏=显示\r\n")), std::string::npos);
    // The untouched tab-separated 宽度 line is kept byte for byte right after the updated key.
    EXPECT_NE(after.find(gb("高度=600\r\n\t宽度\t=\t1119\r\n")), std::string::npos);
    EXPECT_EQ(store.readValue(kProgram, "文本设置"_gb, "pin"_gb), "1234"_gb);
    EXPECT_EQ(store.readValue(kProgram, "文本设置"_gb, "文本颜色"_gb), "黑色"_gb);
    // The line ends are CR LF from then on.
    EXPECT_EQ(after.find("\r\r"), std::string::npos);
    // Every LF must follow a CR, including in lines that were LF-only before the write.
    for (std::size_t at = after.find('\n'); at != std::string::npos; at = after.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(after[at - 1], '\r') << "at byte " << at;
    }
}

TEST(SettingsStore, keyOfALaterCopyOfASectionIsWrittenWhereItIsRead)
{
    TempDir dir;
    SettingsStore store(dir.path());
    writeBytes(dir / "setting.ini", kTwice);
    // 自动保存 exists only in the second copy of 软件设置, so it is updated there; the new key 宽度 goes to
    // the end of the first copy.
    store.writeValue(kProgram, "软件设置"_gb, "自动保存"_gb, "假"_gb);
    store.writeValue(kProgram, "软件设置"_gb, "宽度"_gb, "1119"_gb);
    EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "自动保存"_gb), "假"_gb);
    EXPECT_EQ(readBytes(dir / "setting.ini"),
              gb("[软件设置]\r\n高度=838\r\n宽度=1119\r\n[文本设置]\r\n文本颜色=白色\r\n"
                 "[软件设置]\r\n高度=1\r\n自动保存=假\r\n"));
}

TEST(SettingsStore, byteOrderMarkFileIsRewrittenInCodePage936)
{
    TempDir dir;
    SettingsStore store(dir.path());
    writeBytes(dir / "setting.ini", "\xEF\xBB\xBF[软件设置]\r\n状态栏=隐藏\r\n");
    store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb);
    // The byte order mark is dropped and the UTF-8 body is rewritten as code page 936.
    EXPECT_EQ(readBytes(dir / "setting.ini"), gb("[软件设置]\r\n状态栏=隐藏\r\n高度=1\r\n"));
}

TEST(SettingsStore, byteOrderMarkBeforeACodePageBody_keepsTheBalanceAndSettingsWhenWritten)
{
    TempDir dir;
    // The working directory and the program folder are the same here, so both locations name this
    // one file, which holds the 运行情况 balance as well.
    WorkingDirectory cwd(dir.path());
    SettingsStore store(dir.path());
    writeBytes(dir / "setting.ini", "\xEF\xBB\xBF" + gb("[软件设置]\r\n状态栏=隐藏\r\n[运行情况]\r\n运行=500\r\n"));
    store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb);
    EXPECT_EQ(readBytes(dir / "setting.ini"), gb("[软件设置]\r\n状态栏=隐藏\r\n高度=1\r\n[运行情况]\r\n运行=500\r\n"));
}

TEST(SettingsStore, everyValueTheProgramWritesReadsBackUnchanged)
{
    TempDir dir;
    SettingsStore store(dir.path());
    // Values that must survive as text include leading zeros, "-0", the empty value and a 20-digit
    // number beyond the int range.
    const std::vector<GbText> values = {
        "0"_gb,      "-1"_gb,        "838"_gb,      "16777215"_gb, textFromInt(INT_MIN), textFromInt(INT_MAX),
        "真"_gb,     "假"_gb,        "隐藏"_gb,     "显示"_gb,     "白色"_gb,            "黑色"_gb,
        "201591"_gb, "20151212"_gb,  "2015111"_gb,  "0123"_gb,     "-0"_gb,              GbText(),
        "007"_gb,    "12345678901234567890"_gb};
    for (const GbText& value : values) {
        store.writeValue(kProgram, "软件设置"_gb, "值"_gb, value);
        EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "值"_gb), value);
    }
    for (std::int32_t number : {0, 1, -1, 838, 1119, 16777215, INT_MIN, INT_MAX}) {
        store.writeNumber(kProgram, "运行情况"_gb, "运行"_gb, number);
        EXPECT_EQ(store.readNumber(kProgram, "运行情况"_gb, "运行"_gb), number);
    }
}

TEST(SettingsStore, aLineBreakInAValueCannotSplitTheFile)
{
    TempDir dir;
    SettingsStore store(dir.path());
    store.writeValue(kProgram, "pin"_gb, "pin"_gb, GbText::fromBytes("12\r\n[软件设置]\r\n高度=1"));
    // The embedded line break does not create a section of its own in the file.
    EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "高度"_gb), GbText());
    // Reading the value as a number gives 12, the digits before the break.
    EXPECT_EQ(store.readNumber(kProgram, "pin"_gb, "pin"_gb), 12);
}

// --- The working directory ----------------------------------------------------------------------

TEST(SettingsStore, workingDirectoryIsTakenAtEachCall)
{
    TempDir program;
    TempDir first;
    TempDir second;
    SettingsStore store(program.path());
    {
        WorkingDirectory cwd(first.path());
        // This write lands in the first folder, because the working directory is looked up when
        // the call is made.
        store.writeNumber(kWorking, "运行情况"_gb, "运行"_gb, 15);
    }
    WorkingDirectory cwd(second.path());
    // The second folder has no file yet, so the value reads as 0 there.
    EXPECT_EQ(store.readNumber(kWorking, "运行情况"_gb, "运行"_gb), 0);
    store.writeNumber(kWorking, "运行情况"_gb, "运行"_gb, 88);
    EXPECT_EQ(readBytes(first / "setting.ini"), gb("[运行情况]\r\n运行=15\r\n"));
    EXPECT_EQ(readBytes(second / "setting.ini"), gb("[运行情况]\r\n运行=88\r\n"));
    EXPECT_FALSE(fs::exists(program / "setting.ini"));
}

// An installed copy names the balance's folder: started from the menu, the working directory
// is the home folder, where no setting.ini belongs.
TEST(SettingsStore, aBalanceFolderHoldsTheBalanceWhateverTheWorkingDirectory)
{
    TempDir program;
    TempDir balance;
    TempDir working;
    WorkingDirectory cwd(working.path());
    // The second constructor argument sends the working-directory location to the balance folder:
    // 15 plus 5 gives the returned 20.
    SettingsStore store(program.path(), balance.path());
    EXPECT_EQ(store.pathOf(kWorking), balance / "setting.ini");
    store.writeNumber(kWorking, "运行情况"_gb, "运行"_gb, 15);
    EXPECT_EQ(store.addToNumber(kWorking, "运行情况"_gb, "运行"_gb, 5), 20);
    store.writeValue(kProgram, "软件设置"_gb, "自动保存"_gb, "真"_gb);
    EXPECT_EQ(readBytes(balance / "setting.ini"), gb("[运行情况]\r\n运行=20\r\n"));
    EXPECT_EQ(readBytes(program / "setting.ini"), gb("[软件设置]\r\n自动保存=真\r\n"));
    // Nothing is written to the actual working directory.
    EXPECT_TRUE(fs::is_empty(working.path()));
}

// --- Failures: nothing is ever half written -------------------------------------------------------

class SettingsStoreFailures : public ::testing::Test {
protected:
    TempDir dir;
    SettingsStore store{dir.path()};
    // The original file has two sections, so a write that went wrong could not lose one unnoticed.
    const std::string original = gb("[软件设置]\r\n高度=838\r\n宽度=1119\r\n[运行情况]\r\n运行=500\r\n");

    void SetUp() override { writeBytes(dir / "setting.ini", original); }
    std::string contents() const { return readBytes(dir / "setting.ini"); }
};

// The mark another copy left at its exit does not turn this copy's writes away.
TEST_F(SettingsStoreFailures, aWriteClearsTheReadOnlyMarkAndLands)
{
    store.setAttributes(kProgram, {.readOnly = true, .hidden = true, .system = true});
    EXPECT_TRUE(store.attributes(kProgram).readOnly);
    // Here the read-only mark clears every write permission bit (0222).
    EXPECT_EQ(modeOf(dir / "setting.ini") & 0222, 0u);

    EXPECT_TRUE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb));
    EXPECT_FALSE(store.attributes(kProgram).readOnly);
    EXPECT_NE(modeOf(dir / "setting.ini") & S_IWUSR, 0u);
    EXPECT_EQ(store.readNumber(kProgram, "软件设置"_gb, "高度"_gb), 1);
    EXPECT_EQ(store.readNumber(kProgram, "运行情况"_gb, "运行"_gb), 500);
    // The write lands in place, leaving no backup or temporary file.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"setting.ini"});
}

// Every failure goes to the listener, and the first success after them; nothing else does.
TEST_F(SettingsStoreFailures, failedWritesAndTheirEndAreTold)
{
    // With the working directory equal to the program folder, the addToNumber below also targets
    // the blocked path.
    WorkingDirectory cwd(dir.path());
    std::vector<std::optional<std::string>> told;
    store.setWriteListener([&](const fs::path& path, const std::optional<std::string>& failure) {
        EXPECT_EQ(path, dir / "setting.ini");
        told.push_back(failure);
    });
    // A success with no failure before it is not reported to the listener, as the final count of
    // three shows.
    EXPECT_TRUE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb));
    fs::remove(dir / "setting.ini");
    // A folder named setting.ini makes every write fail, and the failure text mentions 同名文件夹.
    fs::create_directory(dir / "setting.ini");
    EXPECT_FALSE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "2"_gb));
    EXPECT_FALSE(store.addToNumber(kWorking, "运行情况"_gb, "运行"_gb, 1));
    fs::remove(dir / "setting.ini");
    EXPECT_TRUE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "3"_gb));
    // Only the first success after the failures is reported; this second one adds nothing.
    EXPECT_TRUE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "4"_gb));
    ASSERT_EQ(told.size(), 3u);
    ASSERT_TRUE(told[0] && told[1]);
    EXPECT_NE(told[0]->find("同名文件夹"), std::string::npos) << *told[0];
    EXPECT_FALSE(told[2]);
}

// In the program the writer hears of it once, not at every keystroke that writes a marker;
// once writes work again, a new failure is told again.
TEST(SettingsFailureNotice, isToldOncePerFailure)
{
    TestApp t;
    t.start();
    t.view().setText("章节名称", "第一章"_gb);
    t.view().userClick("开始书写按钮");
    fs::remove(t.programDir / "setting.ini");
    fs::create_directory(t.programDir / "setting.ini");
    GbText text = t.view().text("编辑框1") + GbText::fromBytes(std::string(2002, 'a'));
    // Each of the five edits tries to write to the settings file, yet only one message box
    // results.
    for (int key = 0; key < 5; ++key) t.view().userEditText("编辑框1", text += "a"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith("设置无法保存到文件："_gb)) << t.ui.messages[0].text;
    EXPECT_NE(t.ui.messages[0].text.find("同名文件夹"_gb), GbText::npos);

    // The marker is held meanwhile, and goes to disk with the next write that lands.
    EXPECT_EQ(t.setting("软件设置", "1000字"), "201591"_gb);
    fs::remove(t.programDir / "setting.ini");
    t.writeSetting("软件设置", "高度", "2");
    // Once the folder is gone, an unrelated write carries the held marker to disk.
    EXPECT_NE(readBytes(t.programDir / "setting.ini").find(GbText::fromUtf8("1000字=201591").bytes()), std::string::npos);
    fs::remove(t.programDir / "setting.ini");
    fs::create_directory(t.programDir / "setting.ini");
    t.writeSetting("软件设置", "高度", "1");
    // The failure notice is given again after a write has succeeded in between.
    EXPECT_EQ(t.ui.messages.size(), 2u);
}

TEST_F(SettingsStoreFailures, writeKeepsTheFilesPermissions)
{
    ::chmod((dir / "setting.ini").c_str(), 0640);
    store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb);
    // The rewritten file keeps mode 0640 rather than taking a default mode.
    EXPECT_EQ(modeOf(dir / "setting.ini"), 0640u);
}

TEST_F(SettingsStoreFailures, attributesOfAMissingFileAreNoneAndSettingThemCreatesNothing)
{
    TempDir empty;
    SettingsStore none(empty.path());
    // Setting attributes on a missing file does not create it, and reading them back reports none.
    none.setAttributes(kProgram, {.readOnly = true});
    EXPECT_FALSE(fs::exists(empty / "setting.ini"));
    EXPECT_FALSE(none.attributes(kProgram).readOnly);
}

TEST_F(SettingsStoreFailures, folderThatCannotBeWrittenLeavesTheOldFileWhole)
{
    ::chmod(dir.path().c_str(), 0555);
    const int code = runInChild(
        [&] {
            store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb);
            store.writeValue(kProgram, "运行情况"_gb, "运行"_gb, "0"_gb);
        },
        true);
    ::chmod(dir.path().c_str(), 0755);
    if (code == 77) GTEST_SKIP() << "cannot drop root privileges to make a folder unwritable";
    EXPECT_EQ(code, 0) << "the write must fail quietly";
    EXPECT_EQ(contents(), original);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST_F(SettingsStoreFailures, fullDiskLeavesTheOldFileWholeAndNoTemporaryFile)
{
    // A file size limit below the new contents stands in for a full disk.
    const std::string big(4096, '9');
    const int code = runInChild([&] {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 256-byte limit is below both the old contents and the 4096-byte new value, so the
        // write cannot land.
        const rlimit limit{256, 256};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.writeValue(kProgram, "pin"_gb, "pin"_gb, GbText::fromBytes(big));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contents(), original);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST_F(SettingsStoreFailures, fileThatCannotBeReadIsNotReplaced)
{
    // Writable but unreadable: writing it from what could be read (nothing) would lose the
    // balance and every setting.
    ::chmod(dir.path().c_str(), 0777);
    ::chmod((dir / "setting.ini").c_str(), 0222);
    const int code = runInChild([&] { store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb); }, true);
    ::chmod((dir / "setting.ini").c_str(), 0644);
    ::chmod(dir.path().c_str(), 0755);
    if (code == 77) GTEST_SKIP() << "cannot drop root privileges to make a file unreadable";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(contents(), original);
}

TEST(SettingsStore, folderInPlaceOfTheFileReadsEmptyAndTakesNoWrite)
{
    TempDir dir;
    fs::create_directory(dir / "setting.ini");
    SettingsStore store(dir.path());
    // A folder at the file's path counts as no file: it reads as empty and the write leaves the
    // folder as it is.
    EXPECT_FALSE(store.exists(kProgram));
    EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "高度"_gb), GbText());
    store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb);
    EXPECT_TRUE(fs::is_directory(dir / "setting.ini"));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST(SettingsStore, missingProgramFolderTakesNoWrite)
{
    TempDir dir;
    SettingsStore store(dir / "gone");
    EXPECT_FALSE(store.writeValue(kProgram, "软件设置"_gb, "高度"_gb, "1"_gb));
    // The missing program folder is not created by a failed write.
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "高度"_gb), "1"_gb) << "held for the rest of the run";
}

TEST(SettingsStore, hugeSingleLineFileIsReadAndRewritten)
{
    TempDir dir;
    SettingsStore store(dir.path());
    std::string huge = gb("[软件设置]\r\n高度=");
    huge += std::string(5 * 1024 * 1024, '7');
    writeBytes(dir / "setting.ini", huge);
    // A value beyond the int range reads as a number capped at INT_MAX.
    EXPECT_EQ(store.readNumber(kProgram, "软件设置"_gb, "高度"_gb), INT_MAX);
    store.writeValue(kProgram, "软件设置"_gb, "宽度"_gb, "1119"_gb);
    EXPECT_EQ(store.readNumber(kProgram, "软件设置"_gb, "宽度"_gb), 1119);
    // The rewrite keeps the whole 5 MiB value.
    EXPECT_EQ(store.readValue(kProgram, "软件设置"_gb, "高度"_gb).size(), 5u * 1024 * 1024);
}

// --- DayStamp -----------------------------------------------------------------------------------

TEST(DayStamp, isYearMonthDayWithoutSeparatorsOrPadding)
{
    // Month and day are written without zero padding; the default FixedClock gives 2015-09-01.
    EXPECT_EQ(dayStamp({2015, 9, 1}), "201591"_gb);
    EXPECT_EQ(dayStamp({2015, 10, 10}), "20151010"_gb);
    EXPECT_EQ(dayStamp({2015, 12, 12}), "20151212"_gb);
    FixedClock clock;
    EXPECT_EQ(todayStamp(clock), "201591"_gb);
    // A leap day yields "2016229".
    clock.time = {2016, 2, 29, 23, 59, 59};
    EXPECT_EQ(todayStamp(clock), "2016229"_gb);
}

TEST(DayStamp, someDaysShareAStamp)
{
    EXPECT_EQ(dayStamp({2015, 1, 11}), "2015111"_gb);
    // Because there is no padding, 1 November and 11 January both become "2015111".
    EXPECT_EQ(dayStamp({2015, 1, 11}), dayStamp({2015, 11, 1}));
    EXPECT_EQ(dayStamp({2015, 1, 12}), dayStamp({2015, 11, 2}));
    EXPECT_NE(dayStamp({2015, 1, 11}), dayStamp({2015, 1, 12}));
}

} // namespace
} // namespace penlark::test
