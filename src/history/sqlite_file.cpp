/*
 * Opens, checks and moves aside the SQLite files the stores keep. openOwnDatabase refuses a link
 * in the database's place and removes links among its companion files. integrityFails judges
 * damage on a separate read-only connection. setDatabaseAside moves the file together with its log
 * and index, and clears what is left so a new database can start at the same path.
 */
#include "history/sqlite_file.h"

#include "app/spare_name.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace penlark {

namespace {

bool isLink(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat looks at the entry itself, so a link is seen as a link even when it points nowhere.
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

} // namespace

OpenResult openOwnDatabase(const std::filesystem::path& path, sqlite3*& db, int busyMilliseconds)
{
    db = nullptr;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (isLink(path)) return OpenResult::Link;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path name = path.string() + companion;
        if (isLink(name)) removeQuietly(name);  // removes the link, not what it names
    }
    // NOFOLLOW again in SQLite itself: a link put there after the look above is refused too.
    const int code = sqlite3_open_v2(
        path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    if (code != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here.
        sqlite3_close_v2(db);
        db = nullptr;
        // A failed open on a link, one that appeared after the first check, reports Link. The
        // caller then sets it aside instead of trying again.
        return isLink(path) ? OpenResult::Link : OpenResult::Failed;
    }
    sqlite3_busy_timeout(db, busyMilliseconds);
    return OpenResult::Opened;
}

bool integrityFails(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 250);
    bool fails = false;
    {
        Statement check(db, "PRAGMA quick_check");
        int code = check.code;
        if (code == SQLITE_OK) code = sqlite3_step(check.statement);
        if (code == SQLITE_ROW) {
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.statement, 0));
            // quick_check's first row reads "ok" only when nothing was found; any other text
            // counts as damage.
            fails = first == nullptr || std::string(first) != "ok";
        } else {
            fails = looksDamaged(code);
        }
    }
    sqlite3_close_v2(db);
    return fails;
}

std::optional<std::filesystem::path> setDatabaseAside(const std::filesystem::path& path, const LocalDateTime& when)
{
    const std::filesystem::path target = spareNameBeside(path, ".damaged-", when);
    std::optional<std::filesystem::path> aside;
    std::error_code error;
    std::filesystem::rename(path, target, error);
    if (error) {
        removeQuietly(path);  // cannot be kept; it must not stop the store
    } else {
        // The log and index travel with their database, or the new one would read them.
        for (const char* companion : {"-wal", "-shm"}) {
            const std::filesystem::path from = path.string() + companion;
            // symlink_status makes a companion that is a link count as present, so the link itself
            // is moved.
            if (std::filesystem::exists(std::filesystem::symlink_status(from, error)))
                std::filesystem::rename(from, target.string() + companion, error);
        }
        aside = target;
    }
    // Any log or index that was not moved with the file is removed, so the new database never
    // reads it.
    removeQuietly(path.string() + "-wal");
    removeQuietly(path.string() + "-shm");
    return aside;
}

} // namespace penlark
