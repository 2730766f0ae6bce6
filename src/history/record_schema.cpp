#include "history/record_schema.h"

#include <sqlite3.h>

namespace penlark {

namespace {

// Each step takes the file from the version before it to its own; `IF NOT EXISTS` lets a second
// copy that waited on the lock find the step already made.
constexpr const char* kSteps[kRecordSchemaVersion] = {
    "CREATE TABLE IF NOT EXISTS days("
    " day TEXT PRIMARY KEY,"
    " characters INTEGER NOT NULL DEFAULT 0,"
    " seconds INTEGER NOT NULL DEFAULT 0,"
    " sessions_begun INTEGER NOT NULL DEFAULT 0,"
    " sessions_saved INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS documents("
    " id INTEGER PRIMARY KEY,"
    " day TEXT NOT NULL,"
    " title BLOB NOT NULL,"
    " bytes INTEGER NOT NULL);"
    "PRAGMA user_version=1;",

    // The goal from a day on, so that a new goal never judges the days before it.
    "CREATE TABLE IF NOT EXISTS goals("
    " since TEXT PRIMARY KEY,"
    " goal INTEGER NOT NULL);"
    "PRAGMA user_version=2;",
};

} // namespace

int upgradeRecordSchema(sqlite3* db, int fromVersion)
{
    for (int version = fromVersion; version < kRecordSchemaVersion; ++version) {
        if (const int code = sqlite3_exec(db, kSteps[version], nullptr, nullptr, nullptr); code != SQLITE_OK) {
            return code;
        }
    }
    return SQLITE_OK;
}

} // namespace penlark
