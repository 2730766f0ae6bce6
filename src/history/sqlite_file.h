#pragma once

#include "app/clock.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace penlark {

// What the record's and the versions' SQLite stores share: statements, the reading of
// result codes, opening a file of ours that is never a link, telling a held lock from
// damage, and setting a damaged file aside.

// Another connection (another copy, another program) holds the lock: nothing is wrong with
// the file, the write is tried again later.
inline bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
// What damage looks like from one statement; `integrityFails` decides whether it is.
inline bool looksDamaged(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindBlob(int index, const std::string& value)
    {
        sqlite3_bind_blob(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }

    sqlite3_stmt* statement = nullptr;
    int code = SQLITE_OK;
};

inline int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

enum class OpenResult { Opened, Link, Failed };

// Opens (creating) the database at `path`, never through a symbolic link: a link there would
// turn whatever it points to, another program's database perhaps, into ours. Log and index
// files of that name that are links are removed first, for the same reason. The folder is
// made when missing.
OpenResult openOwnDatabase(const std::filesystem::path& path, sqlite3*& db, int busyMilliseconds);

// Whether the file is damaged as SQLite's own check finds it (PRAGMA quick_check on a
// connection of its own), after a statement failed as if it were. A file that is no database
// fails it; a lock held elsewhere or a file that cannot be opened now does not.
bool integrityFails(const std::filesystem::path& path);

// Whether a store's failure calls for setting its file aside: a link in the file's place or a
// layout of a later version (NotOurs), or damage that `integrityFails` confirms. Damage it does
// not confirm becomes Unavailable: tried again later, nothing set aside.
template <typename Outcome>
bool mustSetAside(Outcome& outcome, const std::filesystem::path& path)
{
    if (outcome == Outcome::NotOurs) return true;
    if (outcome != Outcome::Damaged) return false;
    if (integrityFails(path)) return true;
    outcome = Outcome::Unavailable;
    return false;
}

// The check a store opens with, in one write transaction so that two copies starting at the
// same moment make the tables once (the second waits on the lock, then finds them): the log
// mode, then the layout's version. A new file (version 0) or an earlier version's is brought
// up to `schemaVersion` by `upgrade(db, version)`, which returns an SQLite code; a later
// version's layout, which this one would misread, is NotOurs. Rolled back unless Ok.
template <typename Outcome, typename Upgrade>
Outcome prepareOwnSchema(sqlite3* db, int schemaVersion, Upgrade upgrade)
{
    const auto failure = [](int code) {
        return looksDamaged(code) ? Outcome::Damaged : isBusy(code) ? Outcome::Busy : Outcome::Unavailable;
    };
    // The first statement reads the file: this is where a file that is no database shows.
    int code = exec(db, "PRAGMA journal_mode=WAL");
    if (code != SQLITE_OK) return failure(code);
    exec(db, "PRAGMA synchronous=NORMAL");

    code = exec(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return failure(code);
    int version = -1;
    {
        Statement query(db, "PRAGMA user_version");
        if (query.code == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW) {
            version = sqlite3_column_int(query.statement, 0);
        }
        code = query.code;
    }
    Outcome outcome = Outcome::Ok;
    if (version >= 0 && version < schemaVersion) {
        code = upgrade(db, version);
        if (code != SQLITE_OK) outcome = looksDamaged(code) ? Outcome::Damaged : Outcome::Unavailable;
    } else if (version > schemaVersion) {
        outcome = Outcome::NotOurs;
    } else if (version != schemaVersion) {
        outcome = isBusy(code) ? Outcome::Busy : Outcome::Damaged;
    }
    if (outcome == Outcome::Ok) {
        code = exec(db, "COMMIT");
        if (code != SQLITE_OK) outcome = looksDamaged(code) ? Outcome::Damaged : Outcome::Unavailable;
    }
    if (outcome != Outcome::Ok) exec(db, "ROLLBACK");
    return outcome;
}

// Moves the file (or the link) at `path` aside under a dated name beside it, its log and
// index with it, and returns where it went; nothing when it could not be moved, in which case
// it is removed so that a new one can be made. What a link points to is never touched.
std::optional<std::filesystem::path> setDatabaseAside(const std::filesystem::path& path, const LocalDateTime& when);

} // namespace penlark
