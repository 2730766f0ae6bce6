/*
 * Converts local date-times to and from LocalSeconds through day numbers, builds the ChapterKey of
 * a document path, and picks which old versions of one chapter to thin. Day numbers come from
 * floorDiv, so each moment falls on the day whose midnight precedes it.
 */
#include "versions/version_store.h"

#include "history/civil_day.h"

#include <map>
#include <system_error>

namespace penlark {

namespace {

constexpr LocalSeconds kSecondsPerDay = 86400;

// Rounds toward minus infinity, so moments before 1970 still fall on their own day.
LocalSeconds floorDiv(LocalSeconds value, LocalSeconds by) { return value / by - (value % by < 0 ? 1 : 0); }

} // namespace

LocalSeconds localSecondsOf(const LocalDateTime& time)
{
    return static_cast<LocalSeconds>(dayNumberOf(time)) * kSecondsPerDay + time.hour * 3600 + time.minute * 60 +
           time.second;
}

LocalDateTime localDateTimeOf(LocalSeconds seconds)
{
    // C++ division truncates toward zero, hence floorDiv: seconds −1 gives day −1, and within = −1
    // + 86400 = 86399, which is 23:59:59.
    const LocalSeconds day = floorDiv(seconds, kSecondsPerDay);
    const LocalSeconds within = seconds - day * kSecondsPerDay;
    const CivilDate date = civilDateOf(static_cast<DayNumber>(day));
    return {date.year,
            date.month,
            date.day,
            static_cast<int>(within / 3600),
            static_cast<int>(within / 60 % 60),
            static_cast<int>(within % 60)};
}

ChapterKey ChapterKey::of(const std::filesystem::path& document)
{
    std::error_code error;
    // When the absolute path cannot be formed, the path is used as given. lexically_normal then
    // folds "a/./b.txt" and "a/x/../b.txt" to "a/b.txt" without reading the disk.
    std::filesystem::path full = std::filesystem::absolute(document, error);
    if (error) full = document;
    full = full.lexically_normal();
    return {full.parent_path().native(), full.filename().native()};
}

std::vector<std::int64_t> versionsToThin(const std::vector<VersionInfo>& versions, LocalSeconds now)
{
    // A version whose day is at most 30 days before today is kept whatever else it shares a day
    // with: with today as day 100, day 70 is kept whole and day 69 is thinned.
    const LocalSeconds today = floorDiv(now, kSecondsPerDay);
    // Per old day, the version written last (the larger id among equal times).
    std::map<LocalSeconds, const VersionInfo*> lastOfDay;
    for (const VersionInfo& version : versions) {
        const LocalSeconds day = floorDiv(version.writtenAt, kSecondsPerDay);
        if (today - day <= kKeepEveryVersionDays) continue;
        const VersionInfo*& last = lastOfDay[day];
        if (last == nullptr || version.writtenAt > last->writtenAt ||
            (version.writtenAt == last->writtenAt && version.id > last->id)) {
            last = &version;
        }
    }
    std::vector<std::int64_t> drop;
    for (const VersionInfo& version : versions) {
        const LocalSeconds day = floorDiv(version.writtenAt, kSecondsPerDay);
        if (today - day <= kKeepEveryVersionDays) continue;
        // Every day reaching this line was filled in by the first loop, so the lookup adds
        // nothing.
        if (lastOfDay[day] != &version) drop.push_back(version.id);
    }
    return drop;
}

} // namespace penlark
