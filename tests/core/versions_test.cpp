/*
 * Tests the chapter version history from the pure thinning rule up to the running program.
 * versionsToThin and the local-time helpers are checked on plain values. SqliteVersionStore is
 * checked on a real file for keeping, deduplicating, compressing, thinning, moving, setting aside
 * damaged or linked files, and answering Busy while another connection holds a lock.
 * VersionHistory is then wired into a TestApp, where saves keep the bytes they replace, versions
 * wait while the file is locked and are written later, and the versions window compares a version
 * with the editor and restores it. The set-aside file name and keptAt both match kNow, so the
 * clocks used here read that moment.
 */
#include "versions/sqlite_version_store.h"
#include "versions/version_history.h"
#include "versions/versions_window.h"
#include "test_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;
using Kind = ComparisonPiece::Kind;

// utf8 gives the GbText the view compares against, and gb gives the byte form that the store, the
// files on disk and ChapterKey names hold.
GbText utf8(const std::string& text) { return GbText::fromUtf8(text); }
std::string gb(const std::string& text) { return GbText::fromUtf8(text).bytes(); }

// Seconds in a day, used both to step whole days and, through modulo, to find midnight.
constexpr LocalSeconds kDay = 86400;
// Fixed moment every expectation is measured against: 2015-09-01 08:05:03 local time.
const LocalSeconds kNow = localSecondsOf({2015, 9, 1, 8, 5, 3});

// Only id and writtenAt matter to thinning, so the other three fields are zero.
VersionInfo at(std::int64_t id, LocalSeconds writtenAt) { return {id, writtenAt, 0, 0, 0}; }

TEST(VersionThinning, keepsEverythingForThirtyDays_thenTheLastOfEachDay)
{
    // LocalSeconds counts local time from 1970, so taking off kNow % kDay lands on local midnight;
    // 08:05:03 takes off 29103 seconds.
    const LocalSeconds today = kNow - kNow % kDay;
    // Traced: 2 and 3 are inside thirty days and stay; of 4, 5 and 6 on one old day only 5, at
    // +50000, is latest; 7 stands alone; 8 and 9 share a second and 9 has the higher id, so 4, 6
    // and 8 go.
    const std::vector<VersionInfo> versions = {
        at(1, today + 60),                     // today
        at(2, today - 30 * kDay + 5),          // thirty days ago: all kept
        at(3, today - 30 * kDay + 9),
        at(4, today - 31 * kDay + 100),        // thirty-one days ago: the last of the day only
        at(5, today - 31 * kDay + 50000),
        at(6, today - 31 * kDay + 200),
        at(7, today - 400 * kDay + 10),        // alone on its day: kept
        at(8, today - 400 * kDay + 10 + kDay),  // the next day, two at the same second: the later id stays
        at(9, today - 400 * kDay + 10 + kDay),
    };
    std::vector<std::int64_t> dropped = versionsToThin(versions, kNow);
    // Sorted so the check does not depend on the order versionsToThin returns ids in.
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<std::int64_t>{4, 6, 8}));
    EXPECT_TRUE(versionsToThin({}, kNow).empty());
}

TEST(VersionTime, localSecondsRoundTrip)
{
    // The cases include a moment before 1970, which gives negative seconds, and a leap day.
    for (const LocalDateTime time : {LocalDateTime{2015, 9, 1, 8, 5, 3}, LocalDateTime{1969, 12, 31, 23, 59, 59},
                                     LocalDateTime{2024, 2, 29, 0, 0, 0}}) {
        const LocalDateTime back = localDateTimeOf(localSecondsOf(time));
        EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
                  std::tie(time.year, time.month, time.day, time.hour, time.minute, time.second));
    }
    // One day and one second after the epoch is 86401, which shows there is no time-zone offset in
    // LocalSeconds.
    EXPECT_EQ(localSecondsOf({1970, 1, 2, 0, 0, 1}), kDay + 1);
}

// Each test gets an empty temporary folder holding the store's file and a FixedClock, plus one
// chapter key made of a folder path and a file name in bytes.
class VersionDatabase : public testing::Test {
protected:
    TempDir dir;
    FixedClock clock;
    fs::path file = dir / SqliteVersionStore::kFileName;
    ChapterKey chapter{(dir / "书").native(), gb("第一章.txt")};

