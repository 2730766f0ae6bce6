/*
 * Tests the book features of the program. These are scanning a folder into an ordered chapter
 * list, following outside changes, saving with Ctrl+S, opening rows, starting the next chapter,
 * the side panel, totals and goals, remembered books, and renaming. BookTest installs FakeWatcher
 * and CountingDisplay on the Book before t.start(), so each test fires folder changes itself and
 * counts display updates. Scans run on book.scanner; settle() waits for the scanner and takes its
 * scan as the GUI thread would, so tests call it before reading rows. Dialogs and questions are
 * answered from t.ui's queues.
 */
#include "app/assembly.h"
#include "app/folder_watcher.h"
#include "book/book.h"
#include "book/chapter_commands.h"
#include "book/chapter_list.h"
#include "test_app.h"
#include "versions/sqlite_version_store.h"
#include "versions/version_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const char* text) { return GbText::fromUtf8(text); }
// Converts UTF-8 source text into the byte form GbText holds, for writing chapter files in that
// form.
std::string gbk(const char* text) { return utf8(text).bytes(); }

// Keeps the folder and callback instead of watching anything, so a test calls changed() to stand
// for a change made outside.
class FakeWatcher : public FolderWatcher {
public:
    fs::path watched;
    std::function<void()> changed;
    void watch(const fs::path& folder, std::function<void()> callback) override
    {
        watched = folder;
        changed = std::move(callback);
    }
};

class CountingDisplay : public ChapterListDisplay {
public:
    int lists = 0;
    int counts = 0;
    void listChanged() override { ++lists; }
    void countsChanged() override { ++counts; }
};

// Modifier flags for userKey, combined with | as in kCtrl | kShift.
constexpr int kCtrl = 1;
constexpr int kShift = 2;

class BookTest : public testing::Test {
protected:
    TestApp t;
    TempDir bookDir;
    FakeWatcher watcher;
    CountingDisplay display;
    Book& book = *t.app->book;

    void SetUp() override
    {
        // Set before t.start(), so start-up already uses the fake watcher and the counting
        // display.
        book.watcher = &watcher;
        book.display = &display;
        t.start();
        t.ui.messages.clear();
    }
    // display is a member declared after t, so it is destroyed first; clearing the pointer keeps
    // the book from holding it past that.
    void TearDown() override { book.display = nullptr; }

    MainView& view() { return t.view(); }
    App& app() { return *t.app; }
    // Waits for the scanner and takes its scan, as the display has the GUI thread do.
    void settle()
    {
        book.scanner.finish();
        takeChapterScan(app());
    }
    fs::path chapter(const char* name, const std::string& bytes)
    {
        const fs::path path = bookDir / fs::path(name);
        writeBytes(path, bytes);
        return path;
    }
    std::vector<std::string> rowTitles()
    {
        std::vector<std::string> titles;
        for (const ChapterRow& row : chapterRows(app())) titles.push_back(row.title.toUtf8());
        return titles;
    }
    void open(const fs::path& path)
    {
        view().userDropFiles({path});
        settle();
    }
    void type(const char* text) { view().userEditText("编辑框1", view().text("编辑框1") + utf8(text)); }
    bool key(int code, int modifiers) { return view().userKey("编辑框1", code, modifiers); }
    // A session is shown by a disabled title box together with an enabled editor.
    bool writing() { return !view().enabled("章节名称") && view().enabled("编辑框1"); }
};

