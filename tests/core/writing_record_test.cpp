/*
 * Checks WritingRecord, which turns editor length changes and one-second ticks into per-day totals
 * of characters, seconds and sessions, and summarize, which turns such totals into streaks, period
 * sums, bars and a heat map. Lengths reach the record as bytes of two-byte characters, so the
 * tests halve them when predicting character counts. MemoryStore plays the store: it accumulates
 * what is written and refuses on demand, while FixedClock sets the time the record reads. A
 * session begins with editorChanged(true, ...) and ends with editorChanged(false, ...), which
 * writes at once. In between, edits alone cause no write and ticks write every kFlushSeconds.
 */
#include "history/record_summary.h"
#include "history/writing_record.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

// Converts UTF-8 literals to GbText so expected text compares with the program's own strings.
GbText utf8(const char* text) { return GbText::fromUtf8(text); }

// A store in memory that counts how often it is written and can refuse.
class MemoryStore : public DayStore {
public:
    // This is what add and setGoal report. Any answer but Written leaves rows, documents and goals
    // untouched, though writes still counts the attempt.
    StoreResult answer = StoreResult::Written;
    int writes = 0;
    DayMap rows;
    std::vector<SavedDocument> documents;

    // Rows are added onto the day's existing totals, so two flushes of one day sum. The character
    // count is then clamped at zero.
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
    // A second change with the same since day replaces the first.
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
    // This store never has a set-aside file to report.
    std::optional<fs::path> takeSetAside() override { return std::nullopt; }
    GoalMap goalChanges;
};

// Tests that never set the clock read their totals under this day.
const DayNumber kSept1 = dayNumberOf(2015, 9, 1);

// Characters of code page 936 are two bytes: n characters typed is 2n bytes more.
constexpr std::size_t chars(std::size_t n) { return 2 * n; }

// clock and store are declared before record, so both exist when record is built from them.
class Record : public testing::Test {
protected:
    FixedClock clock;
    MemoryStore store;
    WritingRecord record{store, clock};

    // operator[] adds an empty row for a day never written, so a missing day reads as 0.
    std::int64_t storedCharacters(DayNumber day) { return store.rows[day].characters; }
    void ticks(int n, bool writing = true)
    {
        for (int i = 0; i < n; ++i) record.tick(writing);
    }
};

// The gain is the current length minus the session's starting length, halved and floored at zero,
// not the peak. From 200 bytes, 250 gives 25 though 260 was reached, 80 gives 0 and 300 gives 50.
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
    // Ending the session writes at once, and the length passed with false does not lower the 50
    // already counted.
    record.editorChanged(false, chars(12));  // the closing notice ends the session
    EXPECT_EQ(storedCharacters(kSept1), 50);
    EXPECT_EQ(store.rows[kSept1].sessionsBegun, 1);
}

TEST_F(Record, keystrokesNeverWrite_theTickWritesEveryFewSeconds_andTheSessionEndOnce)
{
    record.editorChanged(true, 0);
    for (std::size_t i = 1; i <= 1000; ++i) record.editorChanged(true, chars(i));
    EXPECT_EQ(store.writes, 0);
    // No write happens before kFlushSeconds ticks. The tick that reaches it writes the 1000
    // characters and that many seconds.
    ticks(WritingRecord::kFlushSeconds - 1);
    EXPECT_EQ(store.writes, 0);
    ticks(1);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(storedCharacters(kSept1), 1000);
    EXPECT_EQ(store.rows[kSept1].seconds, WritingRecord::kFlushSeconds);
    // Ticks with writing false add no seconds and, with nothing pending, cause no write.
    ticks(WritingRecord::kFlushSeconds, false);  // nothing new: nothing written
    EXPECT_EQ(store.writes, 1);
    record.editorChanged(true, chars(1003));
    record.editorChanged(false, 0);
    // The store ends at 1003, so the closing write carried only the 3 new characters, added onto
    // its 1000.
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
    // The new day's gain is measured from the length at the change of day, 600 bytes. Dropping to
    // 560 and rising to 700 credits the second day with 50 and leaves the first day's 300.
    record.editorChanged(true, chars(280));  // deleting after midnight takes nothing from yesterday
    record.editorChanged(true, chars(350));
    record.editorChanged(false, 0);
    EXPECT_EQ(storedCharacters(kSept1), 300);
    EXPECT_EQ(storedCharacters(kSept1 + 1), 50);
    EXPECT_EQ(store.rows[kSept1].seconds, 1);
    EXPECT_EQ(store.rows[kSept1 + 1].seconds, 1);
    // The session counts as begun only on the day it started.
    EXPECT_EQ(store.rows[kSept1].sessionsBegun, 1);
    EXPECT_EQ(store.rows[kSept1 + 1].sessionsBegun, 0);
}

