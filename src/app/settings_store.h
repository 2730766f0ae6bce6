#pragma once

#include "text/gb_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penlark {

enum class SettingsLocation {
    ProgramDirectory,  // setting.ini beside the program: every setting and marker
    WorkingDirectory,  // the points balance's setting.ini: the balance folder, else the working directory
};

struct FileAttributes {
    bool readOnly = false;
    bool hidden = false;  // no meaning on POSIX; kept for Windows
    bool system = false;  // no meaning on POSIX; kept for Windows
};

// The INI file "setting.ini", read and written at the moment a value is needed. Its parsed
// lines are kept only while the file on disk is the one parsed (same device and inode, size
// and modification time), so two reads still see whatever was written in between, by this copy
// or another. Values are code page 936 text.
// A missing file, section or key reads as empty text. Writes replace the file atomically, so
// a crash or a full disk never leaves it truncated, and hold a lock on its folder while they
// read and replace it, so two running copies never write over each other's changes. A failed
// write is handed to the failure listener, if one is set.
class SettingsStore {
public:
    // `balanceFolder` holds the points balance's file; empty: the working directory, read at
    // each access, as a portable copy keeps it in the folder it is started from.
    explicit SettingsStore(std::filesystem::path programDirectory, std::filesystem::path balanceFolder = {});

    GbText readValue(SettingsLocation location, const GbText& section, const GbText& key) const;
    // readValue followed by the text-to-integer rule; absent or malformed gives 0.
    std::int32_t readNumber(SettingsLocation location, const GbText& section, const GbText& key) const;
    // Replaces an existing key in place, appends a new key at the end of its section, a new
    // section at the end of the file, and creates a missing file. The read-only mark another
    // copy left at its exit is cleared first, as start-up clears it (never through a link).
    // Returns whether the value is on disk; one that is not is still read back for the rest
    // of the run, and goes to disk with the next write to that file that lands.
    bool writeValue(SettingsLocation location, const GbText& section, const GbText& key, const GbText& value);
    bool writeNumber(SettingsLocation location, const GbText& section, const GbText& key, std::int64_t value)
    {
        return writeValue(location, section, key, textFromInt(value));
    }
    // Adds `change` to the number stored under the key, read again at the moment of writing,
    // so what another running copy wrote in between still counts. The sum stays within the
    // signed 32-bit range. Returns the new number, or nothing when it could not be written.
    std::optional<std::int32_t> addToNumber(SettingsLocation location, const GbText& section, const GbText& key,
                                            std::int64_t change);

    // Told of every write that fails (with the reason, in Chinese) and of the first that
    // succeeds after a failure (with nothing).
    using WriteListener = std::function<void(const std::filesystem::path& path, const std::optional<std::string>& failure)>;
    void setWriteListener(WriteListener listener) { writeListener_ = std::move(listener); }
    // Read-only maps to the write-permission bits of the file itself; a link in its place is
    // left alone, and so is what it points to.
    void setAttributes(SettingsLocation location, FileAttributes attributes);
    FileAttributes attributes(SettingsLocation location) const;
    bool exists(SettingsLocation location) const;

    // The full path; the working directory's is built anew at each call (it may change).
    std::filesystem::path pathOf(SettingsLocation location) const;
    const std::filesystem::path& programDirectory() const { return programDirectory_; }

    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;

private:
    struct ParsedFiles;
    // The file's lines, parsed again only when the file on disk is no longer the one parsed
    // last (another inode, size or modification time), so every read still sees every write.
    const std::vector<std::string>& linesOf(const std::filesystem::path& path, bool& exists) const;

    // The write itself, under the folder's lock; the reason when it failed.
    std::optional<std::string> writeLocked(const std::filesystem::path& path, const GbText& section,
                                           const GbText& key, const GbText& value);
    void tell(const std::filesystem::path& path, const std::optional<std::string>& failure);

    std::filesystem::path programDirectory_;
    std::filesystem::path balanceFolder_;
    mutable std::unique_ptr<ParsedFiles> parsed_;
    WriteListener writeListener_;
    bool lastWriteFailed_ = false;
};

} // namespace penlark
