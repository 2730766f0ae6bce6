/*
 * Tests the backup that copies the editor's text, on each edit, into a file named after the
 * chapter title, and the daily volume markers written to the settings. The Backup fixture checks
 * the auto-save box, enters a title and presses the start button before typing. backupPathFor is
 * checked on its own for which titles yield a file directly in the folder. DailyVolume feeds texts
 * to the editor and reads which threshold keys under 软件设置 receive the test clock's day stamp,
 * counted by volumeCount as half the bytes once spaces are dropped.
 */
#include "stats/keystroke_backup.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const std::string& text) { return GbText::fromUtf8(text); }

// Concatenates a UTF-8 piece the given number of times before converting it, so the byte counts
// below follow from the repetition count.
GbText repeated(const char* utf8Piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += utf8Piece;
    return GbText::fromUtf8(text);
}

// Walks recursively, so a file written into a subfolder such as "a" is caught as well.
std::set<fs::path> textFilesIn(const fs::path& dir)
{
    std::set<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".txt") names.insert(entry.path());
    }
    return names;
}

class Backup : public testing::Test {
protected:
    TestApp t;
    const fs::path& dir() { return t.programDir.path(); }
    // The box is checked before the start button is pressed, so the backup is active from the
    // first write.
    void start(const std::string& title)
    {
        t.view().setChecked("自动保存", true);
        t.view().userEditText("章节名称", utf8(title));
        t.view().userClick("开始书写按钮");
    }
    // Replaces the whole editor text as one user edit.
    void type(const GbText& text) { t.view().userEditText("编辑框1", text); }
};

TEST_F(Backup, everyEditIsCopiedBesideTheProgram)
{
    start("第一章");
    // Pressing start already writes the title line followed by \r\n.
    EXPECT_EQ(readBytes(dir() / "第一章.txt"), "第一章\r\n"_gb.bytes());
    type(utf8("第一章\r\n天色"));
    EXPECT_EQ(readBytes(dir() / "第一章.txt"), utf8("第一章\r\n天色").bytes());
    EXPECT_TRUE(t.ui.messages.empty());
}

// An installed program keeps settings, what it writes and the user's documents apart: the
// backup goes to the data folder, the dialogs start in the documents folder, and nothing but
// setting.ini lands in the settings folder.
TEST_F(Backup, separateFolders_backupInDataFolder_dialogsStartInDocuments)
{
    TempDir data;
    TempDir documents;
    t.app->folders.data = data.path();
    t.app->folders.documents = documents.path();
    // The folders are set before t.start(), so the program picks them up when it starts.
    t.start();
    t.view().userClick("打开按钮");  // cancelled
    ASSERT_EQ(t.ui.openRequests.size(), 1u);
    EXPECT_EQ(t.ui.openRequests[0].initialDirectory, documents.path());

    start("第一章");
    type(utf8("第一章\r\n天色"));
    EXPECT_EQ(readBytes(data / "第一章.txt"), utf8("第一章\r\n天色").bytes());
    // No .txt reaches the program folder once a data folder is set.
    EXPECT_TRUE(textFilesIn(dir()).empty());
    t.view().userClick("开始书写按钮");  // "立刻保存": the save dialog, cancelled
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].initialDirectory, documents.path());
    EXPECT_TRUE(fs::exists(dir() / "setting.ini"));
}

TEST_F(Backup, uncheckedBox_writesNothing)
{
    start("第一章");
    t.view().setChecked("自动保存", false);
    // The file from the start is removed, so any later write would show up.
    fs::remove(dir() / "第一章.txt");
    type(utf8("第一章\r\n天色"));
    EXPECT_FALSE(fs::exists(dir() / "第一章.txt"));
}

TEST_F(Backup, emptyTitle_goesToDotTxt)
{
    t.view().setChecked("自动保存", true);
    // The title field is disabled without pressing start. The empty title then gives ".txt".
    t.view().setEnabled("章节名称", false);
    type(utf8("无题"));
    EXPECT_EQ(readBytes(dir() / ".txt"), "无题"_gb.bytes());
}

