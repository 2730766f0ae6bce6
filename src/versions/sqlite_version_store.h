#pragma once

#include "versions/version_store.h"

#include <filesystem>
#include <optional>

struct sqlite3;

namespace penlark {

// The versions as an SQLite database in write-ahead-log mode beside the record of days, each
// version compressed with zlib on its own, so that any one can be read or dropped alone.
//
// A file that is no database, one SQLite's own check finds damaged, one of a newer, unknown
// layout, or a link in the file's place is renamed to "<name>.damaged-<date>-<time>.sqlite"
// beside it (a link is moved, never what it points to) and a new one is made. A lock held by
// another copy or another program is waited on briefly, then the write is refused for now;
// a held lock is no damage.
class SqliteVersionStore final : public VersionStore {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "chapter-versions.sqlite";

    SqliteVersionStore(std::filesystem::path path, const Clock& clock);
    ~SqliteVersionStore() override;
    SqliteVersionStore(const SqliteVersionStore&) = delete;
    SqliteVersionStore& operator=(const SqliteVersionStore&) = delete;

    KeepResult keep(const ChapterKey& chapter, const VersionToKeep& version, LocalSeconds now) override;
    std::vector<VersionInfo> versions(const ChapterKey& chapter) override;
    std::optional<std::string> bytesOf(std::int64_t id) override;
    KeepResult moveChapter(const ChapterKey& from, const ChapterKey& to) override;
    std::optional<std::filesystem::path> takeSetAside() override;

    const std::filesystem::path& path() const { return path_; }

private:
    // NotOurs: a link in the file's place, or a later version's layout; set aside unchecked.
    enum class Outcome { Ok, Unchanged, Busy, Damaged, NotOurs, Unavailable };

    Outcome open();
    void close();
    Outcome prepareSchema();
    Outcome write(const ChapterKey& chapter, const VersionToKeep& version, const std::string& compressed,
                  std::uint32_t checksum, LocalSeconds now);
    Outcome move(const ChapterKey& from, const ChapterKey& to);
    // Opens the file again when it is closed or was removed meanwhile.
    Outcome ready();
    void setAsideAndRebuild();
    static KeepResult resultOf(Outcome outcome);

    std::filesystem::path path_;
    const Clock& clock_;
    sqlite3* db_ = nullptr;
    std::optional<std::filesystem::path> setAside_;
    LocalSeconds thinnedDay_ = -1;  // the day every chapter was last thinned, by this copy
};

} // namespace penlark
