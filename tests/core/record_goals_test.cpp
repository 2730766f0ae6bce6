/*
 * Tests that each day is judged by the daily goal in force on it. summarize turns a DayMap and a
 * GoalMap into streaks, bars and heat levels, and recordCsv turns them into an export.
 * SqliteDayStore brings a first-layout file up to the goals layout and keeps its rows.
 * WritingRecord holds a goal its store refuses until a later flush writes it. In the running
 * program, a goal set today, or one found in the settings from before goals were kept, starts from
 * today and leaves earlier days as they were.
 */
#include "history/record_page.h"
#include "history/record_summary.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "test_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const char* text) { return GbText::fromUtf8(text); }

// The day every test counts back from; the GoalRecord test expects FixedClock's today to be this
// day.
const DayNumber kSept1 = dayNumberOf(2015, 9, 1);

// Each past day is judged by the goal in force that day; days before any goal by "wrote
// something".
struct GoalHistoryCase {
    const char* name;
    std::vector<std::int64_t> fromToday;  // characters: [0] today, [1] yesterday, ...
    GoalMap goals;
    int current;
    int best;
};

class GoalHistory : public testing::TestWithParam<GoalHistoryCase> {};

TEST_P(GoalHistory, streaksJudgeEachDayByItsOwnGoal)
{
    const GoalHistoryCase& c = GetParam();
    DayMap days;
    for (std::size_t back = 0; back < c.fromToday.size(); ++back) {
        // Days with zero characters are left out of the map, the same as days never written.
        if (c.fromToday[back] > 0) days[kSept1 - static_cast<int>(back)].characters = c.fromToday[back];
    }
    const RecordSummary summary = summarize(days, kSept1, c.goals);
    EXPECT_EQ(summary.currentStreak, c.current);
    EXPECT_EQ(summary.bestStreak, c.best);
}

// Tracing aRaisedGoal: today's 2500 meets today's 2000, 1200 and 1100 meet the 1000 set two days
// back, and 5 counts under no goal, giving four days. In goalTurnedOff, 999 misses 1000, but a
// goal of 0 from yesterday counts any writing, giving two. An empty today leaves the streak
// standing.
INSTANTIATE_TEST_SUITE_P(
    Record, GoalHistory,
    testing::Values(
        // Yesterday's single day stands when a goal of 2000 is set today.
        GoalHistoryCase{"goalSetTodayLeavesYesterdayAsItWas", {0, 300}, {{kSept1, 2000}}, 1, 1},
        GoalHistoryCase{"goalSetYesterdayJudgesYesterday", {0, 300}, {{kSept1 - 1, 2000}}, 0, 0},
        GoalHistoryCase{"aRaisedGoalKeepsTheDaysUnderTheLowerOne", {2500, 1200, 1100, 5},
                        {{kSept1 - 2, 1000}, {kSept1, 2000}}, 4, 4},
        GoalHistoryCase{"goalTurnedOffCountsWritingAgain", {10, 10, 999}, {{kSept1 - 2, 1000}, {kSept1 - 1, 0}}, 2, 2}),
    [](const testing::TestParamInfo<GoalHistoryCase>& info) { return std::string(info.param.name); });

TEST(GoalHistorySummary, barsHeatAndExportFollowTheDaysOwnGoal)
{
    DayMap days;
    days[kSept1 - 2].characters = 800;  // no goal yet
    days[kSept1 - 1].characters = 800;  // goal 500: met
    days[kSept1].characters = 800;      // goal 1000: not met
    const GoalMap goals = {{kSept1 - 1, 500}, {kSept1, 1000}};
    // All three days wrote 800: yesterday meets its 500 and today misses its 1000, and the
    // summary's goal is today's.
    const RecordSummary s = summarize(days, kSept1, goals);
    EXPECT_EQ(s.goal, 1000);
    ASSERT_EQ(s.barsMetGoal.size(), s.bars.size());
    EXPECT_FALSE(s.barsMetGoal[s.bars.size() - 3]) << "a day with no goal is not marked as met";
    EXPECT_TRUE(s.barsMetGoal[s.bars.size() - 2]);
    EXPECT_FALSE(s.barsMetGoal.back());
    auto level = [&](DayNumber day) { return s.heatLevels[static_cast<std::size_t>(day - s.heatFirstDay)]; };
    EXPECT_EQ(level(kSept1 - 1), 4);
    // With integer division 4*800/1000+1 is also 4, the same level as the day that met its goal.
    EXPECT_EQ(level(kSept1), 4 * 800 / 1000 + 1);
    // The export starts with the UTF-8 byte order mark, and the last column is blank for a day
    // with no goal.
    EXPECT_EQ(recordCsv(days, goals), "\xEF\xBB\xBF日期,字数,写作分钟,开始书写次数,保存次数,达到目标\r\n"
                                      "2015-08-30,800,0,0,0,\r\n"
                                      "2015-08-31,800,0,0,0,是\r\n"
                                      "2015-09-01,800,0,0,0,否\r\n");
}

