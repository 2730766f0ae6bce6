#include "focus/focus_mode.h"
#include "history/record_page.h"
#include "history/record_summary.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "test_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const char* text) { return GbText::fromUtf8(text); }

// A store in memory that counts how often it is written and can refuse.
class MemoryStore : public DayStore {
public:
    StoreResult answer = StoreResult::Written;
    int writes = 0;
    DayMap rows;
    std::vector<SavedDocument> documents;

    StoreResult add(const std::vector<DayRow>& days, const std::vector<SavedDocument>& saved) override
    {
        ++writes;
        if (answer != StoreResult::Written) return answer;
        for (const DayRow& row : days) {
            rows[row.day] += row.totals;
            rows[row.day].characters = std::max<std::int64_t>(rows[row.day].characters, 0);
        }
        documents.insert(documents.end(), saved.begin(), saved.end());
        return StoreResult::Written;
    }
    std::vector<DayRow> days() override
    {
        std::vector<DayRow> all;
        for (const auto& [day, totals] : rows) all.push_back({day, totals});
        return all;
    }
    StoreResult setGoal(const GoalChange& change) override
    {
        ++writes;
        if (answer != StoreResult::Written) return answer;
        goalChanges[change.since] = change.goal;
        return StoreResult::Written;
    }
    std::vector<GoalChange> goals() override
    {
        std::vector<GoalChange> all;
        for (const auto& [since, goal] : goalChanges) all.push_back({since, goal});
        return all;
    }
    std::optional<fs::path> takeSetAside() override { return std::nullopt; }
    GoalMap goalChanges;
};

const DayNumber kSept1 = dayNumberOf(2015, 9, 1);

// Characters of code page 936 are two bytes: n characters typed is 2n bytes more.
constexpr std::size_t chars(std::size_t n) { return 2 * n; }

class Record : public testing::Test {
protected:
    FixedClock clock;
    MemoryStore store;
    WritingRecord record{store, clock};

    std::int64_t storedCharacters(DayNumber day) { return store.rows[day].characters; }
    void ticks(int n, bool writing = true)
    {
        for (int i = 0; i < n; ++i) record.tick(writing);
    }
};

TEST_F(Record, sessionGain_isGrowthSinceStart_deletionsReduceItButNeverBelowZero)
{
    record.editorChanged(true, chars(100));  // the loaded document or the title line
    record.editorChanged(true, chars(130));
    record.editorChanged(true, chars(125));
    EXPECT_EQ(record.today().characters, 25);
    record.editorChanged(true, chars(40));  // most of the document deleted
    EXPECT_EQ(record.today().characters, 0);
    record.editorChanged(true, chars(150));
    EXPECT_EQ(record.today().characters, 50);
    record.editorChanged(false, chars(12));  // the closing notice ends the session
    EXPECT_EQ(storedCharacters(kSept1), 50);
    EXPECT_EQ(store.rows[kSept1].sessionsBegun, 1);
}

TEST_F(Record, keystrokesNeverWrite_theTickWritesEveryFewSeconds_andTheSessionEndOnce)
{
    record.editorChanged(true, 0);
    for (std::size_t i = 1; i <= 1000; ++i) record.editorChanged(true, chars(i));
    EXPECT_EQ(store.writes, 0);
    ticks(WritingRecord::kFlushSeconds - 1);
    EXPECT_EQ(store.writes, 0);
    ticks(1);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(storedCharacters(kSept1), 1000);
    EXPECT_EQ(store.rows[kSept1].seconds, WritingRecord::kFlushSeconds);
    ticks(WritingRecord::kFlushSeconds, false);  // nothing new: nothing written
    EXPECT_EQ(store.writes, 1);
    record.editorChanged(true, chars(1003));
    record.editorChanged(false, 0);
    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(storedCharacters(kSept1), 1003);
}

TEST_F(Record, sessionOverMidnight_creditsEachDayWithWhatWasWrittenOnIt)
{
    clock.time = {2015, 9, 1, 23, 59, 58};
    record.editorChanged(true, 0);
    record.editorChanged(true, chars(300));
    ticks(1);
    clock.time = {2015, 9, 2, 0, 0, 0};
    ticks(1);
    record.editorChanged(true, chars(280));  // deleting after midnight takes nothing from yesterday
    record.editorChanged(true, chars(350));
    record.editorChanged(false, 0);
    EXPECT_EQ(storedCharacters(kSept1), 300);
    EXPECT_EQ(storedCharacters(kSept1 + 1), 50);
    EXPECT_EQ(store.rows[kSept1].seconds, 1);
    EXPECT_EQ(store.rows[kSept1 + 1].seconds, 1);
    EXPECT_EQ(store.rows[kSept1].sessionsBegun, 1);
    EXPECT_EQ(store.rows[kSept1 + 1].sessionsBegun, 0);
}

