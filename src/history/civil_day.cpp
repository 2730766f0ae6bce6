/*
 * Converts between calendar dates and day counts from 1 January 1970 using integer arithmetic
 * alone, and writes and reads those days as YYYY-MM-DD.
 */
#include "history/civil_day.h"

#include <cstdio>

namespace penlark {

// Days from and to the proleptic Gregorian calendar, by eras of 400 years.
DayNumber dayNumberOf(int year, int month, int day)
{
    // Years are counted from March so a leap day falls last. For example, 1970-01-01 becomes day
    // 306 of year 1969 in era 4, and subtracting 719468 brings the total to 0.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilDateOf(DayNumber day)
{
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

int weekdayOf(DayNumber day)
{
    // 1 January 1970 was a Thursday.
    const int fromMonday = (day + 3) % 7;
    // The % operator keeps the sign, so negative days are brought up: day -4 gives -1, then 6, a
    // Sunday.
    return fromMonday < 0 ? fromMonday + 7 : fromMonday;
}

std::string isoDate(DayNumber day)
{
    const CivilDate date = civilDateOf(day);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

bool parseIsoDate(const std::string& text, DayNumber& day)
{
    int year = 0, month = 0, date = 0;
    char tail = 0;
    // A fourth conversion means text follows the date, so the text is rejected.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &date, &tail) != 3) return false;
    if (month < 1 || month > 12 || date < 1 || date > 31) return false;
    day = dayNumberOf(year, month, date);
    // A day too large for its month rolls over: 2015-02-30 lands on 2 March, and since 2 differs
    // from 30 the text is refused.
    return civilDateOf(day).day == date;
}

} // namespace penlark