    static VersionToKeep version(const std::string& bytes, LocalSeconds writtenAt)
    {
        // The third field is half the byte count; nothing in this fixture reads it back.
        return {bytes, writtenAt, static_cast<std::int64_t>(bytes.size() / 2)};
    }
};

TEST_F(VersionDatabase, keepsListsAndGivesBack_newestFirst_identicalBytesOnce)
{
    const std::string first = gb("第一章\r\n天地玄黄");
    // The appended NUL and 0xff bytes show that the body is stored and returned byte for byte, not
    // as text.
    const std::string second = gb("第一章\r\n天地玄黄，宇宙洪荒") + std::string("\0\xff", 2);  // any bytes
    {
        SqliteVersionStore store(file, clock);
        EXPECT_EQ(store.keep(chapter, version(first, kNow - 100), kNow), KeepResult::Kept);
        EXPECT_EQ(store.keep(chapter, version(second, kNow - 50), kNow), KeepResult::Kept);
        // The bytes match the newest kept version, so nothing is added; the list below still shows
        // writtenAt kNow - 50, not kNow - 10.
        EXPECT_EQ(store.keep(chapter, version(second, kNow - 10), kNow), KeepResult::Unchanged);
        // The same bytes under another chapter are kept, so deduplication is per chapter.
        EXPECT_EQ(store.keep({chapter.folder, gb("第二章.txt")}, version(second, kNow - 10), kNow), KeepResult::Kept);
    }
    // A second store on the same file, opened after the first was destroyed, sees everything, so
    // versions persist across opening.
    SqliteVersionStore store(file, clock);
    const std::vector<VersionInfo> versions = store.versions(chapter);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].writtenAt, kNow - 50);
    EXPECT_EQ(versions[0].keptAt, kNow);
    EXPECT_EQ(versions[0].bytes, static_cast<std::int64_t>(second.size()));
    EXPECT_EQ(store.bytesOf(versions[0].id), second);
    EXPECT_EQ(store.bytesOf(versions[1].id), first);
    // An unknown id gives an empty optional rather than empty bytes.
    EXPECT_FALSE(store.bytesOf(9999));
    EXPECT_TRUE(store.versions({chapter.folder, gb("第三章.txt")}).empty());

    // Compressed: a chapter's repetitive text takes much less than its bytes.
    std::string big;
    // 2000 copies of one line, so a compressed body should come out far smaller than the input.
    for (int i = 0; i < 2000; ++i) big += gb("天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。\r\n");
    ASSERT_EQ(store.keep(chapter, version(big, kNow), kNow), KeepResult::Kept);
    sqlite3* db = nullptr;
    // A separate connection reads the stored body length straight from the versions table; under a
    // tenth of the input means the body was compressed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(length(body)) FROM versions", -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_LT(sqlite3_column_int64(query, 0), static_cast<std::int64_t>(big.size() / 10));
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// Five versions of each of two chapters all sit on one day sixty days back. A single keep at kNow
// then thins both chapters down to the last of that day.
TEST_F(VersionDatabase, keepingThinsOldVersions_ofThisChapter_andOnceADayOfEveryChapter)
{
    const ChapterKey untouched{chapter.folder, gb("序章.txt")};
    const LocalSeconds longAgo = kNow - 60 * kDay;
    {
        SqliteVersionStore store(file, clock);
        for (int i = 0; i < 5; ++i) {
            for (const ChapterKey& each : {chapter, untouched}) {
                // The now argument is the write time itself, so at keep time nothing is old and
                // nothing is thinned yet.
                ASSERT_EQ(store.keep(each, version(gb("版本") + std::to_string(i), longAgo + i), longAgo + i),
                          KeepResult::Kept);
            }
        }
        ASSERT_EQ(store.versions(chapter).size(), 5u) << "all on the day they were written";
    }
    SqliteVersionStore store(file, clock);
    ASSERT_EQ(store.keep(chapter, version(gb("今天"), kNow), kNow), KeepResult::Kept);
    const std::vector<VersionInfo> versions = store.versions(chapter);
    ASSERT_EQ(versions.size(), 2u);
    // Newest first, so index 1 is the old day's survivor; 版本4 was the last written, at longAgo +
    // 4.
    EXPECT_EQ(store.bytesOf(versions[1].id), gb("版本4")) << "the last of the old day stays";
    const std::vector<VersionInfo> others = store.versions(untouched);
    ASSERT_EQ(others.size(), 1u) << "a chapter not saved again thins too";
    EXPECT_EQ(store.bytesOf(others[0].id), gb("版本4"));
}