TEST_F(Record, clockSetBack_timeIsCountedByTicks_andNothingIsCountedTwice)
{
    clock.time = {2015, 9, 2, 0, 0, 10};
    record.editorChanged(true, 0);
    record.editorChanged(true, chars(40));
    ticks(3);
    clock.time = {2015, 9, 1, 23, 59, 0};  // set back over midnight
    ticks(3);
    record.editorChanged(true, chars(60));
    clock.time = {2015, 9, 2, 0, 1, 0};
    ticks(2);
    record.editorChanged(false, 0);
    EXPECT_EQ(storedCharacters(kSept1 + 1), 40);
    EXPECT_EQ(storedCharacters(kSept1), 20);
    EXPECT_EQ(store.rows[kSept1 + 1].seconds + store.rows[kSept1].seconds, 8);
    EXPECT_GE(store.rows[kSept1].seconds, 0);
}

TEST_F(Record, storeThatRefuses_keepsEverythingForTheNextFlush)
{
    store.answer = StoreResult::Busy;
    record.editorChanged(true, 0);
    record.editorChanged(true, chars(70));
    record.documentSaved("第一章", 140);
    EXPECT_FALSE(record.flush());
    EXPECT_EQ(record.today().characters, 70);
    store.answer = StoreResult::Written;
    EXPECT_TRUE(record.flush());
    EXPECT_EQ(storedCharacters(kSept1), 70);
    ASSERT_EQ(store.documents.size(), 1u);
    EXPECT_EQ(store.documents[0].title, "第一章");
    EXPECT_EQ(store.rows[kSept1].sessionsSaved, 1);
}

// The counters kept in memory against a recount from the whole history of lengths: random
// sessions of random edits over several days, with flushes the store sometimes refuses.
TEST(RecordDifferential, countersMatchARecountOfTheWholeHistory)
{
    std::mt19937 random(20150901);
    for (int round = 0; round < 20; ++round) {
        FixedClock clock;
        clock.time = {2015, 9, 1, 22, 0, 0};
        MemoryStore store;
        WritingRecord record(store, clock);
        DayMap expected;
        DayNumber day = kSept1;
        for (int session = 0; session < 4; ++session) {
            std::int64_t length = static_cast<std::int64_t>(random() % 400);
            record.editorChanged(true, static_cast<std::size_t>(length));
            ++expected[day].sessionsBegun;
            std::int64_t dayStart = length;
            for (int step = 0; step < 120; ++step) {
                const int action = static_cast<int>(random() % 20);
                if (action == 0) {
                    // Midnight, or the clock set back a day.
                    expected[day].characters += std::max<std::int64_t>(length - dayStart, 0) / 2;
                    day += random() % 3 == 0 ? -1 : 1;
                    const CivilDate date = civilDateOf(day);
                    clock.time = {date.year, date.month, date.day, 0, 0, 0};
                    dayStart = length;
                    record.tick(true);
                    ++expected[day].seconds;
                } else if (action == 1) {
                    store.answer = random() % 2 == 0 ? StoreResult::Written : StoreResult::Busy;
                    record.flush();
                } else {
                    length = std::max<std::int64_t>(0, length + static_cast<std::int64_t>(random() % 41) - 16);
                    record.editorChanged(true, static_cast<std::size_t>(length));
                }
            }
            expected[day].characters += std::max<std::int64_t>(length - dayStart, 0) / 2;
            store.answer = StoreResult::Written;
            record.editorChanged(false, 0);
        }
        DayMap actual = record.days();
        std::erase_if(actual, [](const auto& entry) { return entry.second.empty(); });
        std::erase_if(expected, [](const auto& entry) { return entry.second.empty(); });
        ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
        for (const auto& [d, totals] : expected) {
            EXPECT_EQ(actual[d].characters, totals.characters) << isoDate(d);
            EXPECT_EQ(actual[d].seconds, totals.seconds) << isoDate(d);
            EXPECT_EQ(actual[d].sessionsBegun, totals.sessionsBegun) << isoDate(d);
            EXPECT_EQ(store.rows[d].characters, totals.characters) << "stored " << isoDate(d);
        }
    }
}

