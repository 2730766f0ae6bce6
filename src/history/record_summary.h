#pragma once

#include "history/day_store.h"
#include "text/gb_text.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace penlark {

using DayMap = std::map<DayNumber, DayTotals>;
// The goal's changes: from each day on, that many characters a day.
using GoalMap = std::map<DayNumber, std::int64_t>;

// The goal in force on `day`: the last change on or before it; 0 (none) before the first.
std::int64_t goalOn(const GoalMap& goals, DayNumber day);

// What the record page shows, worked out from the days; the platform only paints it.
struct RecordSummary {
    static constexpr int kWeeks = 53;  // twelve months of weeks, Monday to Sunday down a column
    static constexpr int kBarDays = 30;

    DayNumber today = 0;
    std::int64_t goal = 0;  // today's, characters a day; 0: no goal
    DayNumber heatFirstDay = 0;  // the Monday of the first column
    std::vector<int> heatLevels;  // kWeeks * 7, column by column: -1 outside the year, 0 nothing .. 4 most
    std::vector<std::int64_t> bars;  // kBarDays, oldest first, the last one today
    std::vector<bool> barsMetGoal;  // each bar's day reached the goal it had (a day with none: false)
    std::int64_t barMax = 0;  // the larger of the highest bar and the goal
    int currentStreak = 0;
    int bestStreak = 0;
    std::int64_t week = 0;
    std::int64_t month = 0;
    std::int64_t all = 0;
    std::int64_t todayCharacters = 0;
};

// A day counts toward a streak when it reached the goal in force that day (exactly the goal is
// enough), or, with no goal that day, when anything was written. Setting a goal never judges
// the days before it. Today not yet met leaves the streak standing until the day is over.
bool dayMetGoal(std::int64_t characters, std::int64_t goal);
RecordSummary summarize(const DayMap& days, DayNumber today, const GoalMap& goals);

// Counts the Chinese way: up to 9999 as they are, then in 万 (and 亿) with one decimal
// where it matters: 12345 is "1.2万", 20000 is "2万".
GbText chineseCount(std::int64_t value);

// One row a day, oldest first, as UTF-8 with a byte-order mark so that spreadsheets on every
// system read the Chinese header; whether the day met its own goal, empty on a day with none.
std::string recordCsv(const DayMap& days, const GoalMap& goals);

} // namespace penlark
