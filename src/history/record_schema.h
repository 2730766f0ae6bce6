#pragma once

struct sqlite3;

namespace penlark {

// The layout of the record's database, by `user_version`: 1 the days and the saved documents,
// 2 adds the daily goal's changes. A file of an older layout is brought up to date in place,
// keeping every row.
constexpr int kRecordSchemaVersion = 2;

// Makes the tables of a new file (`fromVersion` 0) or adds what an older one lacks, step by
// step, inside the caller's write transaction. Returns SQLite's result code.
int upgradeRecordSchema(sqlite3* db, int fromVersion);

} // namespace penlark
