/*
 * Keeps saved chapter text as compressed rows in an SQLite database and reads them back. keep
 * compresses and checksums the text before any lock, then write runs one immediate transaction: it
 * finds or adds the chapter row, skips a save identical to the last version, inserts the new
 * version and thins old ones, and commits all of it together. Every operation first calls ready,
 * which reopens the file if it was closed or removed. When write or move reports an outcome that
 * mustSetAside accepts, keep and moveChapter rename the file aside, build a new one and try once
 * more. versions does the same, but only after integrityFails confirms the damage.
 */
#include "versions/sqlite_version_store.h"

#include "history/sqlite_file.h"

#include <zlib.h>

#include <map>
#include <string>
#include <system_error>
#include <utility>

namespace penlark {

namespace {

// Long enough for another copy's short transaction, short enough that a save is not held up.
constexpr int kBusyMilliseconds = 250;
// Fast and still about halves Chinese text; a save waits for it.
constexpr int kCompressionLevel = 1;

// Runs CRC-32 over the whole string; crc32(0, nullptr, 0) gives the starting value, and crc32_z
// takes a size_t length, so one call covers the string.
std::uint32_t checksumOf(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// The buffer starts at compressBound, the largest output compress2 can need for this input, and is
// then cut to the size actually written; any zlib error gives nullopt.
std::optional<std::string> compressed(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), kCompressionLevel) != Z_OK) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

// `size` is the stored uncompressed byte count, and the buffer is made exactly that large. A body
// that inflates to fewer bytes, or would need more room, fails, so only a body matching its
// recorded size is returned. A null pointer is accepted only for an empty blob.
std::optional<std::string> uncompressed(const void* data, int dataSize, std::int64_t size)
{
    if (data == nullptr && dataSize != 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    uLongf outSize = static_cast<uLongf>(size);
    const int code = uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, static_cast<const Bytef*>(data),
                                static_cast<uLong>(dataSize));
    if (code != Z_OK || outSize != static_cast<uLongf>(size)) return std::nullopt;
    return out;
}

// The chapter's row id, or 0 when it has none (or on an error, left in `code`).
std::int64_t chapterId(sqlite3* db, const ChapterKey& chapter, int& code)
{
    // UNIQUE(folder, name) allows at most one row, so one step decides. Inserts never supply an
    // id, so SQLite assigns positive ones and 0 is free to mean "none".
    Statement query(db, "SELECT id FROM chapters WHERE folder = ?1 AND name = ?2");
    if ((code = query.code) != SQLITE_OK) return 0;
    query.bindBlob(1, chapter.folder);
    query.bindBlob(2, chapter.name);
    code = sqlite3_step(query.statement);
    if (code == SQLITE_ROW) {
        code = SQLITE_OK;
        return sqlite3_column_int64(query.statement, 0);
    }
    if (code == SQLITE_DONE) code = SQLITE_OK;
    return 0;
}

} // namespace

// Outcomes that mustSetAside rejects leave db_ null; ready tries to open again on the next call.
SqliteVersionStore::SqliteVersionStore(std::filesystem::path path, const Clock& clock)
    : path_(std::move(path)), clock_(clock)
{
    Outcome outcome = open();
    if (mustSetAside(outcome, path_)) setAsideAndRebuild();
}

SqliteVersionStore::~SqliteVersionStore() { close(); }