// Streaks against a goal of 1000 on days counted back from today.
struct StreakCase {
    const char* name;
    std::vector<std::int64_t> fromToday;  // [0] today, [1] yesterday, ...
    std::int64_t goal;
    int current;
    int best;
};

class Streaks : public testing::TestWithParam<StreakCase> {};

TEST_P(Streaks, countDaysThatMetTheGoal)
{
    const StreakCase& c = GetParam();
    DayMap days;
    for (std::size_t back = 0; back < c.fromToday.size(); ++back) {
        days[kSept1 - static_cast<int>(back)].characters = c.fromToday[back];
    }
    const RecordSummary summary = summarize(days, kSept1, {{kSept1 - 100, c.goal}});
    EXPECT_EQ(summary.currentStreak, c.current);
    EXPECT_EQ(summary.bestStreak, c.best);
}

INSTANTIATE_TEST_SUITE_P(
    Record, Streaks,
    testing::Values(StreakCase{"exactlyTheGoalCounts", {1000, 1000, 1000}, 1000, 3, 3},
                    StreakCase{"oneShortBreaks", {1000, 999, 1000, 1000}, 1000, 1, 2},
                    StreakCase{"todayNotYetMetKeepsYesterdaysRun", {10, 1200, 1500}, 1000, 2, 2},
                    StreakCase{"missedYesterdayEndsIt", {0, 0, 2000, 2000, 2000}, 1000, 0, 3},
                    StreakCase{"aDayWithoutARowIsMissed", {2000, 0, 2000}, 1000, 1, 1},
                    StreakCase{"noGoalCountsDaysWithWriting", {1, 5, 0, 7}, 0, 2, 2}),
    [](const testing::TestParamInfo<StreakCase>& info) { return std::string(info.param.name); });

TEST(RecordSummaryTest, totalsHeatMapAndBars)
{
    // Wednesday 2 September 2015: the week began on Monday 31 August, the month on the 1st.
    const DayNumber today = dayNumberOf(2015, 9, 2);
    DayMap days;
    days[today].characters = 500;
    days[today - 1].characters = 1000;
    days[today - 2].characters = 250;   // 31 August: this week, last month
    days[today - 3].characters = 4000;  // 30 August: last week
    days[today - 400].characters = 9;   // outside the year and the bars
    const RecordSummary s = summarize(days, today, {{today - 500, 1000}});
    EXPECT_EQ(s.week, 1750);
    EXPECT_EQ(s.month, 1500);
    EXPECT_EQ(s.all, 5759);
    EXPECT_EQ(s.todayCharacters, 500);
    ASSERT_EQ(s.bars.size(), 30u);
    EXPECT_EQ(s.bars.back(), 500);
    EXPECT_EQ(s.bars[26], 4000);
    EXPECT_EQ(s.barMax, 4000);
    ASSERT_EQ(s.heatLevels.size(), 53u * 7u);
    EXPECT_EQ(weekdayOf(s.heatFirstDay), 0);
    auto level = [&](DayNumber day) { return s.heatLevels[static_cast<std::size_t>(day - s.heatFirstDay)]; };
    EXPECT_EQ(level(today), 2);
    EXPECT_EQ(level(today - 1), 4);
    EXPECT_EQ(level(today - 2), 1);
    EXPECT_EQ(level(today - 5), 0);
    EXPECT_EQ(s.heatLevels.back(), -1);  // Sunday, still to come
    EXPECT_EQ(level(today - 365), -1);
}

TEST(RecordSummaryTest, chineseCounts)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {9999, "9999"}, {10000, "1万"}, {12345, "1.2万"}, {19999, "1.9万"}, {205000, "20.5万"},
        {100000000, "1亿"}, {123456789, "1.2亿"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(chineseCount(value), utf8(text)) << value;
}

TEST(CivilDayTest, roundTripsAndWeekdays)
{
    for (DayNumber day = dayNumberOf(1999, 12, 25); day < dayNumberOf(2030, 1, 10); day += 13) {
        const CivilDate date = civilDateOf(day);
        EXPECT_EQ(dayNumberOf(date.year, date.month, date.day), day);
        DayNumber parsed = 0;
        ASSERT_TRUE(parseIsoDate(isoDate(day), parsed));
        EXPECT_EQ(parsed, day);
    }
    EXPECT_EQ(weekdayOf(dayNumberOf(2015, 9, 1)), 1);  // a Tuesday
    DayNumber ignored = 0;
    EXPECT_FALSE(parseIsoDate("2015-02-30", ignored));
    EXPECT_FALSE(parseIsoDate("yesterday", ignored));
}

