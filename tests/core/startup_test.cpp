/*
 * Startup tests run a TestApp through start, the window's first size event and stop, and check
 * what the program builds from the setting.ini files it finds. The program directory's file gives
 * size, placement, colours, status bar, auto-save and the two choice lists, while the balance
 * comes from the working directory's file. Stop marks the program directory's file read-only and
 * the next start clears that mark, so a restart is simulated by building a new program with
 * assembleProgram over the same settings, ui, clock and files. Garbage, odd words, huge or
 * out-of-range numbers, a folder and a pipe must all leave the program able to start and stop.
 */
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;
// The settings location whose file attributes the tests read and set, chiefly the read-only mark.
constexpr auto kProgram = SettingsLocation::ProgramDirectory;

// Files are written in code page bytes, as the program reads them, not as the UTF-8 of the source.
std::string gb(const char* utf8) { return GbText::fromUtf8(utf8).bytes(); }

// Returns the permission bits of a path, so the tests can check the read-only mark on disk as well
// as through the settings store.
mode_t modeOf(const fs::path& path)
{
    // Zero-initialised, so a failed stat yields a mode of 0 rather than garbage.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    return status.st_mode & 07777;
}

// The binding reports the window's size when it first appears, which runs the layout.
void showWindow(TestApp& t) { t.view().raise("MainWindow", EventKind::SizeChanged); }

// With no setting.ini at all, the defaults are shown and also written back, so the next start
// reads them.
TEST(Startup, firstRun_appliesDefaultsAndRecordsToday)
{
    TestApp t;
    t.start();
    EXPECT_EQ(t.view().width("MainWindow"), 1119);
    EXPECT_EQ(t.view().height("MainWindow"), 838);
    EXPECT_EQ(t.view().textColor("编辑框1"), 0xFFFFFF);
    EXPECT_EQ(t.view().text("当前颜色标签"), "白色"_gb);
    EXPECT_EQ(t.setting("文本设置", "文本颜色"), "白色"_gb);
    // The last-login value is taken from the test clock, not the real one.
    EXPECT_EQ(t.setting("软件设置", "最后一次登录"), "201591"_gb);
    EXPECT_EQ(t.view().text("积分显示"), "当前积分： 0"_gb);
    EXPECT_EQ(t.state().pointsBalance, 0);
    EXPECT_FALSE(t.state().openedDocument);

    // The settings panel's initial state is stored.
    EXPECT_EQ(t.setting("文本设置", "背景颜色"), "0"_gb);
    EXPECT_EQ(t.setting("软件设置", "自动保存"), "假"_gb);
    EXPECT_EQ(t.setting("文本设置", "大字体模式"), "假"_gb);
    EXPECT_EQ(t.setting("软件设置", "按钮类型"), "0"_gb);
    EXPECT_EQ(t.setting("软件设置", "小提示类型"), "0"_gb);

    EXPECT_EQ(t.view().text("版本标签"), "Penlark5—你的原创写作助手 v5.5 2015-九月版"_gb);
    EXPECT_TRUE(t.view().visible("状态条1"));
    EXPECT_FALSE(t.view().visible("关于"));
    // While the program runs, the file is never marked read-only; only stop sets the mark.
    EXPECT_FALSE(t.settings.attributes(kProgram).readOnly);
    // Start adds exactly one tray icon; stop's removal is the second call, checked in a later
    // test.
    ASSERT_EQ(t.ui.trayCalls.size(), 1u);
    EXPECT_EQ(t.ui.trayCalls[0], std::make_pair(Picture::ProgramIcon, "Penlark—你的原创写作助手"_gb));

    // The size keys are checked only after this, because the size is saved by the layout that the
    // size event runs.
    showWindow(t);
    EXPECT_EQ(t.setting("软件设置", "高度"), "838"_gb);
    EXPECT_EQ(t.setting("软件设置", "宽度"), "1119"_gb);
    // A first run shows no message box.
    EXPECT_TRUE(t.ui.messages.empty());
}