// The database: the goals' table, and a file of the first layout brought up to date.
class GoalDatabase : public testing::Test {
protected:
    TempDir dir;
    FixedClock clock;
    fs::path file = dir / SqliteDayStore::kFileName;

    // Opens its own connection and returns the first column of the first row, or an empty string
    // when there is no row or the value is NULL.
    std::string single(const char* sql)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }
};

TEST_F(GoalDatabase, aFileOfTheFirstLayout_isUpgradedInPlace_keepingEveryRow)
{
    // What the first version of the record wrote.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Builds a layout-1 file by hand, with user_version 1 and no goals table.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE days(day TEXT PRIMARY KEY, characters INTEGER NOT NULL DEFAULT 0,"
                           " seconds INTEGER NOT NULL DEFAULT 0, sessions_begun INTEGER NOT NULL DEFAULT 0,"
                           " sessions_saved INTEGER NOT NULL DEFAULT 0);"
                           "CREATE TABLE documents(id INTEGER PRIMARY KEY, day TEXT NOT NULL, title BLOB NOT NULL,"
                           " bytes INTEGER NOT NULL);"
                           "INSERT INTO days VALUES('2015-08-30', 1500, 600, 2, 1), ('2015-08-31', 40, 60, 1, 0);"
                           "INSERT INTO documents(day, title, bytes) VALUES('2015-08-30', 'old', 3000);"
                           "PRAGMA user_version=1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    {
        // Scoped so the store is closed before single and the reopened store look at the file.
        SqliteDayStore store(file, clock);
        EXPECT_FALSE(store.takeSetAside()) << "an older layout is no damage";
        const std::vector<DayRow> days = store.days();
        ASSERT_EQ(days.size(), 2u);
        EXPECT_EQ(days[0].day, kSept1 - 2);
        EXPECT_EQ(days[0].totals.characters, 1500);
        EXPECT_EQ(days[0].totals.seconds, 600);
        EXPECT_EQ(days[1].totals.characters, 40);
        EXPECT_TRUE(store.goals().empty());
        EXPECT_EQ(store.setGoal({kSept1, 2000}), StoreResult::Written);
        EXPECT_EQ(store.setGoal({kSept1 - 1, 500}), StoreResult::Written);
        EXPECT_EQ(store.setGoal({kSept1, 3000}), StoreResult::Written);  // the same day again: replaces
        EXPECT_EQ(store.add({{kSept1, {7, 0, 0, 0}}}, {}), StoreResult::Written);
    }
    // The version is raised to 2 and the documents table is left as it was.
    EXPECT_EQ(single("PRAGMA user_version"), "2");
    EXPECT_EQ(single("SELECT title FROM documents"), "old");
    SqliteDayStore reopened(file, clock);
    const std::vector<GoalChange> goals = reopened.goals();
    ASSERT_EQ(goals.size(), 2u);
    // Goals come back in day order, and Sept 1 holds only the later 3000.
    EXPECT_EQ(goals[0].since, kSept1 - 1);
    EXPECT_EQ(goals[0].goal, 500);
    EXPECT_EQ(goals[1].since, kSept1);
    EXPECT_EQ(goals[1].goal, 3000);
    EXPECT_EQ(reopened.days().size(), 3u);
    EXPECT_FALSE(reopened.takeSetAside());
}