// The real database.
class Database : public testing::Test {
protected:
    TempDir dir;
    FixedClock clock;
    fs::path file = dir / SqliteDayStore::kFileName;

    static std::vector<DayRow> oneDay(DayNumber day, std::int64_t characters, std::int64_t seconds = 0)
    {
        return {{day, {characters, seconds, 0, 0}}};
    }
    static std::int64_t charactersIn(SqliteDayStore& store, DayNumber day)
    {
        for (const DayRow& row : store.days()) {
            if (row.day == day) return row.totals.characters;
        }
        return -1;
    }
};

TEST_F(Database, isWalAndVersioned_andAddsToWhatIsThere)
{
    {
        SqliteDayStore store(file, clock);
        EXPECT_EQ(store.add(oneDay(kSept1, 120, 60), {{kSept1, "第一章", 300}}), StoreResult::Written);
        EXPECT_EQ(store.add(oneDay(kSept1, -20, 30), {}), StoreResult::Written);
        EXPECT_EQ(store.add(oneDay(kSept1 - 1, -5), {}), StoreResult::Written);
    }
    SqliteDayStore reopened(file, clock);
    const std::vector<DayRow> days = reopened.days();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].totals.characters, 0);  // never below zero
    EXPECT_EQ(days[1].totals.characters, 100);
    EXPECT_EQ(days[1].totals.seconds, 90);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    auto single = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_step(statement);
        std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(single("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(single("PRAGMA user_version"), "2");
    EXPECT_EQ(single("SELECT title FROM documents"), "第一章");
    sqlite3_close(db);
    EXPECT_FALSE(reopened.takeSetAside());
}

TEST_F(Database, damagedFile_isSetAsideUnderADatedName_andANewOneIsMade)
{
    writeBytes(file, std::string(4096, 'x'));
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->filename(), "writing-record.damaged-20150901-080503.sqlite");
    EXPECT_EQ(readBytes(*old), std::string(4096, 'x'));
    EXPECT_FALSE(store.takeSetAside()) << "told once";
    EXPECT_EQ(store.add(oneDay(kSept1, 7), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 7);
}

TEST_F(Database, recordDamagedBetweenRuns_keepsItsBytesAside_andTheNewRecordStartsEmpty)
{
    {
        SqliteDayStore store(file, clock);
        ASSERT_EQ(store.add(oneDay(kSept1, 5), {}), StoreResult::Written);
    }
    std::string bytes = readBytes(file);
    ASSERT_GE(bytes.size(), 100u);
    bytes.replace(0, 16, "not a database!!");  // another program wrote over its header
    writeBytes(file, bytes);
    clock.time.day = 2;
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    EXPECT_EQ(readBytes(*old), bytes);
    EXPECT_TRUE(store.days().empty());
    EXPECT_EQ(store.add(oneDay(kSept1, 9), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 9);
}

TEST_F(Database, aNewerLayout_isSetAsideRatherThanMisread)
{
    {
        SqliteDayStore store(file, clock);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SqliteDayStore store(file, clock);
    EXPECT_TRUE(store.takeSetAside());
}

// A link where the record should be: moved aside as a link, what it names never opened.
TEST_F(Database, aLinkInItsPlace_isSetAsideAsALink_andItsTargetIsNeverWritten)
{
    const fs::path foreign = dir / "contacts.sqlite";
    writeBytes(foreign, "another program's file");
    fs::create_symlink(foreign, file);
    fs::create_symlink(dir / "elsewhere-wal", file.string() + "-wal");
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    EXPECT_EQ(fs::read_symlink(*old), foreign);
    EXPECT_EQ(store.add(oneDay(kSept1, 2), {}), StoreResult::Written);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(readBytes(foreign), "another program's file");
    EXPECT_FALSE(fs::exists(dir / "elsewhere-wal"));
}

TEST_F(Database, fileRemovedWhileRunning_isMadeAgainAtTheNextWrite)
{
    SqliteDayStore store(file, clock);
    ASSERT_EQ(store.add(oneDay(kSept1, 4), {}), StoreResult::Written);
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    EXPECT_EQ(store.add(oneDay(kSept1, 6), {}), StoreResult::Written);
    EXPECT_TRUE(fs::exists(file));
    SqliteDayStore reader(file, clock);
    EXPECT_EQ(charactersIn(reader, kSept1), 6);
}

// However long another program holds the lock (once, the record was set aside as damaged
// after a minute of it), the file is left alone and the write waits for the lock to go.
TEST_F(Database, lockedByAnotherCopy_refusesForNow_thenWrites)
{
    SqliteDayStore store(file, clock);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int flush = 0; flush < 14; ++flush) EXPECT_EQ(store.add(oneDay(kSept1, 3), {}), StoreResult::Busy);
    EXPECT_FALSE(store.takeSetAside());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.add(oneDay(kSept1, 3), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 3);
    EXPECT_FALSE(store.takeSetAside());
}

TEST_F(Database, twoCopiesAtOnce_eachAddsItsShare)
{
    constexpr int kWrites = 60;
    { SqliteDayStore create(file, clock); }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SqliteDayStore store(file, clock);
        int written = 0;
        while (written < kWrites) {
            if (store.add(oneDay(kSept1, 1, 2), {{kSept1, "b", 1}}) == StoreResult::Written) ++written;
        }
        _exit(store.takeSetAside() ? 2 : 0);
    }
    SqliteDayStore store(file, clock);
    int written = 0;
    while (written < kWrites) {
        if (store.add(oneDay(kSept1, 10, 1), {{kSept1, "a", 1}}) == StoreResult::Written) ++written;
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<DayRow> days = store.days();
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].totals.characters, kWrites * 11);
    EXPECT_EQ(days[0].totals.seconds, kWrites * 3);
    EXPECT_FALSE(store.takeSetAside());
}