// A setting.ini as the last run left it: read-only.
const char* const kSaved = "[软件设置]\r\n高度=600\r\n宽度=800\r\n状态栏=隐藏\r\n自动保存=真\r\n按钮类型=1\r\n"
                           "小提示类型=2\r\n[文本设置]\r\n文本颜色=黑色\r\n背景颜色=255\r\n大字体模式=真\r\n";

// Every restorable value differs from its default here, so a value that was not restored shows up
// as a failure.
TEST(Startup, restoresSizeColoursStatusBarAutoBackupAndChoices)
{
    TestApp t;
    writeBytes(t.programDir / "setting.ini", gb(kSaved));
    // The file's read-only, hidden and system marks are set as the last exit left them; start must
    // clear them before it can write.
    t.settings.setAttributes(kProgram, {.readOnly = true, .hidden = true, .system = true});
    t.start();
    showWindow(t);
    MainView& view = t.view();
    EXPECT_EQ(view.width("MainWindow"), 800);
    EXPECT_EQ(view.height("MainWindow"), 600);
    EXPECT_FALSE(view.visible("状态条1"));
    // The menu check mirrors the hidden status bar: checked means hidden, as the words test below
    // also expects.
    EXPECT_TRUE(view.checked("状态栏选择"));
    EXPECT_TRUE(view.checked("自动保存"));
    EXPECT_FALSE(view.checked("大字体")) << "large-font mode is not restored";
    EXPECT_EQ(view.selectedColor("颜色"), 255);
    EXPECT_EQ(view.backColor("MainWindow"), 255);
    EXPECT_EQ(view.backColor("编辑框1"), 255);
    EXPECT_EQ(view.textColor("编辑框1"), 0x000000);
    EXPECT_EQ(view.textColor("章节名称提示"), 0x000000) << "the title's caption follows the text colour";
    EXPECT_EQ(view.text("当前颜色标签"), "黑色"_gb);
    EXPECT_EQ(view.selectedIndex("按钮类型"), 1);
    EXPECT_EQ(view.selectedIndex("提示类型"), 2);
    // The edit box takes the window height minus 80: 600 gives 520.
    EXPECT_EQ(view.height("编辑框1"), 600 - 80);

    // The read-only mark of the last exit is cleared and the settings are written back.
    EXPECT_FALSE(t.settings.attributes(kProgram).readOnly);
    // These values show that the file, once unmarked, was written again during start.
    EXPECT_EQ(t.setting("软件设置", "最后一次登录"), "201591"_gb);
    EXPECT_EQ(t.setting("软件设置", "按钮类型"), "1"_gb);
    EXPECT_EQ(t.setting("软件设置", "高度"), "600"_gb);
    EXPECT_EQ(t.setting("软件设置", "宽度"), "800"_gb);
    EXPECT_EQ(t.setting("文本设置", "文本颜色"), "黑色"_gb);
}

TEST(Startup, writableSettingsAfterACrashKeepBothSavedDimensions)
{
    // Applying the height runs the layout, which saves the size; the width must already
    // have been read by then.
    TestApp t;
    // No read-only mark is set: a crash skipped stop, so the file is still writable when start
    // applies the height.
    writeBytes(t.programDir / "setting.ini", gb("[软件设置]\r\n高度=600\r\n宽度=800\r\n"));
    t.start();
    EXPECT_EQ(t.view().width("MainWindow"), 800);
    EXPECT_EQ(t.view().height("MainWindow"), 600);
    // If the width were read after the height, the save run by the height's layout would have
    // overwritten it with the default.
    EXPECT_EQ(t.setting("软件设置", "宽度"), "800"_gb);
}

// One setting word to try: key says which setting is checked, and special says whether the value
// should select hidden or on.
struct WordCase {
    const char* key;
    const char* value;  // nullptr: the key is absent
    bool special;
    friend void PrintTo(const WordCase& c, std::ostream* out)
    {
        *out << c.key << '=' << (c.value != nullptr ? c.value : "(absent)");
    }
};

class StartupWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(StartupWords, onlyTheExactWordSelectsTheSpecialCase)
{
    TestApp t;
    std::string file = gb("[软件设置]\r\n高度=838\r\n宽度=1119\r\n");
    // The same value goes under both keys; only the key named in the case is checked.
    if (GetParam().value != nullptr) file += gb("状态栏=") + gb(GetParam().value) + "\r\n";
    if (GetParam().value != nullptr) file += gb("自动保存=") + gb(GetParam().value) + "\r\n";
    writeBytes(t.programDir / "setting.ini", file);
    t.start();
    // The key is compared as UTF-8, the form the case literals hold.
    if (std::string(GetParam().key) == "状态栏") {
        EXPECT_EQ(t.view().visible("状态条1"), !GetParam().special);
        EXPECT_EQ(t.view().checked("状态栏选择"), GetParam().special);
    } else {
        EXPECT_EQ(t.view().checked("自动保存"), GetParam().special);
    }
}

// Only the exact words select: a longer word that starts with 隐藏, an English word, an empty value
// and an absent key all keep the default.
INSTANTIATE_TEST_SUITE_P(Startup, StartupWords,
                         ::testing::Values(WordCase{"状态栏", "隐藏", true}, WordCase{"状态栏", "显示", false},
                                           WordCase{"状态栏", "hidden", false}, WordCase{"状态栏", "", false},
                                           WordCase{"状态栏", nullptr, false}, WordCase{"状态栏", "隐藏了", false},
                                           WordCase{"自动保存", "真", true}, WordCase{"自动保存", "true", false},
                                           WordCase{"自动保存", "1", false}, WordCase{"自动保存", "假", false},
                                           WordCase{"自动保存", nullptr, false}));

TEST(Startup, balanceComesFromTheWorkingDirectoryAndEverythingElseFromTheProgramDirectory)
{
    TestApp t;
    TempDir elsewhere;
    // The program directory's 运行=5 is ignored, as is the working directory's 100×100 size; each
    // value has exactly one source.
    writeBytes(t.programDir / "setting.ini", gb("[软件设置]\r\n高度=700\r\n宽度=900\r\n[运行情况]\r\n运行=5\r\n"));
    const std::string working = gb("[运行情况]\r\n运行=88\r\n[软件设置]\r\n高度=100\r\n宽度=100\r\n");
    writeBytes(elsewhere / "setting.ini", working);
    WorkingDirectory cwd(elsewhere.path());
    t.start();
    showWindow(t);
    EXPECT_EQ(t.state().pointsBalance, 88);
    EXPECT_EQ(t.view().text("积分显示"), "当前积分： 88"_gb);
    EXPECT_EQ(t.view().width("MainWindow"), 900);
    EXPECT_EQ(t.view().height("MainWindow"), 700);
    EXPECT_EQ(t.setting("软件设置", "最后一次登录"), "201591"_gb);

    t.stop();
    // Only the program directory's file was written to and marked.
    EXPECT_EQ(readBytes(elsewhere / "setting.ini"), working);
    // The working directory's file keeps its owner-write bit, so stop marks only the program
    // directory's file.
    EXPECT_NE(modeOf(elsewhere / "setting.ini") & S_IWUSR, 0u);
    EXPECT_TRUE(t.settings.attributes(kProgram).readOnly);
}

// With no file in the working directory, the balance reads as 0, and stop still writes the program
// directory's file but creates nothing in the working directory.
TEST(Startup, noWorkingDirectoryFileGivesABalanceOfZeroAndCreatesNone)
{
    TestApp t;
    TempDir elsewhere;
    WorkingDirectory cwd(elsewhere.path());
    t.start();
    t.stop();
    EXPECT_EQ(t.state().pointsBalance, 0);
    EXPECT_EQ(t.view().text("积分显示"), "当前积分： 0"_gb);
    EXPECT_FALSE(fs::exists(elsewhere / "setting.ini"));
    EXPECT_TRUE(fs::exists(t.programDir / "setting.ini"));
}

