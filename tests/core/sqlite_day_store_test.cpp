/*
 * SqliteDayStore is exercised against a real SQLite file in a temporary directory with a fixed
 * clock. add adds per-day totals onto what is stored, and days reads them back. takeSetAside
 * reports, once, a file that was moved away under a dated name. The cases cover a damaged header,
 * a newer layout, a link in the file's place, deletion while running, a held lock and two
 * processes writing at once.
 */
#include "history/sqlite_day_store.h"
#include "test_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

const DayNumber kSept1 = dayNumberOf(2015, 9, 1);

// The real database.
class Database : public testing::Test {
protected:
    TempDir dir;
    FixedClock clock;
    fs::path file = dir / SqliteDayStore::kFileName;

    static std::vector<DayRow> oneDay(DayNumber day, std::int64_t characters, std::int64_t seconds = 0)
    {
        // These are one day's totals: characters and seconds, with the remaining two fields zero.
        return {{day, {characters, seconds, 0, 0}}};
    }
    static std::int64_t charactersIn(SqliteDayStore& store, DayNumber day)
    {
        for (const DayRow& row : store.days()) {
            if (row.day == day) return row.totals.characters;
        }
        // -1 marks a missing day, so it cannot be confused with a stored 0.
        return -1;
    }
};

TEST_F(Database, isWalAndVersioned_andAddsToWhatIsThere)
{
    {
        SqliteDayStore store(file, clock);
        // Adds are increments: 120 then -20 leaves 100 characters, and 60 plus 30 seconds gives
        // 90.
        EXPECT_EQ(store.add(oneDay(kSept1, 120, 60), {{kSept1, "第一章", 300}}), StoreResult::Written);
        EXPECT_EQ(store.add(oneDay(kSept1, -20, 30), {}), StoreResult::Written);
        // The -5 goes to a day with no row yet; rows come back in day order, so this day is
        // days[0].
        EXPECT_EQ(store.add(oneDay(kSept1 - 1, -5), {}), StoreResult::Written);
    }
    SqliteDayStore reopened(file, clock);
    const std::vector<DayRow> days = reopened.days();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].totals.characters, 0);  // never below zero
    EXPECT_EQ(days[1].totals.characters, 100);
    EXPECT_EQ(days[1].totals.seconds, 90);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // This reads the first column of the first row as text through a second, independent
    // connection.
    auto single = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_step(statement);
        std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(single("PRAGMA journal_mode"), "wal");
    // This is the layout number the store stamps; a higher one is refused in a later case.
    EXPECT_EQ(single("PRAGMA user_version"), "2");
    EXPECT_EQ(single("SELECT title FROM documents"), "第一章");
    sqlite3_close(db);
    // A healthy open sets nothing aside.
    EXPECT_FALSE(reopened.takeSetAside());
}

