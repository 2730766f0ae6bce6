/*
 * Keeps the writing record in one SQLite file and keeps that file usable. Each public call opens
 * the connection when it is closed. Any open or schema outcome but Ok leaves db_ null, so the next
 * call tries again. Failures that mustSetAside confirms move the file aside through
 * setAsideAndRebuild, which stores the new path in setAside_ until takeSetAside hands it over.
 * Writes add to rows rather than replace them, so two copies writing the same file each add their
 * own counts.
 */
#include "history/sqlite_day_store.h"

#include "history/record_schema.h"
#include "history/sqlite_file.h"

#include <string>
#include <system_error>
#include <utility>

namespace penlark {

namespace {

// Long enough for the other copy's few-row transaction, short enough not to be felt.
constexpr int kBusyMilliseconds = 250;

} // namespace

SqliteDayStore::SqliteDayStore(std::filesystem::path path, const Clock& clock) : path_(std::move(path)), clock_(clock)
{
    // A file that is damaged, of a later layout or a link is set aside at once, so the first read
    // already sees a new empty file.
    Outcome outcome = open();
    if (mustSetAside(outcome, path_)) setAsideAndRebuild();
}

SqliteDayStore::~SqliteDayStore() { close(); }

void SqliteDayStore::close()
{
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteDayStore::Outcome SqliteDayStore::open()
{
    close();
    switch (openOwnDatabase(path_, db_, kBusyMilliseconds)) {
    case OpenResult::Opened: return prepareSchema();
    case OpenResult::Link: return Outcome::NotOurs;
    case OpenResult::Failed: break;
    }
    return Outcome::Unavailable;
}

SqliteDayStore::Outcome SqliteDayStore::prepareSchema()
{
    const Outcome outcome = prepareOwnSchema<Outcome>(db_, kSchemaVersion, upgradeRecordSchema);
    // Leaving the handle closed on failure makes the next add, days, setGoal or goals call open
    // and check the file again.
    if (outcome != Outcome::Ok) close();
    return outcome;
}

void SqliteDayStore::setAsideAndRebuild()
{
    close();
    if (std::optional<std::filesystem::path> aside = setDatabaseAside(path_, clock_.now())) setAside_ = std::move(aside);
    open();
}

SqliteDayStore::Outcome SqliteDayStore::write(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents)
{
    if (db_ == nullptr) {
        if (const Outcome opened = open(); opened != Outcome::Ok) return opened;
    }
    // Every failure rolls back first and then maps the code: damage-like codes become Damaged, a
    // held lock becomes Busy, and anything else becomes Unavailable.
    auto fail = [this](int code) {
        exec(db_, "ROLLBACK");
        return looksDamaged(code) ? Outcome::Damaged : isBusy(code) ? Outcome::Busy : Outcome::Unavailable;
    };
    // IMMEDIATE takes the write lock at the start. A lock held elsewhere therefore shows here,
    // after the busy timeout, and not halfway through the rows.
    int code = exec(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return fail(code);
    {
        // Characters arrive as a change and may be negative; max(..., 0) keeps the stored count
        // from going below zero. A stored 100 with a change of -150 becomes 0, and a new day's -20
        // is stored as 0.
        Statement upsert(db_,
                         "INSERT INTO days(day, characters, seconds, sessions_begun, sessions_saved)"
                         " VALUES(?1, max(?2, 0), ?3, ?4, ?5)"
                         " ON CONFLICT(day) DO UPDATE SET"
                         " characters = max(characters + ?2, 0), seconds = seconds + ?3,"
                         " sessions_begun = sessions_begun + ?4, sessions_saved = sessions_saved + ?5");
        if (upsert.code != SQLITE_OK) return fail(upsert.code);
        for (const DayRow& row : days) {
            const std::string day = isoDate(row.day);
            // SQLITE_TRANSIENT makes SQLite copy the date text, because `day` no longer holds it
            // after this iteration.
            sqlite3_bind_text(upsert.statement, 1, day.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(upsert.statement, 2, row.totals.characters);
            sqlite3_bind_int64(upsert.statement, 3, row.totals.seconds);
            sqlite3_bind_int64(upsert.statement, 4, row.totals.sessionsBegun);
            sqlite3_bind_int64(upsert.statement, 5, row.totals.sessionsSaved);
            code = sqlite3_step(upsert.statement);
            if (code != SQLITE_DONE) return fail(code);
            sqlite3_reset(upsert.statement);
        }
        Statement insert(db_, "INSERT INTO documents(day, title, bytes) VALUES(?1, ?2, ?3)");
        if (insert.code != SQLITE_OK) return fail(insert.code);
        for (const SavedDocument& document : documents) {
            const std::string day = isoDate(document.day);
            sqlite3_bind_text(insert.statement, 1, day.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert.statement, 2, document.title.data(), static_cast<int>(document.title.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert.statement, 3, document.bytes);
            code = sqlite3_step(insert.statement);
            if (code != SQLITE_DONE) return fail(code);
            sqlite3_reset(insert.statement);
        }
    }
    // The braces close before this line, so both statements are finalized before COMMIT.
    code = exec(db_, "COMMIT");
    if (code != SQLITE_OK) return fail(code);
    return Outcome::Ok;
}

StoreResult SqliteDayStore::add(const std::vector<DayRow>& days, const std::vector<SavedDocument>& documents)
{
    // A file removed while the program runs: start a new one where it was.
    if (db_ != nullptr && !std::filesystem::exists(path_)) open();
    // A lock held by another copy or another program, however long, is no damage: the counts
    // wait in memory and are tried again.
    Outcome outcome = write(days, documents);
    // There is at most one set-aside and one retry. If the rebuilt file also fails, the outcome
    // below is returned.
    if (mustSetAside(outcome, path_)) {
        setAsideAndRebuild();
        outcome = write(days, documents);
    }
    switch (outcome) {
    case Outcome::Ok: return StoreResult::Written;
    case Outcome::Busy: return StoreResult::Busy;
    // Damage that integrityFails did not confirm was already turned into Unavailable by
    // mustSetAside. What remains is reported as Unavailable, so WritingRecord keeps its counts
    // pending.
    case Outcome::Damaged:
    case Outcome::NotOurs:
    case Outcome::Unavailable: return StoreResult::Unavailable;
    }
    return StoreResult::Unavailable;
}

std::vector<DayRow> SqliteDayStore::days()
{
    std::vector<DayRow> rows;
    // At most two passes are made; the second runs only on a new file, after confirmed damage was
    // set aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (db_ == nullptr && open() != Outcome::Ok) return rows;
        Statement query(db_,
                        "SELECT day, characters, seconds, sessions_begun, sessions_saved FROM days ORDER BY day");
        int code = query.code;
        if (code == SQLITE_OK) {
            while ((code = sqlite3_step(query.statement)) == SQLITE_ROW) {
                DayRow row;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 0));
                // A row whose day does not parse as a date is skipped and is not treated as
                // damage.
                if (text == nullptr || !parseIsoDate(text, row.day)) continue;
                row.totals = {sqlite3_column_int64(query.statement, 1), sqlite3_column_int64(query.statement, 2),
                              sqlite3_column_int64(query.statement, 3), sqlite3_column_int64(query.statement, 4)};
                rows.push_back(row);
            }
        }
        if (code == SQLITE_DONE) return rows;
        rows.clear();
        // Any other failure, or damage the integrity check does not confirm, gives an empty list
        // and sets no file aside.
        if (!looksDamaged(code) || !integrityFails(path_)) return rows;
        setAsideAndRebuild();
    }
    return rows;
}

StoreResult SqliteDayStore::setGoal(const GoalChange& change)
{
    if (db_ == nullptr) {
        if (const Outcome opened = open(); opened != Outcome::Ok) {
            return opened == Outcome::Busy ? StoreResult::Busy : StoreResult::Unavailable;
        }
    }
    // This is one statement outside any explicit transaction, so SQLite commits it on its own. A
    // second goal set on the same day replaces the first.
    Statement upsert(db_, "INSERT INTO goals(since, goal) VALUES(?1, ?2) ON CONFLICT(since) DO UPDATE SET goal = ?2");
    int code = upsert.code;
    if (code == SQLITE_OK) {
        const std::string since = isoDate(change.since);
        sqlite3_bind_text(upsert.statement, 1, since.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert.statement, 2, change.goal);
        code = sqlite3_step(upsert.statement);
    }
    if (code == SQLITE_DONE) return StoreResult::Written;
    return isBusy(code) ? StoreResult::Busy : StoreResult::Unavailable;
}

std::vector<GoalChange> SqliteDayStore::goals()
{
    std::vector<GoalChange> changes;
    if (db_ == nullptr && open() != Outcome::Ok) return changes;
    Statement query(db_, "SELECT since, goal FROM goals ORDER BY since");
    if (query.code != SQLITE_OK) return changes;
    // A step that fails ends the list with the changes read before it.
    while (sqlite3_step(query.statement) == SQLITE_ROW) {
        GoalChange change;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 0));
        if (text == nullptr || !parseIsoDate(text, change.since)) continue;
        change.goal = sqlite3_column_int64(query.statement, 1);
        changes.push_back(change);
    }
    return changes;
}

// Hands over the set-aside path once; a second call returns nothing until another file is set
// aside.
std::optional<std::filesystem::path> SqliteDayStore::takeSetAside() { return std::exchange(setAside_, std::nullopt); }

} // namespace penlark