TEST(Startup, stopMarksTheFileReadOnlyRemovesTheTrayIconAndTheNextStartClearsTheMark)
{
    TestApp t;
    t.start();
    showWindow(t);
    t.view().userResize(1000, 700);
    t.stop();
    EXPECT_TRUE(t.settings.attributes(kProgram).readOnly);
    // 0222 covers the owner, group and other write bits; all of them must be cleared.
    EXPECT_EQ(modeOf(t.programDir / "setting.ini") & 0222, 0u);
    // Stop's call with Picture::None removes the tray icon that start added.
    ASSERT_EQ(t.ui.trayCalls.size(), 2u);
    EXPECT_EQ(t.ui.trayCalls[1].first, Picture::None);
    EXPECT_TRUE(t.ui.messages.empty()) << "closing with no session asks nothing";
    EXPECT_TRUE(t.ui.saveRequests.empty());

    // A write after the exit (another copy still running) clears the mark and lands; the
    // next start opens at the last size.
    t.writeSetting("软件设置", "状态栏", "隐藏");
    EXPECT_EQ(t.setting("软件设置", "状态栏"), "隐藏"_gb);

    // A new program over the same settings, ui, clock and files stands for the next run.
    t.app = assembleProgram({.settings = t.settings, .ui = t.ui, .clock = t.clock, .files = t.files});
    // The clock moves on a day, so the last-login value must change to the clock's year, month and
    // day joined without padding.
    t.clock.time = {2015, 9, 2, 9, 0, 0};
    t.start();
    showWindow(t);
    EXPECT_FALSE(t.settings.attributes(kProgram).readOnly);
    // The size comes from the resize made before the last stop.
    EXPECT_EQ(t.view().width("MainWindow"), 1000);
    EXPECT_EQ(t.view().height("MainWindow"), 700);
    EXPECT_EQ(t.setting("软件设置", "最后一次登录"), "201592"_gb);
}

// The editor's text equals the document on disk, so closing must neither ask nor save.
TEST(Startup, closingWithALoadedUnchangedDocumentAsksNothing)
{
    TestApp t;
    t.start();
    const fs::path document = t.programDir / "第一章.txt";
    // The document ends at its first zero byte.
    writeBytes(document, gb("第一章\r\n正文") + std::string("\0tail", 5));
    t.state().documentPath = document;
    t.view().setEnabled("编辑框1", true);
    t.view().setEnabled("章节名称", false);
    t.view().setEnabled("打开按钮", false);
    t.view().setText("编辑框1", "第一章\r\n正文"_gb);
    t.stop();
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.ui.saveRequests.empty());
    EXPECT_TRUE(t.settings.attributes(kProgram).readOnly);
}

// --- Bad input: the program starts and stops whatever setting.ini holds -------------------------

struct BadFile {
    // The width and height the model is expected to hold after reading bytes; any stored default
    // size plays no part.
    const char* name;
    std::string bytes;
    int width;
    int height;
    friend void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }
};

class StartupBadInput : public ::testing::TestWithParam<BadFile> {};

TEST_P(StartupBadInput, startsAppliesTheSizeAsReadAndStops)
{
    TestApp t;
    writeBytes(t.programDir / "setting.ini", GetParam().bytes);
    t.start();
    showWindow(t);
    // The model holds the size as read; making a window of it usable is the platform's part.
    EXPECT_EQ(t.view().width("MainWindow"), GetParam().width);
    EXPECT_EQ(t.view().height("MainWindow"), GetParam().height);
    EXPECT_EQ(t.setting("软件设置", "最后一次登录"), "201591"_gb);
    // After a resize and stop, the written file holds normal values again, whatever was read.
    t.view().userResize(1119, 838);
    t.stop();
    EXPECT_TRUE(t.settings.attributes(kProgram).readOnly);
    EXPECT_EQ(t.setting("软件设置", "宽度"), "1119"_gb);
}

// A 5 MiB width value with no line end: the height before it still reads as 600 and the width
// reads as 0.
std::string hugeLine()
{
    std::string bytes = gb("[软件设置]\r\n高度=600\r\n宽度=");
    bytes += std::string(5 * 1024 * 1024, 'x');
    return bytes;
}

// 131 is odd, so i*131+7 mod 256 runs through all 256 byte values in each block of 256, and the
// 4096 bytes hold every byte value 16 times.
std::string binary()
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