// There are three ticks on the later day, three after the clock goes back and two after it
// returns: 8 seconds in all, whatever the clock reads.
TEST_F(Record, clockSetBack_timeIsCountedByTicks_andNothingIsCountedTwice)
{
    clock.time = {2015, 9, 2, 0, 0, 10};
    record.editorChanged(true, 0);
    record.editorChanged(true, chars(40));
    ticks(3);
    clock.time = {2015, 9, 1, 23, 59, 0};  // set back over midnight
    ticks(3);
    // Growth from 80 to 120 bytes while the clock reads the earlier day credits that day with 20.
    // Returning with no further edit adds nothing to the later day.
    record.editorChanged(true, chars(60));
    clock.time = {2015, 9, 2, 0, 1, 0};
    ticks(2);
    record.editorChanged(false, 0);
    EXPECT_EQ(storedCharacters(kSept1 + 1), 40);
    EXPECT_EQ(storedCharacters(kSept1), 20);
    EXPECT_EQ(store.rows[kSept1 + 1].seconds + store.rows[kSept1].seconds, 8);
    // Setting the clock back yields no negative seconds.
    EXPECT_GE(store.rows[kSept1].seconds, 0);
}

// A Busy store leaves the characters and the saved document pending. The next accepted flush
// writes each of them once.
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
    // The model keeps per-day expectations: each stretch of writing on one day adds half its
    // growth, floored at zero, and each tick adds one second.
    std::mt19937 random(20150901);
    for (int round = 0; round < 20; ++round) {
        FixedClock clock;
        clock.time = {2015, 9, 1, 22, 0, 0};
        MemoryStore store;
        WritingRecord record(store, clock);
        DayMap expected;
        DayNumber day = kSept1;
        for (int session = 0; session < 4; ++session) {
            // Lengths here are raw bytes below 400 at the start, so odd values make the halving
            // floor within each stretch.
            std::int64_t length = static_cast<std::int64_t>(random() % 400);
            record.editorChanged(true, static_cast<std::size_t>(length));
            ++expected[day].sessionsBegun;
            std::int64_t dayStart = length;
            for (int step = 0; step < 120; ++step) {
                // One action in 20 changes the day, one flushes, and the other 18 edit the length.
                const int action = static_cast<int>(random() % 20);
                if (action == 0) {
                    // Midnight, or the clock set back a day.
                    expected[day].characters += std::max<std::int64_t>(length - dayStart, 0) / 2;
                    // The day moves back with a chance of one in three, so days are revisited and
                    // their stretches must add up.
                    day += random() % 3 == 0 ? -1 : 1;
                    const CivilDate date = civilDateOf(day);
                    clock.time = {date.year, date.month, date.day, 0, 0, 0};
                    dayStart = length;
                    record.tick(true);
                    // The tick after the change counts on the new day.
                    ++expected[day].seconds;
                } else if (action == 1) {
                    // Half the flushes are refused, so pending totals must survive and be written
                    // later without loss or doubling.
                    store.answer = random() % 2 == 0 ? StoreResult::Written : StoreResult::Busy;
                    record.flush();
                } else {
                    // Each edit moves the length by -16 to +24 bytes, floored at zero.
                    length = std::max<std::int64_t>(0, length + static_cast<std::int64_t>(random() % 41) - 16);
                    record.editorChanged(true, static_cast<std::size_t>(length));
                }
            }
            expected[day].characters += std::max<std::int64_t>(length - dayStart, 0) / 2;
            // The closing write is accepted, so the store catches up at each session end.
            store.answer = StoreResult::Written;
            record.editorChanged(false, 0);
        }
        DayMap actual = record.days();
        // Days with empty totals are dropped from both sides, since reading a map entry creates
        // one.
        std::erase_if(actual, [](const auto& entry) { return entry.second.empty(); });
        std::erase_if(expected, [](const auto& entry) { return entry.second.empty(); });
        ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
        for (const auto& [d, totals] : expected) {
            EXPECT_EQ(actual[d].characters, totals.characters) << isoDate(d);
            EXPECT_EQ(actual[d].seconds, totals.seconds) << isoDate(d);
            EXPECT_EQ(actual[d].sessionsBegun, totals.sessionsBegun) << isoDate(d);
            // The store must match the in-memory counters, showing refused flushes were neither
            // lost nor repeated.
            EXPECT_EQ(store.rows[d].characters, totals.characters) << "stored " << isoDate(d);
        }
    }
}