// The record in the running program.
class RecordInApp : public testing::Test {
protected:
    TestApp t;
    std::unique_ptr<SqliteDayStore> store;
    std::unique_ptr<WritingRecord> record;

    void SetUp() override
    {
        store = std::make_unique<SqliteDayStore>(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
        record = std::make_unique<WritingRecord>(*store, t.clock);
        t.app->record = record.get();
        t.start();
        t.ui.messages.clear();
    }
    void TearDown() override { t.app->record = nullptr; }
    MainView& view() { return t.view(); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) view().timerFired("写作记录时钟");
    }
};

TEST_F(RecordInApp, aSessionTypedAndSaved_isRecordedWithItsDocument)
{
    view().userEditText("章节名称", utf8("第一章"));
    view().userClick("开始书写按钮");
    view().userEditText("编辑框1", utf8("第一章\r\n天地玄黄宇宙洪荒"));
    tick(3);
    t.ui.dialogAnswers.push_back(t.programDir / "第一章.txt");
    view().userClick("开始书写按钮");
    const DayTotals today = record->today();
    EXPECT_EQ(today.characters, 8);
    EXPECT_EQ(today.seconds, 3);
    EXPECT_EQ(today.sessionsBegun, 1);
    EXPECT_EQ(today.sessionsSaved, 1);
    SqliteDayStore reader(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
    ASSERT_EQ(reader.days().size(), 1u);
    EXPECT_EQ(reader.days()[0].totals.characters, 8) << "the session's end wrote it";
}

TEST_F(RecordInApp, goalReached_isShownOnceQuietly_andRemembered)
{
    view().setText("每日目标", utf8("5"));
    view().userClick("记录设定按钮");
    EXPECT_EQ(t.setting("写作记录", "每日目标"), utf8("5"));
    view().userEditText("章节名称", utf8("日记"));
    view().userClick("开始书写按钮");
    view().userEditText("编辑框1", utf8("日记\r\n一二三四"));
    tick();
    EXPECT_NE(view().statusPart("状态条1", 2).text, utf8("今日目标达成：已写5字，目标5字"));
    view().userEditText("编辑框1", utf8("日记\r\n一二三四五"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("今日目标达成：已写5字，目标5字"));
    EXPECT_TRUE(t.ui.messages.empty()) << "no box in the middle of typing";
    view().setStatusPart("状态条1", 2, utf8("小提示"));
    view().userEditText("编辑框1", utf8("日记\r\n一二三四五六"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("小提示"));
    EXPECT_EQ(t.setting("写作记录", "目标达成日"), utf8("2015-09-01"));
}

TEST_F(RecordInApp, goalReachedInADiary_keepsDiaryModeInTheStatusBar)
{
    view().setText("每日目标", utf8("5"));
    view().userClick("记录设定按钮");
    view().userClick("写日记");
    ASSERT_EQ(view().statusPart("状态条1", 2).text, utf8("日记模式"));
    view().userEditText("编辑框1", view().text("编辑框1") + utf8("一二三四五"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("日记模式　今日目标达成：已写5字，目标5字"));
}

TEST_F(RecordInApp, f9ShowsThePageWithTheNumbers_andClosesIt)
{
    store->add({{kSept1 - 1, {23456, 0, 1, 1}}}, {});
    record = std::make_unique<WritingRecord>(*store, t.clock);
    t.app->record = record.get();
    view().userEditText("章节名称", utf8("第二章"));
    view().userClick("开始书写按钮");
    EXPECT_TRUE(view().userKey("编辑框1", keys::F9, 0));
    EXPECT_TRUE(view().visible("关于"));
    EXPECT_EQ(view().selectedIndex("高级选择夹1"), kRecordPage);
    EXPECT_EQ(view().text("记录合计"), utf8("本周 2.3万字　本月 0字　累计 2.3万字"));
    EXPECT_EQ(view().text("记录连续"), utf8("今日 0字　当前连续 1天　最长连续 1天"));
    EXPECT_EQ(view().text("专注栏宽"), utf8("40"));
    view().userKey("编辑框1", keys::F9, 0);
    EXPECT_FALSE(view().visible("关于"));
}

TEST_F(RecordInApp, focusLineSpacing_isReadClampedAndWritten_likeTheColumnWidth)
{
    // What the settings hold, or the box holds when 设定 is pressed → the percentage used.
    const std::pair<const char*, int> cases[] = {{"", 160},   {"0", 160},    {"-5", 160}, {"50", 100},
                                                 {"100", 100}, {"175", 175}, {"300", 300}, {"9999", 300}};
    for (const auto& [given, used] : cases) {
        t.writeSetting("写作记录", "专注行距", given);
        record->settingsLoaded = false;
        tick();  // the record's settings are read at its first use
        EXPECT_EQ(focusLayoutOf(*t.app).lineSpacingPercent, used) << "setting " << given;
        EXPECT_EQ(view().text("专注行距"), GbText::fromUtf8(std::to_string(used))) << "setting " << given;

        view().setText("专注行距", utf8(given));
        view().userClick("记录设定按钮");
        EXPECT_EQ(focusLayoutOf(*t.app).lineSpacingPercent, used) << "box " << given;
        EXPECT_EQ(t.setting("写作记录", "专注行距"), GbText::fromUtf8(std::to_string(used))) << "box " << given;
        EXPECT_EQ(t.setting("写作记录", "专注栏宽"), utf8("40")) << "the width stays as it was";
    }
}

TEST_F(RecordInApp, damagedDatabase_isToldOnce_whenNotTyping)
{
    t.app->record = nullptr;
    record.reset();
    store.reset();
    const fs::path file = t.app->folders.data / SqliteDayStore::kFileName;
    writeBytes(file, "garbage, not SQLite");
    store = std::make_unique<SqliteDayStore>(file, t.clock);
    record = std::make_unique<WritingRecord>(*store, t.clock);
    t.app->record = record.get();
    view().userEditText("章节名称", utf8("第三章"));
    view().userClick("开始书写按钮");
    tick(2);
    EXPECT_TRUE(t.ui.messages.empty()) << "not while writing";
    view().userClick("放弃编辑");  // two questions, answered OK
    t.ui.messages.clear();
    tick(2);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("writing-record.damaged-20150901-080503.sqlite"), std::string::npos);
    tick(3);
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST_F(RecordInApp, exportWritesOneRowADay)
{
    store->add({{kSept1 - 1, {1200, 600, 2, 1}}, {kSept1, {30, 60, 1, 0}}}, {});
    view().setText("每日目标", utf8("1000"));
    view().userClick("记录设定按钮");
    const fs::path target = t.programDir / "record.csv";
    t.ui.dialogAnswers.push_back(target);
    view().userClick("导出记录按钮");
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].defaultExtension, utf8("csv"));
    EXPECT_EQ(readBytes(target), "\xEF\xBB\xBF日期,字数,写作分钟,开始书写次数,保存次数,达到目标\r\n"
                                 "2015-08-31,1200,10,2,1,\r\n"  // before the goal: not judged
                                 "2015-09-01,30,1,1,0,否\r\n");
}

} // namespace
} // namespace penlark::test