TEST_F(BookTest, scan_listsTheFoldersChaptersInBookOrderWithTheirCounts)
{
    chapter("第十章.txt", gbk("第十章\r\n一二三 四五"));
    chapter("第2章.txt", "\xE7\xAC\xAC" "2\xE7\xAB\xA0\n\xE4\xBD\xA0\xE5\xA5\xBD\n");  // UTF-8, LF: 第2章 你好
    chapter("序章.plk", gbk("序章\r\n"));
    // Of the entries from here on, only 序章.plk reaches the list. Hidden names, .doc, upper-case
    // .TXT, the .tmp file and a folder named like a chapter are all left out.
    chapter(".藏起来.txt", gbk("x"));
    chapter("笔记.doc", gbk("x"));
    chapter("第3章.TXT", gbk("x"));
    chapter(".plk-0123abcd.tmp", gbk("x"));
    fs::create_directory(bookDir / "第1章.txt");
    showBook(app(), bookDir.path());
    settle();

    // Order follows the chapter numbers, not the file names: 序章 comes first, then 2 before 十.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"序章", "第2章", "第十章"}));
    const std::vector<ChapterRow> rows = chapterRows(app());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].characters, 2);
    EXPECT_EQ(rows[1].characters, 5);  // 第2章你好: line breaks are not characters
    EXPECT_EQ(rows[2].characters, 8);  // nor are ASCII spaces
    // 15 is 2 + 5 + 8, the three row counts added up.
    EXPECT_EQ(bookTotal(app()), 15);
    EXPECT_EQ(watcher.watched, bookDir.path());
}

TEST_F(BookTest, theListFollowsFilesAddedChangedAndRemovedOutside)
{
    const fs::path first = chapter("第1章.txt", gbk("第1章\r\n一二"));
    showBook(app(), bookDir.path());
    settle();
    ASSERT_EQ(rowTitles(), (std::vector<std::string>{"第1章"}));

    chapter("第2章.txt", gbk("第2章\r\n一"));
    writeBytes(first, gbk("第1章\r\n一二三四五六"));  // another size: counted again
    watcher.changed();
    settle();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"第1章", "第2章"}));
    // The title 第1章 counts 3 and the six new characters bring it to 8.
    EXPECT_EQ(chapterRows(app())[0].characters, 8);

    fs::remove(first);
    watcher.changed();
    settle();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"第2章"}));
}

TEST_F(BookTest, ctrlS_newText_asksOnceInTheBookFolder_thenSavesInPlaceAndKeepsWriting)
{
    showBook(app(), bookDir.path());
    settle();
    view().userEditText("章节名称", utf8("第五章"));
    view().userClick("开始书写按钮");
    type("雨夜");
    // The selection set here must come through the save unchanged, as checked below.
    view().setSelection("编辑框1", 4, 2);
    const fs::path target = bookDir / fs::path("第五章.txt");
    t.ui.dialogAnswers.push_back(target);

    EXPECT_TRUE(key('S', kCtrl));
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].initialDirectory, bookDir.path());
    EXPECT_EQ(t.ui.saveRequests[0].proposedName, fs::path("第五章.txt"));
    // The title from the name box became the file's first line, followed by CRLF and the typed
    // text.
    EXPECT_EQ(readBytes(target), gbk("第五章\r\n雨夜"));
    EXPECT_TRUE(writing());
    EXPECT_EQ(view().text("编辑框1"), utf8("第五章\r\n雨夜"));
    EXPECT_EQ(view().selStart("编辑框1"), 4);
    EXPECT_EQ(view().selLength("编辑框1"), 2);
    EXPECT_EQ(t.state().documentPath, target);
    EXPECT_NE(view().statusPart("状态条1", 2).text.toUtf8().find("已保存"), std::string::npos);

    // The second save goes straight over the file.
    type("。");
    EXPECT_TRUE(key('S', kCtrl));
    // Still one dialog request: the second save goes to the document path without asking.
    EXPECT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(readBytes(target), gbk("第五章\r\n雨夜。"));
    EXPECT_TRUE(t.ui.messages.empty());
    settle();
    // The saved file appears in the list once the scan is taken.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"第五章"}));
}

