#pragma once

#include "app/clock.h"

#include <string>

namespace penlark {

// A calendar day as a count of days since 1 January 1970, so that days subtract and compare
// as plain numbers (the record steps back a day, a week, a year).
using DayNumber = int;

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

DayNumber dayNumberOf(int year, int month, int day);
inline DayNumber dayNumberOf(const LocalDateTime& time) { return dayNumberOf(time.year, time.month, time.day); }
CivilDate civilDateOf(DayNumber day);
// 0 Monday .. 6 Sunday, the Chinese week.
int weekdayOf(DayNumber day);
// "2015-09-01", as the database and the exported file write a day.
std::string isoDate(DayNumber day);
// The day of an "YYYY-MM-DD" text; false when the text is no such date.
bool parseIsoDate(const std::string& text, DayNumber& day);

} // namespace penlark