// db_ is reset so that open and ready see the store as closed.
void SqliteVersionStore::close()
{
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// A link in the file's place returns NotOurs before any schema work. A schema failure closes the
// handle again, so db_ is non-null only when the file is ready for use.
SqliteVersionStore::Outcome SqliteVersionStore::open()
{
    close();
    switch (openOwnDatabase(path_, db_, kBusyMilliseconds)) {
    case OpenResult::Opened: break;
    case OpenResult::Link: return Outcome::NotOurs;
    case OpenResult::Failed: return Outcome::Unavailable;
    }
    const Outcome outcome = prepareSchema();
    if (outcome != Outcome::Ok) close();
    return outcome;
}

SqliteVersionStore::Outcome SqliteVersionStore::prepareSchema()
{
    // Space freed by thinning goes back to the file system; set before any table exists.
    exec(db_, "PRAGMA auto_vacuum=INCREMENTAL");
    // The statements use IF NOT EXISTS, so they do no harm on a file that already has the tables.
    // user_version=1 matches kSchemaVersion. The index on (chapter, written_at) serves the
    // per-chapter queries below.
    return prepareOwnSchema<Outcome>(db_, kSchemaVersion, [](sqlite3* db, int) {
        return exec(db,
                    "CREATE TABLE IF NOT EXISTS chapters("
                    " id INTEGER PRIMARY KEY,"
                    " folder BLOB NOT NULL,"
                    " name BLOB NOT NULL,"
                    " UNIQUE(folder, name));"
                    "CREATE TABLE IF NOT EXISTS versions("
                    " id INTEGER PRIMARY KEY,"
                    " chapter INTEGER NOT NULL,"
                    " written_at INTEGER NOT NULL,"
                    " kept_at INTEGER NOT NULL,"
                    " characters INTEGER NOT NULL,"
                    " size INTEGER NOT NULL,"
                    " checksum INTEGER NOT NULL,"
                    " body BLOB NOT NULL);"
                    "CREATE INDEX IF NOT EXISTS versions_of_chapter ON versions(chapter, written_at);"
                    "PRAGMA user_version=1;");
    });
}

// The handle is closed before the rename so the old file is not held open. setAside_ is set only
// when a rename succeeded. open runs either way, so a failed rename reopens the same file.
void SqliteVersionStore::setAsideAndRebuild()
{
    close();
    if (std::optional<std::filesystem::path> aside = setDatabaseAside(path_, clock_.now())) setAside_ = std::move(aside);
    open();
}

// The existence check runs only while a handle is open; a closed store goes straight to open.
SqliteVersionStore::Outcome SqliteVersionStore::ready()
{
    // A file removed while the program runs: start a new one where it was.
    if (db_ != nullptr && !std::filesystem::exists(path_)) close();
    if (db_ == nullptr) return open();
    return Outcome::Ok;
}

SqliteVersionStore::Outcome SqliteVersionStore::write(const ChapterKey& chapter, const VersionToKeep& version,
                                                      const std::string& compressedBytes, std::uint32_t checksum,
                                                      LocalSeconds now)
{
    // fail rolls back the transaction and sorts the error into Damaged, Busy or Unavailable for
    // mustSetAside and resultOf. BEGIN IMMEDIATE takes the write lock at once, so any wait for
    // another copy happens here, not halfway through the inserts.
    if (const Outcome opened = ready(); opened != Outcome::Ok) return opened;
    auto fail = [this](int code) {
        exec(db_, "ROLLBACK");
        return looksDamaged(code) ? Outcome::Damaged : isBusy(code) ? Outcome::Busy : Outcome::Unavailable;
    };
    int code = exec(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return fail(code);

    std::int64_t id = chapterId(db_, chapter, code);
    if (code != SQLITE_OK) return fail(code);
    // A chapter that was just added has no earlier version to compare with.
    if (id == 0) {
        Statement insert(db_, "INSERT INTO chapters(folder, name) VALUES(?1, ?2)");
        if (insert.code != SQLITE_OK) return fail(insert.code);
        insert.bindBlob(1, chapter.folder);
        insert.bindBlob(2, chapter.name);
        if ((code = sqlite3_step(insert.statement)) != SQLITE_DONE) return fail(code);
        id = sqlite3_last_insert_rowid(db_);
    } else {
        // The same bytes as the version kept last: a save with nothing changed keeps nothing.
        Statement last(db_, "SELECT size, checksum, body FROM versions WHERE chapter = ?1 ORDER BY id DESC LIMIT 1");
        if (last.code != SQLITE_OK) return fail(last.code);
        sqlite3_bind_int64(last.statement, 1, id);
        code = sqlite3_step(last.statement);
        // Size and checksum are compared first, and only a match leads to inflating the last body,
        // since equal CRCs alone do not prove equal bytes. A body that fails to inflate compares
        // unequal, so a new version is kept. Example: same 12000 bytes, same CRC and same content
        // gives a rollback and Unchanged, with no thinning.
        if (code == SQLITE_ROW && sqlite3_column_int64(last.statement, 0) == static_cast<std::int64_t>(version.bytes.size()) &&
            static_cast<std::uint32_t>(sqlite3_column_int64(last.statement, 1)) == checksum) {
            const std::optional<std::string> bytes =
                uncompressed(sqlite3_column_blob(last.statement, 2), sqlite3_column_bytes(last.statement, 2),
                             sqlite3_column_int64(last.statement, 0));
            if (bytes == version.bytes) {
                exec(db_, "ROLLBACK");
                return Outcome::Unchanged;
            }
        } else if (code != SQLITE_ROW && code != SQLITE_DONE) {
            return fail(code);
        }
    }

    {
        Statement insert(db_,
                         "INSERT INTO versions(chapter, written_at, kept_at, characters, size, checksum, body)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        if (insert.code != SQLITE_OK) return fail(insert.code);
        sqlite3_bind_int64(insert.statement, 1, id);
        sqlite3_bind_int64(insert.statement, 2, version.writtenAt);
        sqlite3_bind_int64(insert.statement, 3, now);
        sqlite3_bind_int64(insert.statement, 4, version.characters);
        sqlite3_bind_int64(insert.statement, 5, static_cast<std::int64_t>(version.bytes.size()));
        sqlite3_bind_int64(insert.statement, 6, checksum);
        // SQLITE_STATIC does not copy the bytes; compressedBytes outlives the statement, which is
        // finalized at the end of this block.
        sqlite3_bind_blob64(insert.statement, 7, compressedBytes.data(), compressedBytes.size(), SQLITE_STATIC);
        if ((code = sqlite3_step(insert.statement)) != SQLITE_DONE) return fail(code);
    }

    // Thinning: this chapter at every save, every chapter once a day (one not saved again
    // would otherwise keep all its versions).
    const LocalSeconds today = now - ((now % 86400) + 86400) % 86400;
    // thinnedDay_ starts at -1, which is never the start of a day, so the first write of each
    // store object thins every chapter.
    const bool everyChapter = thinnedDay_ != today;
    std::map<std::int64_t, std::vector<VersionInfo>> old;
    {
        // The every-chapter query gathers, across all chapters, the versions written before today
        // minus kKeepEveryVersionDays days. The other query gathers every version of this chapter.
        // Each binding that a query has no parameter for does not affect it.
        Statement query(db_, everyChapter ? "SELECT id, written_at, chapter FROM versions WHERE written_at < ?2"
                                          : "SELECT id, written_at, chapter FROM versions WHERE chapter = ?1");
        if (query.code != SQLITE_OK) return fail(query.code);
        sqlite3_bind_int64(query.statement, 1, id);
        sqlite3_bind_int64(query.statement, 2, today - static_cast<LocalSeconds>(kKeepEveryVersionDays) * 86400);
        while ((code = sqlite3_step(query.statement)) == SQLITE_ROW) {
            VersionInfo info;
            info.id = sqlite3_column_int64(query.statement, 0);
            info.writtenAt = sqlite3_column_int64(query.statement, 1);
            old[sqlite3_column_int64(query.statement, 2)].push_back(info);
        }
        if (code != SQLITE_DONE) return fail(code);
    }
    std::vector<std::int64_t> drop;
    // Versions are grouped by chapter so that versionsToThin judges each chapter on its own; the
    // ids it picks from every group are deleted in one pass.
    for (const auto& [chapterOf, versions] : old) {
        const std::vector<std::int64_t> dropped = versionsToThin(versions, now);
        drop.insert(drop.end(), dropped.begin(), dropped.end());
    }
    if (!drop.empty()) {
        Statement remove(db_, "DELETE FROM versions WHERE id = ?1");
        if (remove.code != SQLITE_OK) return fail(remove.code);
        for (const std::int64_t dropped : drop) {
            sqlite3_bind_int64(remove.statement, 1, dropped);
            if ((code = sqlite3_step(remove.statement)) != SQLITE_DONE) return fail(code);
            // The reset lets the one prepared DELETE be bound again for the next id.
            sqlite3_reset(remove.statement);
        }
    }
    code = exec(db_, "COMMIT");
    if (code != SQLITE_OK) return fail(code);
    // The day is recorded only after a successful commit, so a rolled-back transaction repeats the
    // every-chapter pass next time.
    thinnedDay_ = today;
    // Runs after the commit and outside the transaction, giving the freed pages back; its result
    // is ignored, because the version is already kept.
    if (!drop.empty()) exec(db_, "PRAGMA incremental_vacuum");
    return Outcome::Ok;
}

// Damaged, NotOurs and Unavailable all reach callers as Unavailable; the return after the switch
// covers a value outside the enum.
KeepResult SqliteVersionStore::resultOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return KeepResult::Kept;
    case Outcome::Unchanged: return KeepResult::Unchanged;
    case Outcome::Busy: return KeepResult::Busy;
    case Outcome::Damaged:
    case Outcome::NotOurs:
    case Outcome::Unavailable: return KeepResult::Unavailable;
    }
    return KeepResult::Unavailable;
}

// The retry after setting the file aside reuses the same compressed body and checksum, and happens
// at most once.
KeepResult SqliteVersionStore::keep(const ChapterKey& chapter, const VersionToKeep& version, LocalSeconds now)
{
    // Compressed before the lock is taken, so another copy waits only for the write.
    const std::optional<std::string> body = compressed(version.bytes);
    if (!body) return KeepResult::Unavailable;
    const std::uint32_t checksum = checksumOf(version.bytes);
    Outcome outcome = write(chapter, version, *body, checksum, now);
    if (mustSetAside(outcome, path_)) {
        setAsideAndRebuild();
        outcome = write(chapter, version, *body, checksum, now);
    }
    return resultOf(outcome);
}

// At most two attempts. An unknown chapter gives an empty list without error. Busy or other errors
// also give an empty list. Only an error that looks like damage and is confirmed by integrityFails
// sets the file aside and retries. Rows come newest first, with id breaking ties between equal
// written_at.
std::vector<VersionInfo> SqliteVersionStore::versions(const ChapterKey& chapter)
{
    std::vector<VersionInfo> rows;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ready() != Outcome::Ok) return rows;
        int code = SQLITE_OK;
        const std::int64_t id = chapterId(db_, chapter, code);
        if (code == SQLITE_OK && id == 0) return rows;
        if (code == SQLITE_OK) {
            Statement query(db_,
                            "SELECT id, written_at, kept_at, characters, size FROM versions WHERE chapter = ?1"
                            " ORDER BY written_at DESC, id DESC");
            code = query.code;
            if (code == SQLITE_OK) {
                sqlite3_bind_int64(query.statement, 1, id);
                while ((code = sqlite3_step(query.statement)) == SQLITE_ROW) {
                    rows.push_back({sqlite3_column_int64(query.statement, 0), sqlite3_column_int64(query.statement, 1),
                                    sqlite3_column_int64(query.statement, 2), sqlite3_column_int64(query.statement, 3),
                                    sqlite3_column_int64(query.statement, 4)});
                }
            }
        }
        if (code == SQLITE_DONE) return rows;
        rows.clear();
        if (!looksDamaged(code) || !integrityFails(path_)) return rows;
        setAsideAndRebuild();
    }
    return rows;
}