TEST_F(BookTest, ctrlS_overAnOpenedDocument_writesItsOwnEncodingAndLineBreaks)
{
    const fs::path path = chapter("第1章.txt", "\xE7\xAC\xAC" "1\xE7\xAB\xA0\n");  // 第1章 in UTF-8, LF
    open(path);
    type("\xE4\xBD\xA0\r\n");  // 你 and a line break typed as the editor has it
    EXPECT_TRUE(key('S', kCtrl));
    // The saved bytes keep the opened file's encoding and LF breaks, so the editor's CRLF comes
    // out as LF.
    EXPECT_EQ(readBytes(path), "\xE7\xAC\xAC" "1\xE7\xAB\xA0\n\xE4\xBD\xA0\n");
    EXPECT_TRUE(writing());
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(BookTest, ctrlS_overADocumentChangedOnDisk_keepsBothWhenTheWriterSaysSo)
{
    const fs::path path = chapter("第1章.txt", "\xE7\xAC\xAC" "1\xE7\xAB\xA0\n");
    open(path);
    type("\xE4\xBD\xA0");
    writeBytes(path, "changed elsewhere\n");
    // Yes answers the question asked because the file changed on disk. The changed file stays as
    // it is, and the text goes to another file in the same folder, which becomes the document
    // path.
    t.ui.answers.push_back(answer::Yes);  // keep both
    EXPECT_TRUE(key('S', kCtrl));
    EXPECT_EQ(readBytes(path), "changed elsewhere\n");
    ASSERT_FALSE(t.ui.messages.empty());
    EXPECT_NE(t.state().documentPath, path);
    EXPECT_EQ(t.state().documentPath.parent_path(), path.parent_path());
    EXPECT_NE(readBytes(t.state().documentPath).find("\xE4\xBD\xA0"), std::string::npos);
    EXPECT_TRUE(writing());
}

TEST_F(BookTest, ctrlS_aFailedWriteIsToldAndTheSessionStays)
{
    view().userEditText("章节名称", utf8("第一章"));
    view().userClick("开始书写按钮");
    type("字");
    t.ui.dialogAnswers.push_back(bookDir / "没有这个文件夹" / "第一章.txt");
    EXPECT_TRUE(key('S', kCtrl));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("保存失败"), std::string::npos);
    EXPECT_TRUE(writing());
    // A failed first save leaves no document path behind.
    EXPECT_TRUE(t.state().documentPath.empty());
    EXPECT_EQ(view().text("编辑框1"), utf8("第一章\r\n字"));
}

TEST_F(BookTest, ctrlS_whileIdle_doesNothing)
{
    // Pressed on the main window with no session going.
    EXPECT_TRUE(view().userKey("MainWindow", 'S', kCtrl));
    EXPECT_TRUE(t.ui.saveRequests.empty());
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(BookTest, openingARow_savesTheUnsavedChapterFirst_thenOpensThroughTheOpenCommand)
{
    const fs::path one = chapter("第1章.txt", gbk("第1章\r\n"));
    chapter("第2章.txt", gbk("第2章\r\n旧文"));
    open(one);
    type("新写的");
    // Row 1 is 第2章 in book order.
    openChapterRow(app(), 1);

    // The unsaved 第1章 was written before 第2章 opened.
    EXPECT_EQ(readBytes(one), gbk("第1章\r\n新写的"));
    EXPECT_TRUE(writing());
    EXPECT_EQ(view().text("章节名称"), utf8("第2章"));
    EXPECT_EQ(view().text("编辑框1"), utf8("第2章\r\n旧文"));
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.state().openedDocument);
    const std::vector<ChapterRow> rows = chapterRows(app());
    EXPECT_FALSE(rows[0].open);
    EXPECT_TRUE(rows[1].open);
}

TEST_F(BookTest, openingARow_aRefusedSaveLeavesTheSessionAsItWas)
{
    chapter("第1章.txt", gbk("第1章\r\n"));
    showBook(app(), bookDir.path());
    settle();
    view().userEditText("章节名称", utf8("草稿"));
    view().userClick("开始书写按钮");
    type("写了一半");
    // Cancelling refuses the save, so the switch to row 0 does not happen.
    t.ui.dialogAnswers.push_back(std::nullopt);  // the save dialog cancelled
    openChapterRow(app(), 0);
    EXPECT_TRUE(writing());
    EXPECT_EQ(view().text("章节名称"), utf8("草稿"));
    EXPECT_EQ(view().text("编辑框1"), utf8("草稿\r\n写了一半"));
}