TEST_F(Backup, titleThatIsNoPlainFileName_isSkippedSilently)
{
    // Named after the test folder so that a stray write cannot meet another file.
    const std::string escape = dir().filename().string() + "-escape";
    const fs::path outside = dir().parent_path() / (escape + ".txt");
    // Control characters and titles of dots alone (hidden files, "." and "..") are no plain
    // names either.
    for (const std::string& title : {"../" + escape, std::string("a/b"), "..\\" + escape, "/" + escape,
                                     std::string("."), std::string(".."), std::string("..."),
                                     std::string("第\x1b章"), std::string("第一\n章"), std::string("\x01")}) {
        SCOPED_TRACE(title);
        TestApp app;
        // The "a" subfolder exists, so a title "a/b" would be writable if its path were accepted.
        fs::create_directory(app.programDir / "a");
        app.view().setChecked("自动保存", true);
        app.view().userEditText("章节名称", utf8(title));
        app.view().userClick("开始书写按钮");
        app.view().userEditText("编辑框1", utf8(title + "\r\n正文"));
        const bool escaped = fs::exists(outside);
        // The stray file is removed before the check, so a failing case cannot affect the next
        // one.
        fs::remove(outside);
        EXPECT_FALSE(escaped);
        EXPECT_EQ(textFilesIn(app.programDir.path()), std::set<fs::path>{});
        EXPECT_TRUE(app.ui.messages.empty());
        // The field is disabled, so starting still went ahead despite the title.
        EXPECT_FALSE(app.view().enabled("章节名称"));
    }
}

TEST(BackupPath, onlyPlainFileNamesDirectlyInTheProgramDirectory)
{
    const fs::path dir = "/opt/penlark";
    EXPECT_EQ(backupPathFor(dir, "第一章"_gb), dir / "第一章.txt");
    EXPECT_EQ(backupPathFor(dir, GbText()), dir / ".txt");
    // A dot beside other characters is allowed, while "." and ".." alone are refused.
    EXPECT_EQ(backupPathFor(dir, GbText::fromBytes(".a")), dir / ".a.txt");
    EXPECT_EQ(backupPathFor(dir, GbText::fromBytes("a.")), dir / "a..txt");
    for (const char* title : {"../x", "a/b", "a\\b", "/x", ".", "..", "a\tb", "a\x7f"}) {
        EXPECT_EQ(backupPathFor(dir, GbText::fromBytes(title)), std::nullopt) << title;
    }
    // The explicit length of 3 keeps the embedded NUL, which is refused too.
    EXPECT_EQ(backupPathFor(dir, GbText::fromBytes(std::string("a\0b", 3))), std::nullopt);
}

TEST_F(Backup, longestTitleTheFileSystemTakes_isBackedUp)
{
    // 83 characters of three UTF-8 bytes and ".txt": 253 bytes, a legal name.
    const std::string title = repeated("章", 83).toUtf8();
    start(title);
    type(utf8(title + "\r\n天色"));
    EXPECT_EQ(readBytes(dir() / (title + ".txt")), utf8(title + "\r\n天色").bytes());
    // The backup file is the only entry in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);
}

TEST_F(Backup, openedDocumentBesideTheProgram_isNotWrittenByTheBackup)
{
    const fs::path document = dir() / "旧稿.txt";
    writeBytes(document, "旧稿\r\n原文"_gb.bytes());
    // The opened document has the same path the backup would use. Its contents must stay as
    // written.
    t.state().documentPath = document;
    start("旧稿");
    type(utf8("旧稿\r\n改过的"));
    EXPECT_EQ(readBytes(document), "旧稿\r\n原文"_gb.bytes());
}

TEST_F(Backup, unwritableBackup_isSkippedSilently)
{
    start("第一章");
    ::chmod((dir() / "第一章.txt").c_str(), 0444);
    type(utf8("第一章\r\n天色"));
    // The file keeps what the start wrote, no message appears and the editor still takes the edit.
    EXPECT_EQ(readBytes(dir() / "第一章.txt"), "第一章\r\n"_gb.bytes());
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.view().text("编辑框1"), utf8("第一章\r\n天色"));
}

struct VolumeCase {
    const char* name;
    GbText text;
    // Threshold keys expected to hold the day stamp after the text is entered.
    std::set<std::string> marked;
};

class DailyVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(DailyVolume, marksEveryThresholdStrictlyPassed)
{
    TestApp t;
    t.view().userEditText("编辑框1", GetParam().text);
    std::set<std::string> marked;
    for (const char* key : {"1000字", "8000字", "20000字", "100000字"}) {
        // A non-empty value must be the stamp from the test clock; an empty one means the
        // threshold was not passed.
        const GbText value = t.setting("软件设置", key);
        if (value.empty()) continue;
        EXPECT_EQ(value, "201591"_gb);
        marked.insert(key);
    }
    EXPECT_EQ(marked, GetParam().marked);
}

// Examples: 1001 字 make 2002 bytes, counted 1001, which passes 1000. 999 字 plus \r\n make 2000
// bytes, counted 1000, which does not. 2001 letters halve to 1000, and 2003 to 1001.
INSTANTIATE_TEST_SUITE_P(
    KeystrokeBackup, DailyVolume,
    testing::Values(VolumeCase{"chinese1001", repeated("字", 1001), {"1000字"}},
                    VolumeCase{"chinese1000", repeated("字", 1000), {}},
                    VolumeCase{"chinese8001", repeated("字", 8001), {"1000字", "8000字"}},
                    VolumeCase{"lineBreakIsOne", repeated("字", 999) + "\r\n"_gb, {}},
                    VolumeCase{"twoLineBreaks", repeated("字", 999) + "\r\n\r\n"_gb, {"1000字"}},
                    VolumeCase{"letters2001", repeated("a", 2001), {}},
                    VolumeCase{"letters2003", repeated("a", 2003), {"1000字"}},
                    VolumeCase{"spacesDoNotCount", repeated("字 ", 1000), {}},
                    VolumeCase{"chinese100001", repeated("字", 100001), {"1000字", "8000字", "20000字", "100000字"}}),
    [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST(DailyVolumeMarkers, openedDocument_marksNothing)
{
    TestApp t;
    // With openedDocument set, even 9000 characters mark no threshold.
    t.state().openedDocument = true;
    t.view().userEditText("编辑框1", repeated("字", 9000));
    EXPECT_EQ(t.setting("软件设置", "1000字"), GbText());
    EXPECT_EQ(t.setting("软件设置", "8000字"), GbText());
}

TEST(DailyVolumeMarkers, todaysMarkerStays_anEarlierDayIsReplaced)
{
    TestApp t;
    t.writeSetting("软件设置", "1000字", "201591");
    // 8000字 holds an earlier day's stamp, which 8001 characters replace with today's.
    t.writeSetting("软件设置", "8000字", "20159");
    t.view().userEditText("编辑框1", repeated("字", 8001));
    EXPECT_EQ(t.setting("软件设置", "1000字"), "201591"_gb);
    EXPECT_EQ(t.setting("软件设置", "8000字"), "201591"_gb);

    // Deleting text clears nothing; the next day marks again.
    t.clock.time = {2015, 9, 2, 0, 0, 1};
    // Clearing the editor removes no marker.
    t.view().userEditText("编辑框1", {});
    EXPECT_EQ(t.setting("软件设置", "8000字"), "201591"_gb);
    t.view().userEditText("编辑框1", repeated("字", 1001));
    EXPECT_EQ(t.setting("软件设置", "1000字"), "201592"_gb);
    // 1001 characters pass only 1000, so 8000字 keeps the previous day's stamp.
    EXPECT_EQ(t.setting("软件设置", "8000字"), "201591"_gb);
}

TEST(DailyVolumeMarkers, volumeCount_halvesTheBytesWithoutSpaces)
{
    EXPECT_EQ(volumeCount({}), 0);
    EXPECT_EQ(volumeCount(GbText::fromBytes("a")), 0);
    EXPECT_EQ(volumeCount(utf8("中 文")), 2);
    EXPECT_EQ(volumeCount(utf8("中\r\n")), 2);
    // 中 takes 2 bytes, the tab 1 and the full-width space 2: 5 bytes, halved to 2.
    EXPECT_EQ(volumeCount(utf8("中\t　")), 2);  // tab and full-width space stay
}

} // namespace
} // namespace penlark::test