// Sizes are kept as read: negatives stay negative, values beyond 32 bits clamp to INT_MAX or
// INT_MIN, and full-width digits count, so ８００px gives 800.
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupBadInput,
    ::testing::Values(BadFile{"garbage", "this is not an ini file\r\n=\r\n[[[\r\n]]]=]\r\n", 0, 0},
                      BadFile{"binary", binary(), 0, 0}, BadFile{"empty", "", 0, 0},
                      BadFile{"hugeLine", hugeLine(), 0, 600},
                      BadFile{"zeroSize", gb("[软件设置]\r\n高度=0\r\n宽度=0\r\n"), 0, 0},
                      BadFile{"negativeSize", gb("[软件设置]\r\n高度=-5\r\n宽度=-300\r\n"), -300, -5},
                      BadFile{"billionSize", gb("[软件设置]\r\n高度=1000000000\r\n宽度=1000000000\r\n"), 1000000000,
                              1000000000},
                      BadFile{"beyond32Bits", gb("[软件设置]\r\n高度=-99999999999\r\n宽度=99999999999\r\n"), INT_MAX,
                              INT_MIN},
                      BadFile{"fullWidthDigits", gb("[软件设置]\r\n高度=６００\r\n宽度=８００px\r\n"), 800, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder or a named pipe in the settings file's place: never opened (a pipe would block
// the start for good), a first run whose writes are lost.
TEST(Startup, settingFileThatIsAFolderOrPipeIsAFirstRunWhoseValuesAreHeld)
{
    // Each kind gets its own TestApp and program directory.
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        TestApp t;
        if (pipe) {
            // A named pipe opened for reading would wait for a writer, which is why start must not
            // open it.
            ASSERT_EQ(::mkfifo((t.programDir / "setting.ini").c_str(), 0600), 0);
        } else {
            fs::create_directory(t.programDir / "setting.ini");
        }
        t.start();
        showWindow(t);
        t.stop();
        EXPECT_EQ(t.view().width("MainWindow"), 1119);
        EXPECT_EQ(t.view().textColor("编辑框1"), 0xFFFFFF) << "the first-run colour is held though it could not be stored";
        // After stop, the folder or pipe is still there; nothing replaced it with a file.
        EXPECT_EQ(fs::status(t.programDir / "setting.ini").type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
    }
}

// Left edge, top edge and the maximised state are stored under their own keys, while width and
// height keep theirs.
TEST(Startup, placementAndMaximisedStateComeBackBesideTheSize)
{
    TestApp t;
    t.start();
    showWindow(t);
    // With nothing saved, the left edge is the form's own, 50.
    EXPECT_EQ(t.view().left("MainWindow"), 50) << "nothing saved yet: the form's place";
    t.view().userResize(900, 650);
    t.view().userMove(320, 140);
    t.view().userChangeWindowState(WindowState::Maximised);
    t.stop();
    EXPECT_EQ(t.setting("软件设置", "左边"), "320"_gb);
    EXPECT_EQ(t.setting("软件设置", "顶边"), "140"_gb);
    EXPECT_EQ(t.setting("软件设置", "最大化"), "真"_gb);
    EXPECT_EQ(t.setting("软件设置", "宽度"), "900"_gb) << "the existing keys keep their meaning";

    // Restart: the placement and the maximised state come back from the stored keys.
    t.app = assembleProgram({.settings = t.settings, .ui = t.ui, .clock = t.clock, .files = t.files});
    t.start();
    EXPECT_EQ(t.view().left("MainWindow"), 320);
    EXPECT_EQ(t.view().top("MainWindow"), 140);
    EXPECT_EQ(t.view().window().windowState, WindowState::Maximised);
    EXPECT_EQ(t.view().width("MainWindow"), 900);

    // Closed as an ordinary window, it comes back as one.
    t.view().userChangeWindowState(WindowState::Normal);
    t.stop();
    EXPECT_EQ(t.setting("软件设置", "最大化"), "假"_gb);
    t.app = assembleProgram({.settings = t.settings, .ui = t.ui, .clock = t.clock, .files = t.files});
    t.start();
    EXPECT_EQ(t.view().window().windowState, WindowState::Normal);
}

} // namespace
} // namespace penlark::test
