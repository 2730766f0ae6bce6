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
// A file that is no database, a damaged one or one of a newer, unknown layout is renamed to
// "<name>.damaged-<date>-<time>.sqlite" beside it and a new one is made. A lock held by
// another copy is waited on briefly; when it never goes, the write is tried again later, and
// after a minute of that the file is treated as damaged.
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
    enum class Outcome { Ok, Busy, Damaged, Unavailable };

    Outcome open();
    void close();
    Outcome prepareSchema();
    Outcome write(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents);
    void setAsideAndRebuild();

    std::filesystem::path path_;
    const Clock& clock_;
    sqlite3* db_ = nullptr;
    int busyWrites_ = 0;
    std::optional<std::filesystem::path> setAside_;
};

} // namespace penlark