TEST_F(VersionDatabase, aRenamedChapterTakesItsVersions_joiningAnyAlreadyThere)
{
    SqliteVersionStore store(file, clock);
    const ChapterKey renamed{chapter.folder, gb("第一章 开端.txt")};
    const ChapterKey other{chapter.folder, gb("序章.txt")};
    ASSERT_EQ(store.keep(chapter, version("a", kNow - 3), kNow), KeepResult::Kept);
    ASSERT_EQ(store.keep(other, version("b", kNow - 2), kNow), KeepResult::Kept);
    // Moving takes every version off the old key; a later move onto a key that already has
    // versions adds to them, 1 + 1 = 2.
    EXPECT_EQ(store.moveChapter(chapter, renamed), KeepResult::Kept);
    EXPECT_TRUE(store.versions(chapter).empty());
    EXPECT_EQ(store.versions(renamed).size(), 1u);
    EXPECT_EQ(store.moveChapter(other, renamed), KeepResult::Kept);
    EXPECT_EQ(store.versions(renamed).size(), 2u);
    EXPECT_TRUE(store.versions(other).empty());
    // Moving a chapter that has no versions is still Kept, not an error.
    EXPECT_EQ(store.moveChapter({chapter.folder, gb("无.txt")}, renamed), KeepResult::Kept) << "nothing to move";
}

TEST_F(VersionDatabase, damagedFile_isSetAside_andTheVersionIsKeptInANewOne)
{
    // 4096 'x' bytes are not an SQLite database, so the store treats the file as damaged.
    writeBytes(file, std::string(4096, 'x'));
    SqliteVersionStore store(file, clock);
    EXPECT_EQ(store.keep(chapter, version("a", kNow), kNow), KeepResult::Kept);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    // The set-aside name carries the clock's moment as 20150901-080503, which is kNow.
    EXPECT_EQ(old->filename(), "chapter-versions.damaged-20150901-080503.sqlite");
    EXPECT_EQ(readBytes(*old), std::string(4096, 'x'));
    // takeSetAside hands the path over once; after that it is empty until something else is set
    // aside.
    EXPECT_FALSE(store.takeSetAside()) << "named once";
    EXPECT_EQ(store.versions(chapter).size(), 1u);
}