// A store that can refuse, to see a goal kept until it is written.
class RefusingStore : public DayStore {
public:
    StoreResult answer = StoreResult::Busy;
    GoalMap written;
    StoreResult add(const std::vector<DayRow>&, const std::vector<SavedDocument>&) override { return answer; }
    std::vector<DayRow> days() override { return {}; }
    StoreResult setGoal(const GoalChange& change) override
    {
        if (answer == StoreResult::Written) written[change.since] = change.goal;
        return answer;
    }
    std::vector<GoalChange> goals() override
    {
        std::vector<GoalChange> all;
        for (const auto& [since, goal] : written) all.push_back({since, goal});
        return all;
    }
    std::optional<fs::path> takeSetAside() override { return std::nullopt; }
};

TEST(GoalRecord, aGoalTheStoreRefuses_holdsAtOnce_andIsWrittenLater)
{
    FixedClock clock;
    RefusingStore store;
    WritingRecord record(store, clock);
    // The refused goal reads back at once and survives reload; once the store answers Written,
    // kFlushSeconds ticks write it under today.
    record.setGoal(1200);
    EXPECT_EQ(record.goal(), 1200);
    EXPECT_TRUE(store.written.empty());
    record.reload();  // reading the store again does not lose it
    EXPECT_EQ(record.goal(), 1200);
    store.answer = StoreResult::Written;
    for (int i = 0; i < WritingRecord::kFlushSeconds; ++i) record.tick(false);
    EXPECT_EQ(store.written, (GoalMap{{kSept1, 1200}}));
}

// The record in the running program.
class GoalInApp : public testing::Test {
protected:
    TestApp t;
    std::unique_ptr<SqliteDayStore> store;
    std::unique_ptr<WritingRecord> record;

    void open()
    {
        // The app is detached and the old record destroyed before the store it refers to is
        // replaced, so neither is left pointing at a destroyed object.
        t.app->record = nullptr;
        record.reset();
        store = std::make_unique<SqliteDayStore>(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
        record = std::make_unique<WritingRecord>(*store, t.clock);
        t.app->record = record.get();
    }
    // Members are destroyed in reverse order, record before t, so the app must let go of the
    // record first.
    void TearDown() override { t.app->record = nullptr; }
    MainView& view() { return t.view(); }
};

TEST_F(GoalInApp, settingAGoalToday_leavesYesterdaysStreak_andJudgesFromTodayOn)
{
    {
        // Scoped so yesterday's 300 characters are on disk and this store is closed before open()
        // makes the record's own.
        SqliteDayStore old(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
        old.add({{kSept1 - 1, {300, 0, 1, 1}}}, {});
    }
    open();
    t.start();
    view().setText("每日目标", utf8("2000"));
    view().userClick("记录设定按钮");
    // Yesterday's 300, written before any goal, still makes a streak of 1.
    EXPECT_EQ(view().text("记录连续"), utf8("今日 0字（目标 2000字）　当前连续 1天　最长连续 1天"));

    // The next day: yesterday did not reach the goal it had.
    t.clock.time.day = 2;
    // Recomputes from the store: the best stays 1 from Aug 31 while the current streak drops to 0.
    refreshRecordPage(*t.app);
    EXPECT_EQ(view().text("记录连续"), utf8("今日 0字（目标 2000字）　当前连续 0天　最长连续 1天"));
}

TEST_F(GoalInApp, aGoalInTheSettingsBeforeTheRecordKeptGoals_holdsFromTodayOn)
{
    t.writeSetting("写作记录", "每日目标", "2000");
    {
        SqliteDayStore old(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
        old.add({{kSept1 - 1, {300, 0, 1, 1}}}, {});
    }
    open();
    t.start();
    toggleRecordPage(*t.app);
    EXPECT_EQ(view().text("每日目标"), utf8("2000"));
    EXPECT_EQ(view().text("记录连续"), utf8("今日 0字（目标 2000字）　当前连续 1天　最长连续 1天"));
    // The goal from the settings is stored as starting today, not earlier, which is why yesterday
    // still counts.
    SqliteDayStore reader(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
    const std::vector<GoalChange> goals = reader.goals();
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals[0].since, kSept1);
    EXPECT_EQ(goals[0].goal, 2000);
}

} // namespace
} // namespace penlark::test
