/*
 * Counts the writing in memory and passes it to a DayStore in batches. creditGain moves into
 * pending_ only the part of the day's gain not yet credited. tick counts seconds, follows a change
 * of date and flushes every kFlushSeconds ticks. Whatever the store does not take stays pending.
 * stored_ holds what was read plus what was written since, and days() and today() add the pending
 * and uncredited counts on top.
 */
#include "history/writing_record.h"

#include <algorithm>
#include <utility>

namespace penlark {

WritingRecord::WritingRecord(DayStore& store, const Clock& clock) : store_(store), clock_(clock)
{
    day_ = todayNumber();
    readStore();
}

WritingRecord::~WritingRecord()
{
    if (inSession_) creditGain();
    flush();
}

void WritingRecord::reload()
{
    flush();
    readStore();
}

void WritingRecord::readStore()
{
    stored_.clear();
    for (const DayRow& row : store_.days()) stored_[row.day] += row.totals;
    goals_.clear();
    for (const GoalChange& change : store_.goals()) goals_[change.since] = change.goal;
    // A goal not yet written is laid over what the store returned, so a reload does not lose it.
    if (pendingGoal_) goals_[pendingGoal_->since] = pendingGoal_->goal;
    if (auto old = store_.takeSetAside()) setAside_ = std::move(old);
}

void WritingRecord::beginSession(std::size_t textBytes)
{
    // Cleared first so that startDay's creditGain moves nothing before the new baseline is set.
    inSession_ = false;
    startDay(todayNumber());
    inSession_ = true;
    lastLength_ = static_cast<std::int64_t>(textBytes);
    dayStartLength_ = lastLength_;
    ++pending_[day_].sessionsBegun;
}

void WritingRecord::endSession()
{
    creditGain();
    inSession_ = false;
    flush();
}

std::int64_t WritingRecord::gainCharacters() const
{
    // Takes half the growth in bytes since the day's start, never below zero: going from 1000 to
    // 1600 bytes gives 300. Outside a session it returns the credited amount, so creditGain has
    // nothing to move.
    return inSession_ ? std::max<std::int64_t>(lastLength_ - dayStartLength_, 0) / 2 : creditedChars_;
}

void WritingRecord::creditGain()
{
    const std::int64_t characters = gainCharacters();
    if (characters == creditedChars_) return;
    // The change may be negative. With 300 credited and the text shrunk to 1200 bytes, the gain is
    // 100, so -200 goes to pending_.
    pending_[day_].characters += characters - creditedChars_;
    creditedChars_ = characters;
}

void WritingRecord::startDay(DayNumber day)
{
    creditGain();
    day_ = day;
    // The new day's gain is counted from the length at the change of date.
    dayStartLength_ = lastLength_;
    creditedChars_ = 0;
}

bool WritingRecord::tick(bool writing)
{
    // The session's gain so far stays with the day it was made on, whichever way the date moved.
    const DayNumber today = todayNumber();
    if (today != day_) startDay(today);
    if (writing) ++pending_[day_].seconds;
    if (++ticksSinceFlush_ < kFlushSeconds) return false;
    return flush();
}

void WritingRecord::documentSaved(std::string title, std::int64_t bytes)
{
    const DayNumber today = todayNumber();
    ++pending_[today].sessionsSaved;
    pendingDocuments_.push_back({today, std::move(title), bytes});
}

void WritingRecord::setGoal(std::int64_t goal)
{
    if (goal == this->goal()) return;
    const DayNumber today = todayNumber();
    goals_[today] = goal;
    pendingGoal_ = GoalChange{today, goal};
    flush();
}

bool WritingRecord::flush()
{
    ticksSinceFlush_ = 0;
    creditGain();
    bool wrote = false;
    if (pendingGoal_ && store_.setGoal(*pendingGoal_) == StoreResult::Written) {
        pendingGoal_.reset();
        wrote = true;
    }
    std::vector<DayRow> rows;
    for (const auto& [day, totals] : pending_) {
        if (!totals.empty()) rows.push_back({day, totals});
    }
    if (rows.empty() && pendingDocuments_.empty()) return wrote;
    // On any result but Written, the rows and documents stay pending and are sent again, with any
    // new counts added, at the next flush.
    if (store_.add(rows, pendingDocuments_) != StoreResult::Written) return wrote;
    pending_.clear();
    pendingDocuments_.clear();
    if (auto old = store_.takeSetAside()) {
        // A new store holds only what was just written; show what it has, and give it today's
        // goal again at the next flush.
        setAside_ = std::move(old);
        pendingGoal_ = GoalChange{todayNumber(), goal()};
        readStore();
        return true;
    }
    for (const DayRow& row : rows) {
        DayTotals& totals = stored_[row.day];
        totals += row.totals;
        // Clamps as the store's upsert does, so stored_ keeps matching the file.
        totals.characters = std::max<std::int64_t>(totals.characters, 0);
    }
    return true;
}

DayMap WritingRecord::days() const
{
    DayMap all = stored_;
    for (const auto& [day, totals] : pending_) all[day] += totals;
    if (inSession_) all[day_].characters += gainCharacters() - creditedChars_;
    for (auto& [day, totals] : all) totals.characters = std::max<std::int64_t>(totals.characters, 0);
    return all;
}

DayTotals WritingRecord::today() const
{
    // Asked every second: only today's entries, not the whole record.
    const DayNumber today = todayNumber();
    DayTotals totals;
    if (const auto found = stored_.find(today); found != stored_.end()) totals += found->second;
    if (const auto found = pending_.find(today); found != pending_.end()) totals += found->second;
    // The session's gain is added only when the session's day is today. After midnight and before
    // the next tick, it belongs to the earlier day.
    if (inSession_ && day_ == today) totals.characters += gainCharacters() - creditedChars_;
    totals.characters = std::max<std::int64_t>(totals.characters, 0);
    return totals;
}

std::optional<std::filesystem::path> WritingRecord::takeSetAside()
{
    if (auto old = store_.takeSetAside()) setAside_ = std::move(old);
    return std::exchange(setAside_, std::nullopt);
}

} // namespace penlark
