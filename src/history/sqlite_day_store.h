#pragma once

#include "app/clock.h"
#include "history/day_store.h"
#include "history/record_schema.h"

#include <filesystem>
#include <optional>

struct sqlite3;

namespace penlark {

// The record as an SQLite database in write-ahead-log mode, so a second running copy reads
// and writes beside this one; every write is a short additive transaction.
//
// A file that is no database, one SQLite's own check finds damaged, one of a newer, unknown
// layout, or a link in the file's place is renamed to "<name>.damaged-<date>-<time>.sqlite"
// beside it (a link is moved, never what it points to) and a new one is made. A lock held by
// another copy or another program is waited on briefly; while it stays, the write is tried
// again later, for as long as it takes: a held lock is no damage.
class SqliteDayStore final : public DayStore {
public:
    static constexpr int kSchemaVersion = kRecordSchemaVersion;
    static constexpr const char* kFileName = "writing-record.sqlite";

    SqliteDayStore(std::filesystem::path path, const Clock& clock);
    ~SqliteDayStore() override;
    SqliteDayStore(const SqliteDayStore&) = delete;
    SqliteDayStore& operator=(const SqliteDayStore&) = delete;

    StoreResult add(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents) override;
    std::vector<DayRow> days() override;
    StoreResult setGoal(const GoalChange& change) override;
    std::vector<GoalChange> goals() override;
    std::optional<std::filesystem::path> takeSetAside() override;

    const std::filesystem::path& path() const { return path_; }

private:
    // NotOurs: a link in the file's place, or a later version's layout; set aside unchecked.
    enum class Outcome { Ok, Busy, Damaged, NotOurs, Unavailable };

    Outcome open();
    void close();
    Outcome prepareSchema();
    Outcome write(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents);
    void setAsideAndRebuild();

    std::filesystem::path path_;
    const Clock& clock_;
    sqlite3* db_ = nullptr;
    std::optional<std::filesystem::path> setAside_;
};

} // namespace penlark