TEST_F(BookTest, nextChapter_savesThisOne_thenStartsTheNextTitleInTheSameBook)
{
    const fs::path path = chapter("第十二章 龙吟.txt", gbk("第十二章 龙吟\r\n"));
    open(path);
    type("结尾");
    EXPECT_TRUE(key('N', kCtrl | kShift));

    EXPECT_EQ(readBytes(path), gbk("第十二章 龙吟\r\n结尾"));
    EXPECT_TRUE(writing());
    // The next title counts one on in the same numeral style and drops the subtitle.
    EXPECT_EQ(view().text("章节名称"), utf8("第十三章"));
    EXPECT_EQ(view().text("编辑框1"), utf8("第十三章\r\n"));
    EXPECT_TRUE(t.state().documentPath.empty());
    // The new chapter stays in the same book folder, which its first save proposes below.
    EXPECT_EQ(currentBookFolder(app()), bookDir.path());
    EXPECT_TRUE(t.ui.messages.empty());

    // Its first save proposes the book's folder.
    t.ui.dialogAnswers.push_back(std::nullopt);
    key('S', kCtrl);
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].initialDirectory, bookDir.path());
}

TEST_F(BookTest, nextChapter_whileIdle_followsTheBooksLastChapter)
{
    chapter("第1章.txt", gbk("x"));
    chapter("第2章.txt", gbk("x"));
    showBook(app(), bookDir.path());
    settle();
    // With no session, the next title follows 第2章, the book's last chapter.
    EXPECT_TRUE(view().userKey("MainWindow", 'N', kCtrl | kShift));
    EXPECT_TRUE(writing());
    EXPECT_EQ(view().text("章节名称"), utf8("第3章"));
}

TEST_F(BookTest, f8_narrowsTheEditorForThePanel_andIsRemembered)
{
    // The editor's full width is the window width less 18, as the checks after resizing to 900
    // confirm.
    const int fullWidth = view().width("MainWindow") - 18;
    // Key code 119 with no modifiers toggles the chapter panel.
    EXPECT_TRUE(view().userKey("MainWindow", 119, 0));
    EXPECT_TRUE(book.panelShown);
    EXPECT_EQ(view().width("编辑框1"), fullWidth - kChapterPanelWidth);
    const PanelPlace place = chapterPanelPlace(app());
    // The panel sits just right of the narrowed editor and matches its top and height.
    EXPECT_EQ(place.left, view().left("编辑框1") + view().width("编辑框1"));
    EXPECT_EQ(place.top, view().top("编辑框1"));
    EXPECT_EQ(place.height, view().height("编辑框1"));
    // The shown state is stored as the text 真, and 假 once hidden.
    EXPECT_EQ(t.setting("书籍", "显示章节列表"), utf8("真"));

    // A resize keeps the room.
    view().userResize(900, 700);
    EXPECT_EQ(view().width("编辑框1"), 900 - 18 - kChapterPanelWidth);

    EXPECT_TRUE(view().userKey("MainWindow", 119, 0));
    EXPECT_EQ(view().width("编辑框1"), 900 - 18);
    EXPECT_EQ(t.setting("书籍", "显示章节列表"), utf8("假"));
}