// Another program's database behind a link of our name is moved aside as a link, never
// written; a lock another program holds, however long, is no damage.
TEST_F(VersionDatabase, aLinkIsSetAsideUntouched_andAHeldLockIsNoDamage)
{
    // A real SQLite database owned by something else, whose bytes must stay exactly as they are.
    const fs::path foreign = dir / "contacts.sqlite";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE contacts(name TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string bytes = readBytes(foreign);
    // The store's file name now points at the foreign database.
    fs::create_symlink(foreign, file);
    SqliteVersionStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    // What was set aside is still a link to the foreign file, so it was renamed, not followed or
    // copied.
    EXPECT_TRUE(fs::is_symlink(*old));
    EXPECT_EQ(fs::read_symlink(*old), foreign);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(store.keep(chapter, version("a", kNow), kNow), KeepResult::Kept);
    EXPECT_EQ(readBytes(foreign), bytes);
    // No write-ahead log appears beside the foreign file, so the store never opened it for
    // writing.
    EXPECT_FALSE(fs::exists(foreign.string() + "-wal"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock. Each keep while it is held answers Busy, and does not
    // set the file aside as damaged.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(store.keep(chapter, version("b", kNow), kNow), KeepResult::Busy);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(store.takeSetAside());
    EXPECT_EQ(store.keep(chapter, version("b", kNow), kNow), KeepResult::Kept);
    // The earlier "a" plus this "b" make two; the three Busy attempts added nothing.
    EXPECT_EQ(store.versions(chapter).size(), 2u);
}

// The history in the running program, over the real database.
class VersionsInApp : public testing::Test {
protected:
    // t is declared first, so it is destroyed after history and store.
    TestApp t;
    std::unique_ptr<SqliteVersionStore> store;
    std::unique_ptr<VersionHistory> history;
    fs::path document = t.programDir / "第一章.txt";

    void SetUp() override
    {
        // The store lives in the app's data folder under its usual file name, and uses the TestApp
        // clock.
        store = std::make_unique<SqliteVersionStore>(t.app->folders.data / SqliteVersionStore::kFileName, t.clock);
        history = std::make_unique<VersionHistory>(*store);
        // The history is plugged in before start so startup already uses it; the messages from
        // startup are cleared so tests count only their own.
        t.app->versions = history.get();
        t.start();
        t.ui.messages.clear();
    }
    // history is destroyed before t, so the app's pointer is cleared first and is never left
    // pointing at a destroyed object.
    void TearDown() override { t.app->versions = nullptr; }
    MainView& view() { return t.view(); }

    // The document on disk, written at a given moment.
    void writeDocument(const std::string& text, LocalDateTime when)
    {
        writeBytes(document, gb(text));
        // Month is 0-based and year counts from 1900; tm_isdst -1 lets mktime decide daylight
        // saving. The file's modification time is then that local moment, which the history reads
        // back as writtenAt.
        std::tm local{when.second, when.minute, when.hour, when.day, when.month - 1, when.year - 1900, 0, 0, -1, 0, nullptr};
        fs::last_write_time(document, std::chrono::file_clock::from_sys(
                                          std::chrono::system_clock::from_time_t(std::mktime(&local))));
    }
    void openDocument()
    {
        // The answer queued for the file dialog is this document, and the click goes through the
        // real open path; the assertion requires 章节名称 to end up disabled.
        t.state().openedDocument = true;
        t.ui.dialogAnswers.push_back(document);
        view().userClick("打开按钮");
        ASSERT_FALSE(view().enabled("章节名称"));
    }
};

TEST_F(VersionsInApp, keepsTheBytesASaveReplaces_withWhenTheyWereWritten)
{
    writeDocument("第一章\r\n旧的文字", {2015, 8, 30, 21, 0, 0});
    // Called before a save: it keeps what is on disk now, using the file's modification time as
    // when it was written.
    keepReplacedVersion(*t.app, document);
    keepReplacedVersion(*t.app, t.programDir / "没有的文件.txt");  // a new document replaces nothing
    const std::vector<VersionInfo> versions = store->versions(ChapterKey::of(document));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(store->bytesOf(versions[0].id), gb("第一章\r\n旧的文字"));
    EXPECT_EQ(versions[0].writtenAt, localSecondsOf({2015, 8, 30, 21, 0, 0}));
    EXPECT_EQ(versions[0].keptAt, kNow);
    // 第一章 is 3 and 旧的文字 is 4, so 7; the \r\n is not counted.
    EXPECT_EQ(versions[0].characters, 7) << "the live count's rule: no line breaks";
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(VersionsInApp, lockedHistory_toldOnce_theVersionWaitsForTheNextSave)
{
    writeDocument("第一版", {2015, 8, 30, 21, 0, 0});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->path().c_str(), &other), SQLITE_OK);
    // An exclusive lock by another connection, so neither keep below can reach the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    keepReplacedVersion(*t.app, document);
    writeDocument("第二版", {2015, 8, 31, 21, 0, 0});
    keepReplacedVersion(*t.app, document);
    ASSERT_EQ(t.ui.messages.size(), 1u) << "told once";
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("另一个 Penlark 占用"), std::string::npos);
    // Both versions are held in memory in history->waiting, and the user is told only once.
    EXPECT_EQ(history->waiting.size(), 2u);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    writeDocument("第三版", {2015, 9, 1, 7, 0, 0});
    // With the lock gone, this keep writes the two waiting versions and the new one. Each keeps
    // its own written time, so newest first puts 第三版 at 0 and 第一版 at 2, and no new message is
    // shown.
    keepReplacedVersion(*t.app, document);
    const std::vector<VersionInfo> versions = store->versions(ChapterKey::of(document));
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(store->bytesOf(versions[2].id), gb("第一版"));
    EXPECT_EQ(store->bytesOf(versions[0].id), gb("第三版"));
    EXPECT_TRUE(history->waiting.empty());
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST_F(VersionsInApp, saveOverTheDocument_goesAheadWhateverTheHistory)
{
    writeDocument("第一章\r\n旧的", {2015, 8, 30, 21, 0, 0});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    openDocument();
    view().userEditText("编辑框1", utf8("第一章\r\n新的"));
    t.ui.answers = {answer::Yes};
    view().userClick("开始书写按钮");
    EXPECT_EQ(readBytes(document), gb("第一章\r\n新的")) << "a locked history never stops the save";
    // Three messages in order: the save's question answered Yes, the history's notice, then the
    // save's own.
    ASSERT_EQ(t.ui.messageTexts().size(), 3u);  // the question, the history's notice, the save's
    EXPECT_NE(t.ui.messageTexts()[1].toUtf8().find("文件本身已经正常保存"), std::string::npos);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A history damaged while the program runs: set aside, and the save still goes ahead.
    store.reset();
    writeBytes(t.app->folders.data / SqliteVersionStore::kFileName, std::string(8192, 'z'));
    store = std::make_unique<SqliteVersionStore>(t.app->folders.data / SqliteVersionStore::kFileName, t.clock);
    history = std::make_unique<VersionHistory>(*store);
    t.app->versions = history.get();
    // Any set-aside made while opening is taken here, and the file is overwritten again just
    // below, so the next save meets a file damaged under an already-open store.
    store->takeSetAside();
    writeBytes(t.app->folders.data / SqliteVersionStore::kFileName, std::string(8192, 'z'));
    openDocument();
    view().userEditText("编辑框1", utf8("第一章\r\n更新的"));
    t.ui.answers = {answer::Yes};
    view().userClick("开始书写按钮");
    EXPECT_EQ(readBytes(document), gb("第一章\r\n更新的"));
    // The damaged file was set aside, and the new one holds only the version this save replaced.
    EXPECT_EQ(store->versions(ChapterKey::of(document)).size(), 1u);
}

TEST_F(VersionsInApp, historyDamagedWhileRunning_setAsideAndTold_theVersionStillKept)
{
    writeDocument("第一版", {2015, 8, 30, 21, 0, 0});
    keepReplacedVersion(*t.app, document);
    // The store is destroyed so its file can be overwritten with junk while no connection is open.
    store.reset();  // the program closed the file
    writeBytes(t.app->folders.data / SqliteVersionStore::kFileName, std::string(8192, 'z'));
    store = std::make_unique<SqliteVersionStore>(t.app->folders.data / SqliteVersionStore::kFileName, t.clock);
    history = std::make_unique<VersionHistory>(*store);
    t.app->versions = history.get();
    writeDocument("第二版", {2015, 8, 31, 21, 0, 0});
    keepReplacedVersion(*t.app, document);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    // The message names the set-aside file, stamped with kNow.
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("chapter-versions.damaged-20150901-080503.sqlite"), std::string::npos);
    // Only the second version is in the new file; the first went aside with the damaged one.
    EXPECT_EQ(store->versions(ChapterKey::of(document)).size(), 1u);
}

TEST_F(VersionsInApp, window_listsComparesAndRestoresIntoTheOpenChapter)
{
    writeDocument("第一章\r\n天地玄黄，宇宙洪荒。", {2015, 8, 30, 21, 0, 0});
    keepReplacedVersion(*t.app, document);
    // Only the first text was ever replaced by a keep, so the window lists a single version.
    writeDocument("第一章\r\n天地玄黄，宇宙洪荒。日月盈昃。", {2015, 8, 31, 22, 30, 0});
    openDocument();
    view().userEditText("编辑框1", utf8("第一章\r\n天地玄青，宇宙洪荒。日月盈昃。辰宿列张。"));

    EXPECT_TRUE(view().userKey("编辑框1", 'H', keys::Ctrl | keys::Shift));
    ASSERT_TRUE(t.app->versionsWindow);
    View& window = *t.app->versionsWindow;
    ASSERT_EQ(window.rows("版本列表").size(), 1u);
    // 13 is 3 for 第一章 plus 10 for 天地玄黄，宇宙洪荒。, again without the line break.
    EXPECT_EQ(window.rows("版本列表")[0], utf8("2015-08-30 21:00    13 字"));
    EXPECT_EQ(window.selectedIndex("版本列表"), 0);
    EXPECT_TRUE(window.enabled("恢复按钮"));
    // Pieces run from the version to the editor text: the changed character is a Removed then
    // Added pair, and the new tail is one Added piece.
    EXPECT_EQ(history->shownComparison,
              (std::vector<ComparisonPiece>{{Kind::Same, utf8("第一章\r\n天地玄")},
                                            {Kind::Removed, utf8("黄")},
                                            {Kind::Added, utf8("青")},
                                            {Kind::Same, utf8("，宇宙洪荒。")},
                                            {Kind::Added, utf8("日月盈昃。辰宿列张。")}}));
    // Removed 1 is 黄. Added 11 is 青 plus the 10 characters of 日月盈昃。辰宿列张。.
    EXPECT_EQ(window.text("比较说明"), utf8("从这个版本到编辑框里的文本：删去 1 字（红色），新增 11 字（绿色）"));

    window.userClick("恢复按钮");
    EXPECT_EQ(view().text("编辑框1"), utf8("第一章\r\n天地玄黄，宇宙洪荒。"));
    // After the restore the editor equals the version, so the comparison shrinks to one Same
    // piece.
    EXPECT_EQ(history->shownComparison, (std::vector<ComparisonPiece>{{Kind::Same, utf8("第一章\r\n天地玄黄，宇宙洪荒。")}}));
    EXPECT_EQ(readBytes(document), gb("第一章\r\n天地玄黄，宇宙洪荒。日月盈昃。")) << "restored, not saved";

    // Another chapter in the editor: the window's version does not go into it.
    t.state().documentPath = t.programDir / "第二章.txt";
    view().setText("编辑框1", utf8("第二章"));
    window.userClick("恢复按钮");
    EXPECT_EQ(view().text("编辑框1"), utf8("第二章"));
    EXPECT_EQ(t.ui.messages.size(), 1u);

    window.userKey(window.windowName(), keys::Escape, 0);
    EXPECT_FALSE(t.app->versionsWindow);
}

TEST_F(VersionsInApp, window_withoutAChapter_saysWhy)
{
    // With no chapter open the key opens no window.
    EXPECT_TRUE(view().userKey("编辑框1", 'H', keys::Ctrl | keys::Shift));
    EXPECT_FALSE(t.app->versionsWindow);
    view().userEditText("章节名称", utf8("新的一章"));
    view().userClick("开始书写按钮");
    view().userKey("编辑框1", 'H', keys::Ctrl | keys::Shift);
    EXPECT_FALSE(t.app->versionsWindow);
    // Two messages by now; the second says the chapter has not been saved yet.
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_NE(t.ui.messages[1].text.toUtf8().find("还没有保存过"), std::string::npos);

    // A saved chapter with no versions yet: the window opens and says so.
    writeDocument("第一章", {2015, 8, 30, 21, 0, 0});
    t.state().documentPath = document;
    // A saved chapter with no versions still opens the window, with an empty list and restore
    // disabled.
    view().userKey("编辑框1", 'H', keys::Ctrl | keys::Shift);
    ASSERT_TRUE(t.app->versionsWindow);
    EXPECT_TRUE(t.app->versionsWindow->rows("版本列表").empty());
    EXPECT_FALSE(t.app->versionsWindow->enabled("恢复按钮"));
}

} // namespace
} // namespace penlark::test
