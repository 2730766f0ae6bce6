#pragma once

#include "text/gb_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace penlark {

// How an opened document's bytes were written, so that saving over it writes them back the
// same way. Unrecognised: none of the others, or not wholly shown as text (a zero byte, bytes
// no encoding accepts); saving over it asks first.
enum class DocumentEncoding { CodePage936, Utf8, Utf8WithMark, Utf16LeWithMark, Utf16BeWithMark, Unrecognised };

// A file as the program saw it at one moment: which file, its size and time, and a hash of
// its bytes. Two snapshots hold the same text when presence, size and hash agree.
struct FileSnapshot {
    bool present = false;
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::size_t hash = 0;

    bool sameText(const FileSnapshot& other) const
    {
        return present == other.present && size == other.size && hash == other.hash;
    }
    bool sameFileAndTime(const FileSnapshot& other) const
    {
        return present == other.present && device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

// The program-wide record, never saved.
struct AppState {
    std::filesystem::path documentPath;  // the document the session edits; empty for a new text
    bool openedDocument = false;         // set by every open and drop; blocks the volume markers
    bool openingDocument = false;        // true only while a loaded document starts its session
    DocumentEncoding documentEncoding = DocumentEncoding::CodePage936;  // of documentPath
    bool documentLineFeeds = false;      // documentPath broke its lines with LF alone
    // documentPath as this session last read or wrote it (nothing: never looked at, so no
    // change can be told), and the change on disk since then that the writer was last told of.
    std::optional<FileSnapshot> documentOnDisk;
    FileSnapshot documentChangeTold;
    std::int32_t pointsBalance = 0;
    // The balance as this copy last read or wrote it: what it has earned since is the
    // difference, added to whatever the file holds when it is written.
    std::int32_t pointsSaved = 0;
    std::int32_t writingSeconds = 0;
    std::int32_t writingMinutes = 0;
    std::int32_t writingHours = 0;
    int wavPlayerState = 0;  // 0 no file, 1 playing, 2 paused
    bool recording = false;
    bool saveFailed = false;  // the last save's write failed; the session and its text remain
    bool settingsFailureTold = false;  // the writer knows the settings file cannot be written
    // While the window starts: a settings write that fails is kept here, to be told with
    // whatever else cannot be kept, in one box, once the start is done.
    bool holdingStorageNotices = false;
    std::optional<std::string> settingsFailureAtStart;  // the file and the reason
    // The keystroke backup file this session may replace: one it wrote, or one whose earlier
    // content was kept aside first. Empty until the session's first backup.
    std::filesystem::path sessionBackup;
    GbText lastSearchText;
    bool replaceMatchCase = false;
};

} // namespace penlark
