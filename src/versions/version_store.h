#pragma once

#include "app/clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace penlark {

// A moment of the local wall clock as seconds since 1970-01-01 00:00 of that clock, so that
// moments compare and subtract as plain numbers and a day is `seconds / 86400`.
using LocalSeconds = std::int64_t;
LocalSeconds localSecondsOf(const LocalDateTime& time);
LocalDateTime localDateTimeOf(LocalSeconds seconds);

// Which chapter a version belongs to: the book's folder and the file's name in it, both as the
// file system spells them.
struct ChapterKey {
    std::string folder;
    std::string name;

    static ChapterKey of(const std::filesystem::path& document);
    friend bool operator==(const ChapterKey&, const ChapterKey&) = default;
};

// A version to keep: the document's bytes as they were on disk, in its own encoding.
struct VersionToKeep {
    std::string bytes;
    LocalSeconds writtenAt = 0;    // when this version was saved
    std::int64_t characters = 0;   // by the live count's rule
};

struct VersionInfo {
    std::int64_t id = 0;
    LocalSeconds writtenAt = 0;
    LocalSeconds keptAt = 0;       // when a save replaced it
    std::int64_t characters = 0;
    std::int64_t bytes = 0;        // the document's size, before compression
};

enum class KeepResult {
    Kept,
    Unchanged,    // the newest kept version has these very bytes
    Busy,         // another copy holds the lock; nothing was written
    Unavailable,  // cannot be written now (a folder that cannot be written, a full disk)
};

// How long every version is kept; older ones thin to the last of each day.
constexpr int kKeepEveryVersionDays = 30;

// Of one chapter's versions, those to drop at `now`: for every day more than
// kKeepEveryVersionDays before today, all but the one written last that day.
std::vector<std::int64_t> versionsToThin(const std::vector<VersionInfo>& versions, LocalSeconds now);

// The saved versions of every chapter. A damaged store sets itself aside and starts anew;
// `takeSetAside` then names the old file, once.
class VersionStore {
public:
    virtual ~VersionStore() = default;
    // Keeps a version of the chapter and thins the chapter's older versions, all or nothing.
    virtual KeepResult keep(const ChapterKey& chapter, const VersionToKeep& version, LocalSeconds now) = 0;
    // The chapter's versions, newest first; empty when there are none or the store cannot be read.
    virtual std::vector<VersionInfo> versions(const ChapterKey& chapter) = 0;
    // A version's bytes; nothing when it is gone or cannot be read.
    virtual std::optional<std::string> bytesOf(std::int64_t id) = 0;
    // A chapter renamed or moved: its versions follow it (and join those of `to`, if any).
    virtual KeepResult moveChapter(const ChapterKey& from, const ChapterKey& to) = 0;
    virtual std::optional<std::filesystem::path> takeSetAside() = 0;
};

} // namespace penlark