TEST_F(Database, damagedFile_isSetAsideUnderADatedName_andANewOneIsMade)
{
    // 4096 'x' bytes do not form a SQLite file, so the open must set the file aside.
    writeBytes(file, std::string(4096, 'x'));
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    // The base name, ".damaged-" and the clock time 20150901-080503, keeping the .sqlite
    // extension.
    EXPECT_EQ(old->filename(), "writing-record.damaged-20150901-080503.sqlite");
    // The set-aside file keeps the damaged bytes unchanged.
    EXPECT_EQ(readBytes(*old), std::string(4096, 'x'));
    EXPECT_FALSE(store.takeSetAside()) << "told once";
    EXPECT_EQ(store.add(oneDay(kSept1, 7), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 7);
}

TEST_F(Database, recordDamagedBetweenRuns_keepsItsBytesAside_andTheNewRecordStartsEmpty)
{
    {
        SqliteDayStore store(file, clock);
        ASSERT_EQ(store.add(oneDay(kSept1, 5), {}), StoreResult::Written);
    }
    std::string bytes = readBytes(file);
    ASSERT_GE(bytes.size(), 100u);
    bytes.replace(0, 16, "not a database!!");  // another program wrote over its header
    writeBytes(file, bytes);
    clock.time.day = 2;
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    // The moved file holds exactly the overwritten bytes.
    EXPECT_EQ(readBytes(*old), bytes);
    // The new record holds none of the earlier day's 5 characters.
    EXPECT_TRUE(store.days().empty());
    EXPECT_EQ(store.add(oneDay(kSept1, 9), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 9);
}

TEST_F(Database, aNewerLayout_isSetAsideRatherThanMisread)
{
    {
        SqliteDayStore store(file, clock);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The version is raised from outside, beyond what the store knows.
    sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SqliteDayStore store(file, clock);
    EXPECT_TRUE(store.takeSetAside());
}

// A link where the record should be: moved aside as a link, what it names never opened.
TEST_F(Database, aLinkInItsPlace_isSetAsideAsALink_andItsTargetIsNeverWritten)
{
    const fs::path foreign = dir / "contacts.sqlite";
    writeBytes(foreign, "another program's file");
    fs::create_symlink(foreign, file);
    // A link also stands where the write-ahead log would go; its target must never be created.
    fs::create_symlink(dir / "elsewhere-wal", file.string() + "-wal");
    SqliteDayStore store(file, clock);
    const std::optional<fs::path> old = store.takeSetAside();
    ASSERT_TRUE(old);
    // The set-aside entry is the link itself, still naming the foreign file.
    EXPECT_EQ(fs::read_symlink(*old), foreign);
    EXPECT_EQ(store.add(oneDay(kSept1, 2), {}), StoreResult::Written);
    // The new record is a regular file, not a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(readBytes(foreign), "another program's file");
    EXPECT_FALSE(fs::exists(dir / "elsewhere-wal"));
}

TEST_F(Database, fileRemovedWhileRunning_isMadeAgainAtTheNextWrite)
{
    SqliteDayStore store(file, clock);
    ASSERT_EQ(store.add(oneDay(kSept1, 4), {}), StoreResult::Written);
    // The database is removed together with its write-ahead log and shared-memory files.
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    EXPECT_EQ(store.add(oneDay(kSept1, 6), {}), StoreResult::Written);
    EXPECT_TRUE(fs::exists(file));
    SqliteDayStore reader(file, clock);
    // 6, not 10: the earlier 4 went with the removed file.
    EXPECT_EQ(charactersIn(reader, kSept1), 6);
}

// However long another program holds the lock (once, the record was set aside as damaged
// after a minute of it), the file is left alone and the write waits for the lock to go.
TEST_F(Database, lockedByAnotherCopy_refusesForNow_thenWrites)
{
    SqliteDayStore store(file, clock);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // While another connection holds a write transaction, all 14 adds return Busy and none sets
    // the file aside.
    for (int flush = 0; flush < 14; ++flush) EXPECT_EQ(store.add(oneDay(kSept1, 3), {}), StoreResult::Busy);
    EXPECT_FALSE(store.takeSetAside());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is released, the add is written.
    EXPECT_EQ(store.add(oneDay(kSept1, 3), {}), StoreResult::Written);
    EXPECT_EQ(charactersIn(store, kSept1), 3);
    EXPECT_FALSE(store.takeSetAside());
}

TEST_F(Database, twoCopiesAtOnce_eachAddsItsShare)
{
    constexpr int kWrites = 60;
    { SqliteDayStore create(file, clock); }
    // Parent and child each open their own store on the same file and retry Busy until 60 adds are
    // written.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SqliteDayStore store(file, clock);
        int written = 0;
        while (written < kWrites) {
            if (store.add(oneDay(kSept1, 1, 2), {{kSept1, "b", 1}}) == StoreResult::Written) ++written;
        }
        // Exit code 2 means the child set the file aside. _exit skips the test framework's
        // teardown in the child.
        _exit(store.takeSetAside() ? 2 : 0);
    }
    SqliteDayStore store(file, clock);
    int written = 0;
    while (written < kWrites) {
        if (store.add(oneDay(kSept1, 10, 1), {{kSept1, "a", 1}}) == StoreResult::Written) ++written;
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<DayRow> days = store.days();
    // Both processes add to the same day, so a single row holds the combined totals.
    ASSERT_EQ(days.size(), 1u);
    // 60 × (10 + 1) = 660 characters and 60 × (1 + 2) = 180 seconds; any lost or doubled write
    // changes these.
    EXPECT_EQ(days[0].totals.characters, kWrites * 11);
    EXPECT_EQ(days[0].totals.seconds, kWrites * 3);
    EXPECT_FALSE(store.takeSetAside());
}

} // namespace
} // namespace penlark::test
