#pragma once

#include "app/clock.h"
#include "history/day_store.h"
#include "history/record_summary.h"
#include "text/gb_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace penlark {

// The platform side of the record: the charts that paint a summary.
class RecordDisplay {
public:
    virtual ~RecordDisplay() = default;
    // The numbers changed: repaint what shows them.
    virtual void recordChanged() = 0;
    // A short line shown without interrupting (the goal reached), in focus mode's corner too.
    virtual void quietNotice(const GbText& text) = 0;
};

// Counts what is written, day by day, in memory on every change of the editor, and hands it
// to the store every few seconds and when a session ends, so typing never waits on a disk.
//
// A session's gain is the growth of the editor's length since the session began; deleting
// takes from it, never below zero. The gain is split by day: what was written before
// midnight stays with that day, and the new day counts from the length at midnight. Time is counted by ticks, never by subtracting clock
// readings, so a clock set back neither removes time nor counts it twice.
class WritingRecord {
public:
    static constexpr int kFlushSeconds = 5;

    WritingRecord(DayStore& store, const Clock& clock);
    ~WritingRecord();
    WritingRecord(const WritingRecord&) = delete;
    WritingRecord& operator=(const WritingRecord&) = delete;

    // Every change of the editor's text, with its length in bytes (a character of code page
    // 936 is two). O(1): only counters move. `writing` is whether a session is in progress;
    // the first change of a session starts it, the first change outside one ends it.
    void editorChanged(bool writing, std::size_t textBytes)
    {
        if (!writing) {
            if (inSession_) endSession();
            return;
        }
        if (!inSession_) {
            beginSession(textBytes);
            return;
        }
        lastLength_ = static_cast<std::int64_t>(textBytes);
    }
    // Once a second: a second written while `writing`, the day's change, and every few
    // seconds the flush. Returns whether something reached the store.
    bool tick(bool writing);
    void documentSaved(std::string title, std::int64_t bytes);
    // Hands everything counted so far to the store; what it cannot take now stays for later.
    bool flush();
    // Flushes, then reads the store again: what a second running copy wrote shows too.
    void reload();

    // What the record holds now, counted but not yet stored included.
    DayMap days() const;
    DayTotals today() const;
    DayNumber todayNumber() const { return dayNumberOf(clock_.now()); }
    RecordSummary summary() const { return summarize(days(), todayNumber(), goals_); }
    // The daily goal in force today, in characters; 0 is none.
    std::int64_t goal() const { return goalOn(goals_, todayNumber()); }
    // Every change of the goal, as the store has it and with one not yet stored.
    const GoalMap& goals() const { return goals_; }
    // A new goal from today on; the days before keep the goal they had.
    void setGoal(std::int64_t goal);
    bool inSession() const { return inSession_; }
    // The store's old file, set aside because it was damaged; given once.
    std::optional<std::filesystem::path> takeSetAside();

    DayNumber goalNotedDay = -1;
    bool settingsLoaded = false;
    RecordDisplay* display = nullptr;

private:
    void beginSession(std::size_t textBytes);
    void endSession();
    // Moves what the session gained on its current day and has not yet counted into `pending_`.
    void creditGain();
    void startDay(DayNumber day);
    void readStore();
    std::int64_t gainCharacters() const;

    DayStore& store_;
    const Clock& clock_;
    DayMap stored_;   // as the store had it at the last flush
    DayMap pending_;  // counted, not yet stored
    std::vector<SavedDocument> pendingDocuments_;
    GoalMap goals_;
    std::optional<GoalChange> pendingGoal_;  // set, not yet stored
    std::optional<std::filesystem::path> setAside_;

    bool inSession_ = false;
    std::int64_t lastLength_ = 0;
    std::int64_t dayStartLength_ = 0;  // the editor's length when the session or its day began
    std::int64_t creditedChars_ = 0;   // of the day's gain, already in `pending_`
    DayNumber day_ = 0;
    int ticksSinceFlush_ = 0;
};

} // namespace penlark