// Streaks against a goal of 1000 on days counted back from today.
struct StreakCase {
    const char* name;
    std::vector<std::int64_t> fromToday;  // [0] today, [1] yesterday, ...
    std::int64_t goal;
    // current is the run ending today or, when today is short of the goal, yesterday. best is the
    // longest run anywhere.
    int current;
    int best;
};

class Streaks : public testing::TestWithParam<StreakCase> {};

TEST_P(Streaks, countDaysThatMetTheGoal)
{
    const StreakCase& c = GetParam();
    DayMap days;
    for (std::size_t back = 0; back < c.fromToday.size(); ++back) {
        // Index 0 lands on kSept1 and each later index one day further back.
        days[kSept1 - static_cast<int>(back)].characters = c.fromToday[back];
    }
    // One goal change a hundred days earlier covers every day in the cases.
    const RecordSummary summary = summarize(days, kSept1, {{kSept1 - 100, c.goal}});
    EXPECT_EQ(summary.currentStreak, c.current);
    EXPECT_EQ(summary.bestStreak, c.best);
}

// A day meets the goal at exactly the goal, and today below it keeps yesterday's run. With a goal
// of 0, any day with characters above zero counts.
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
    // The week sums Monday to today, 500 + 1000 + 250. The month leaves out the day before its
    // start, giving 1500. all also adds 4000 and 9, giving 5759.
    EXPECT_EQ(s.week, 1750);
    EXPECT_EQ(s.month, 1500);
    EXPECT_EQ(s.all, 5759);
    EXPECT_EQ(s.todayCharacters, 500);
    // The 30 bars end with today, so the day three back sits at index 26.
    ASSERT_EQ(s.bars.size(), 30u);
    EXPECT_EQ(s.bars.back(), 500);
    EXPECT_EQ(s.bars[26], 4000);
    EXPECT_EQ(s.barMax, 4000);
    // The heat map is 53 full weeks of seven cells starting on weekday 0, which is Monday, since a
    // Tuesday gives 1 below.
    ASSERT_EQ(s.heatLevels.size(), 53u * 7u);
    EXPECT_EQ(weekdayOf(s.heatFirstDay), 0);
    auto level = [&](DayNumber day) { return s.heatLevels[static_cast<std::size_t>(day - s.heatFirstDay)]; };
    // With a goal of 1000, days of 250, 500 and 1000 characters get levels 1, 2 and 4, and a day
    // without writing gets 0.
    EXPECT_EQ(level(today), 2);
    EXPECT_EQ(level(today - 1), 4);
    EXPECT_EQ(level(today - 2), 1);
    EXPECT_EQ(level(today - 5), 0);
    // Cells after today and the cell 365 days back both show -1.
    EXPECT_EQ(s.heatLevels.back(), -1);  // Sunday, still to come
    EXPECT_EQ(level(today - 365), -1);
}

TEST(RecordSummaryTest, chineseCounts)
{
    // Below 10000 the plain number is shown. Above it come units of 万 or 亿 with one decimal cut
    // rather than rounded (19999 gives 1.9万), and a zero decimal is dropped.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {9999, "9999"}, {10000, "1万"}, {12345, "1.2万"}, {19999, "1.9万"}, {205000, "20.5万"},
        {100000000, "1亿"}, {123456789, "1.2亿"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(chineseCount(value), utf8(text)) << value;
}

TEST(CivilDayTest, roundTripsAndWeekdays)
{
    // Stepping by 13 days, which shares no factor with 7, lands on every weekday across about
    // three decades.
    for (DayNumber day = dayNumberOf(1999, 12, 25); day < dayNumberOf(2030, 1, 10); day += 13) {
        const CivilDate date = civilDateOf(day);
        EXPECT_EQ(dayNumberOf(date.year, date.month, date.day), day);
        DayNumber parsed = 0;
        ASSERT_TRUE(parseIsoDate(isoDate(day), parsed));
        EXPECT_EQ(parsed, day);
    }
    // Tuesday gives 1, so weekdays count from Monday as 0.
    EXPECT_EQ(weekdayOf(dayNumberOf(2015, 9, 1)), 1);  // a Tuesday
    DayNumber ignored = 0;
    // A day that does not exist and plain text both fail to parse.
    EXPECT_FALSE(parseIsoDate("2015-02-30", ignored));
    EXPECT_FALSE(parseIsoDate("yesterday", ignored));
}

} // namespace
} // namespace penlark::test
