/*
 * Turns the per-day totals and the goal's changes into what the record page and its export show.
 * goalOn and dayMetGoal decide, day by day, which goal applies and whether it was reached.
 * summarize uses them for the totals, the two streaks, the heat map's shades and the thirty bars,
 * all measured from the `today` it is given. chineseCount shortens large counts to 万 and 亿, and
 * recordCsv writes one row per stored day.
 */
#include "history/record_summary.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace penlark {

namespace {

// A day missing from the map counts as 0 characters, so gaps in the record read as days with
// nothing written.
std::int64_t charactersOn(const DayMap& days, DayNumber day)
{
    const auto found = days.find(day);
    return found == days.end() ? 0 : found->second.characters;
}

// 0 nothing, then four shades: against the goal when there is one, else against the best day.
int heatLevel(std::int64_t characters, std::int64_t scale)
{
    if (characters <= 0) return 0;
    if (scale <= 0) return 4;
    // Rounds 4 * characters / scale up, so any writing gets at least the first shade. With a scale
    // of 1000, 1 character gives (4 + 999) / 1000 = 1, 300 gives 2, and 1000 or more is clamped to
    // 4.
    const std::int64_t quarter = (characters * 4 + scale - 1) / scale;
    return static_cast<int>(std::clamp<std::int64_t>(quarter, 1, 4));
}

} // namespace

std::int64_t goalOn(const GoalMap& goals, DayNumber day)
{
    // upper_bound finds the first change after `day`, and the one before it is the last on or
    // before. With changes on day 10 (500) and day 20 (800), day 15 gives 500, day 20 gives 800
    // and day 5 gives 0.
    auto after = goals.upper_bound(day);
    return after == goals.begin() ? 0 : std::prev(after)->second;
}

bool dayMetGoal(std::int64_t characters, std::int64_t goal) { return goal > 0 ? characters >= goal : characters > 0; }

RecordSummary summarize(const DayMap& days, DayNumber today, const GoalMap& goals)
{
    RecordSummary summary;
    summary.today = today;
    summary.goal = goalOn(goals, today);
    const auto met = [&](DayNumber day, std::int64_t characters) {
        return dayMetGoal(characters, goalOn(goals, day));
    };
    summary.todayCharacters = charactersOn(days, today);

    // Totals.
    const DayNumber monday = today - weekdayOf(today);
    const DayNumber firstOfMonth = today - (civilDateOf(today).day - 1);
    for (const auto& [day, totals] : days) {
        summary.all += totals.characters;
        if (day >= monday && day <= today) summary.week += totals.characters;
        if (day >= firstOfMonth && day <= today) summary.month += totals.characters;
    }

    // Streaks: the best run anywhere, and the run that reaches today (or yesterday while
    // today is still open).
    int run = 0;
    DayNumber previous = 0;
    for (const auto& [day, totals] : days) {
        if (day > today) break;
        if (!met(day, totals.characters)) {
            run = 0;
            continue;
        }
        // A run goes on only when this met day directly follows the previous met day. A day
        // missing from the map between them fails the test and restarts the run at 1.
        run = run > 0 && day == previous + 1 ? run + 1 : 1;
        previous = day;
        summary.bestStreak = std::max(summary.bestStreak, run);
    }
    // An unmet today does not break the streak yet, so counting then begins at yesterday. The walk
    // back stops at the first day that is unmet or unrecorded.
    DayNumber day = met(today, summary.todayCharacters) ? today : today - 1;
    while (met(day, charactersOn(days, day))) {
        ++summary.currentStreak;
        --day;
    }

    // The heat map: the last twelve months, whole weeks, today in the last column; a day's
    // shade is against its own goal, or the best day where it had none.
    const DayNumber firstShown = today - 364;
    // The grid holds 53 columns of 7 days and ends with this week's column. If today is two days
    // into its week, heatFirstDay is today - 366, the first two cells fall before today - 364, and
    // the cells after today stay -1.
    summary.heatFirstDay = monday - (RecordSummary::kWeeks - 1) * 7;
    std::int64_t best = 0;
    for (auto it = days.lower_bound(firstShown); it != days.end() && it->first <= today; ++it) {
        best = std::max(best, it->second.characters);
    }
    summary.heatLevels.assign(RecordSummary::kWeeks * 7, -1);
    for (int cell = 0; cell < RecordSummary::kWeeks * 7; ++cell) {
        const DayNumber shown = summary.heatFirstDay + cell;
        if (shown < firstShown || shown > today) continue;
        const std::int64_t goal = goalOn(goals, shown);
        summary.heatLevels[static_cast<std::size_t>(cell)] = heatLevel(charactersOn(days, shown), goal > 0 ? goal : best);
    }

    // The bars of the last thirty days, against today's goal line.
    summary.barMax = summary.goal;
    for (int back = RecordSummary::kBarDays - 1; back >= 0; --back) {
        const DayNumber day = today - back;
        const std::int64_t characters = charactersOn(days, day);
        summary.bars.push_back(characters);
        // A bar is marked only on a day that had a goal and reached it. A day with no goal stays
        // false even when something was written.
        summary.barsMetGoal.push_back(goalOn(goals, day) > 0 && met(day, characters));
        summary.barMax = std::max(summary.barMax, characters);
    }
    return summary;
}

GbText chineseCount(std::int64_t value)
{
    const auto scaled = [](std::int64_t number, std::int64_t unit, const char* name) {
        // One decimal, rounded down so that 19999 never reads as 2万; ".0" is left out.
        const std::int64_t tenths = number * 10 / unit;
        char buffer[48];
        if (tenths % 10 == 0) {
            std::snprintf(buffer, sizeof buffer, "%lld%s", static_cast<long long>(tenths / 10), name);
        } else {
            std::snprintf(buffer, sizeof buffer, "%lld.%lld%s", static_cast<long long>(tenths / 10),
                          static_cast<long long>(tenths % 10), name);
        }
        return GbText::fromUtf8(buffer);
    };
    if (value < 0) return "-"_gb + chineseCount(-value);
    if (value >= 100000000) return scaled(value, 100000000, "亿");
    if (value >= 10000) return scaled(value, 10000, "万");
    return textFromInt(value);
}

std::string recordCsv(const DayMap& days, const GoalMap& goals)
{
    std::string csv = "\xEF\xBB\xBF日期,字数,写作分钟,开始书写次数,保存次数,达到目标\r\n";
    for (const auto& [day, totals] : days) {
        char row[160];
        // Minutes are whole minutes rounded down, so 119 seconds are written as 1.
        std::snprintf(row, sizeof row, "%s,%lld,%lld,%lld,%lld,", isoDate(day).c_str(),
                      static_cast<long long>(totals.characters), static_cast<long long>(totals.seconds / 60),
                      static_cast<long long>(totals.sessionsBegun), static_cast<long long>(totals.sessionsSaved));
        csv += row;
        const std::int64_t goal = goalOn(goals, day);
        csv += goal > 0 ? (totals.characters >= goal ? "是" : "否") : "";
        csv += "\r\n";
    }
    return csv;
}

} // namespace penlark