TEST_F(BookTest, totals_countTheOpenChapterLive_todaysGrowthAndTheGoal)
{
    const fs::path one = chapter("第1章.txt", gbk("第一章\r\n一二三四五六七"));
    chapter("第2章.txt", std::string(gbk("长")) + std::string(24000, 'a'));  // 12 001 characters
    showBook(app(), bookDir.path());
    settle();
    // 12011 is the 10 characters of 第1章 plus the 12001 of 第2章.
    EXPECT_EQ(bookTotal(app()), 12011);
    EXPECT_EQ(bookTotalsText(app()), utf8("全书 1.2万 字　今日 +0"));
    // The stored value ends with the day's starting total, 12011.
    EXPECT_EQ(t.setting("书籍", "今日起点1"), utf8("201591 12011"));

    open(one);
    type("八九");
    // The two typed characters count at once without a save, giving 12013 and today +2.
    EXPECT_EQ(bookTotal(app()), 12013);
    EXPECT_EQ(bookToday(app()), 2);
    EXPECT_GT(display.counts, 0);

    EXPECT_EQ(chapterGoalText(app()), GbText());
    setChapterGoal(app(), 3000);
    // 12 is the chapter's 10 plus the 2 typed; 12 of 3000 gives 12 * 1000 / 3000 = 4 per mille.
    EXPECT_EQ(chapterGoalText(app()), utf8("本章 12 / 3000"));
    EXPECT_EQ(chapterGoalPermille(app()), 4);
}

TEST_F(BookTest, theLastBooksAreRememberedNewestFirst)
{
    TempDir other;
    showBook(app(), bookDir.path());
    showBook(app(), other.path());
    showBook(app(), bookDir.path());
    settle();
    // Showing bookDir again moves it to the front without listing it twice.
    EXPECT_EQ(rememberedBooks(app()), (std::vector<fs::path>{bookDir.path(), other.path()}));

    // The next start opens on the last book.
    FakeWatcher againWatcher;
    // A second program built over the same settings, ui, clock and files stands for the next
    // start; its Created event opens the last book.
    const std::unique_ptr<App> again =
        assembleProgram({.settings = t.settings, .ui = t.ui, .clock = t.clock, .files = t.files});
    again->book->watcher = &againWatcher;
    again->view.raise("MainWindow", EventKind::Created);
    EXPECT_EQ(againWatcher.watched, bookDir.path());
}

// 改名 through the program: the file takes its new name, the saved versions follow it, the
// open chapter stays open under it; a name already taken is refused and nothing is replaced.
TEST_F(BookTest, renamingAChapter_takesItsVersionsAlong_andNeverReplacesAFile)
{
    // A version store in the data folder, so saves are recorded as versions keyed by chapter.
    SqliteVersionStore store(app().folders.data / SqliteVersionStore::kFileName, t.clock);
    VersionHistory history(store);
    app().versions = &history;
    const fs::path one = chapter("第1章.txt", gbk("第1章\r\n旧文"));
    const fs::path two = chapter("第2章.txt", gbk("第2章\r\n"));
    open(one);
    type("新写的");
    ASSERT_TRUE(saveChapterInPlace(app()));
    ASSERT_EQ(store.versions(ChapterKey::of(one)).size(), 1u);

    const fs::path renamed = bookDir / "第1章 初遇.txt";
    t.ui.dialogAnswers.push_back(renamed);
    renameChapterRow(app(), 0);
    settle();
    EXPECT_FALSE(fs::exists(one));
    // The renamed file keeps the saved contents.
    EXPECT_EQ(readBytes(renamed), gbk("第1章\r\n旧文新写的"));
    EXPECT_EQ(store.versions(ChapterKey::of(renamed)).size(), 1u);
    EXPECT_TRUE(store.versions(ChapterKey::of(one)).empty());
    EXPECT_EQ(t.state().documentPath, renamed);
    EXPECT_TRUE(writing());
    type("再写");
    ASSERT_TRUE(saveChapterInPlace(app()));
    EXPECT_EQ(readBytes(renamed), gbk("第1章\r\n旧文新写的再写")) << "saves go to the new name";
    EXPECT_TRUE(t.ui.messages.empty());

    // The other chapter's name: refused, told, both files as they were.
    t.ui.dialogAnswers.push_back(two);
    renameChapterRow(app(), 0);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("已有同名的文件"), std::string::npos);
    EXPECT_EQ(readBytes(two), gbk("第2章\r\n"));
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_EQ(t.state().documentPath, renamed);
    // Cleared before history and store, both locals, are destroyed while app() lives on.
    app().versions = nullptr;
}

} // namespace
} // namespace penlark::test
