#pragma once

#include "history/civil_day.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace penlark {

// What one day holds, or what is to be added to it.
struct DayTotals {
    std::int64_t characters = 0;  // a delta may be negative; a stored day never is
    std::int64_t seconds = 0;
    std::int64_t sessionsBegun = 0;
    std::int64_t sessionsSaved = 0;

    bool empty() const { return characters == 0 && seconds == 0 && sessionsBegun == 0 && sessionsSaved == 0; }
    DayTotals& operator+=(const DayTotals& other)
    {
        characters += other.characters;
        seconds += other.seconds;
        sessionsBegun += other.sessionsBegun;
        sessionsSaved += other.sessionsSaved;
        return *this;
    }
};

struct DayRow {
    DayNumber day = 0;
    DayTotals totals;
};

struct SavedDocument {
    DayNumber day = 0;
    std::string title;  // code page 936 bytes, as the title box held them
    std::int64_t bytes = 0;
};

// A daily goal and the first day it holds for; it holds until the next change. Days before the
// first change had no goal.
struct GoalChange {
    DayNumber since = 0;
    std::int64_t goal = 0;  // characters a day; 0: no goal from that day on
};

enum class StoreResult {
    Written,
    Busy,         // another copy holds the lock; try again later, nothing lost
    Unavailable,  // cannot be written now (a folder that cannot be written, a full disk)
};

// The durable record of days. Adding is additive, so two running copies each add their own
// share and neither overwrites the other. A damaged store sets itself aside and starts anew;
// `takeSetAside` then names the old file, once.
class DayStore {
public:
    virtual ~DayStore() = default;
    // Adds the deltas to their days (a day's characters never fall below 0) and appends the
    // documents, all or nothing.
    virtual StoreResult add(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents) = 0;
    // Every stored day, oldest first.
    virtual std::vector<DayRow> days() = 0;
    // Keeps the goal from `change.since` on; a second change on the same day replaces the first.
    virtual StoreResult setGoal(const GoalChange& change) = 0;
    // Every change of the goal, oldest first.
    virtual std::vector<GoalChange> goals() = 0;
    virtual std::optional<std::filesystem::path> takeSetAside() = 0;
};

} // namespace penlark