// No retry and no setting aside: a missing id, an error, or a body that does not inflate to its
// stored size all give nullopt.
std::optional<std::string> SqliteVersionStore::bytesOf(std::int64_t id)
{
    if (ready() != Outcome::Ok) return std::nullopt;
    Statement query(db_, "SELECT size, body FROM versions WHERE id = ?1");
    if (query.code != SQLITE_OK) return std::nullopt;
    sqlite3_bind_int64(query.statement, 1, id);
    if (sqlite3_step(query.statement) != SQLITE_ROW) return std::nullopt;
    return uncompressed(sqlite3_column_blob(query.statement, 1), sqlite3_column_bytes(query.statement, 1),
                        sqlite3_column_int64(query.statement, 0));
}

// When `from` has no row, nothing changes and the lookup of `to` is skipped. When `to` has no row,
// the chapter row is renamed. When both exist, the versions are moved to `to` and the `from` row
// is deleted, so "a/1" with 3 versions moved onto "b/1" with 5 leaves 8. Equal keys change
// nothing.
SqliteVersionStore::Outcome SqliteVersionStore::move(const ChapterKey& from, const ChapterKey& to)
{
    if (const Outcome opened = ready(); opened != Outcome::Ok) return opened;
    auto fail = [this](int code) {
        exec(db_, "ROLLBACK");
        return looksDamaged(code) ? Outcome::Damaged : isBusy(code) ? Outcome::Busy : Outcome::Unavailable;
    };
    int code = exec(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return fail(code);
    const std::int64_t source = chapterId(db_, from, code);
    if (code != SQLITE_OK) return fail(code);
    const std::int64_t target = source == 0 ? 0 : chapterId(db_, to, code);
    if (code != SQLITE_OK) return fail(code);
    if (source != 0 && target == 0) {
        Statement rename(db_, "UPDATE chapters SET folder = ?1, name = ?2 WHERE id = ?3");
        if (rename.code != SQLITE_OK) return fail(rename.code);
        rename.bindBlob(1, to.folder);
        rename.bindBlob(2, to.name);
        sqlite3_bind_int64(rename.statement, 3, source);
        if ((code = sqlite3_step(rename.statement)) != SQLITE_DONE) return fail(code);
    } else if (source != 0 && source != target) {
        Statement join(db_, "UPDATE versions SET chapter = ?1 WHERE chapter = ?2");
        if (join.code != SQLITE_OK) return fail(join.code);
        sqlite3_bind_int64(join.statement, 1, target);
        sqlite3_bind_int64(join.statement, 2, source);
        if ((code = sqlite3_step(join.statement)) != SQLITE_DONE) return fail(code);
        Statement drop(db_, "DELETE FROM chapters WHERE id = ?1");
        if (drop.code != SQLITE_OK) return fail(drop.code);
        sqlite3_bind_int64(drop.statement, 1, source);
        if ((code = sqlite3_step(drop.statement)) != SQLITE_DONE) return fail(code);
    }
    code = exec(db_, "COMMIT");
    if (code != SQLITE_OK) return fail(code);
    return Outcome::Ok;
}

// Retries once after setting the file aside, as keep does.
KeepResult SqliteVersionStore::moveChapter(const ChapterKey& from, const ChapterKey& to)
{
    Outcome outcome = move(from, to);
    if (mustSetAside(outcome, path_)) {
        setAsideAndRebuild();
        outcome = move(from, to);
    }
    return resultOf(outcome);
}

// Each set-aside path is handed out once; the field is cleared as it is taken.
std::optional<std::filesystem::path> SqliteVersionStore::takeSetAside() { return std::exchange(setAside_, std::nullopt); }

} // namespace penlark
