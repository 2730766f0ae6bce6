#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penlark {

// Whether a write waits until the bytes are on the disk. A document does; the keystroke
// backup, rewritten at every key, only needs to survive a crash of the program.
enum class Flush { ToDisk, ToSystem };

// What a path names, found without opening it: opening a named pipe (or some devices)
// waits for a writer that never comes.
enum class FileKind { Missing, Regular, NotRegular };
struct FileFacts {
    FileKind kind = FileKind::Missing;
    std::uintmax_t size = 0;  // bytes, for a regular file
    // Which file it is and when it last changed: another file renamed over the path has
    // another identity, a file rewritten in place another time.
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::int64_t modifiedNs = 0;
};
FileFacts inspectPath(const std::filesystem::path& path);

// The largest document the program opens. Above it the editor would need several times the
// size in memory; the writer is told instead of being shown an empty or truncated text.
constexpr std::uintmax_t kLargestDocumentBytes = std::uintmax_t{256} << 20;

// Whole-file access for documents, backups and recordings.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::string> readFile(const std::filesystem::path& path) = 0;
    // Writes a temporary file beside the target and renames it over the target, keeping the
    // target's permissions, so the old version survives a crash or a full disk whole.
    // On failure nothing is changed and the reason is returned.
    virtual std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                                           std::string_view bytes, Flush flush = Flush::ToDisk) = 0;
    virtual FileFacts inspect(const std::filesystem::path& path) { return inspectPath(path); }
    // Files of the program's own that only it reads (the recovery file): never reached
    // through a link, which could lead to anybody's file, and readable by their owner alone.
    // A fake file system's reads and writes stand in for them unless it says otherwise.
    virtual std::optional<std::string> readPrivate(const std::filesystem::path& path) { return readFile(path); }
    virtual std::optional<std::string> writePrivate(const std::filesystem::path& path, std::string_view bytes,
                                                    Flush flush)
    {
        return writeFileAtomically(path, bytes, flush);
    }
};

class RealFileSystem final : public FileSystem {
public:
    std::optional<std::string> readFile(const std::filesystem::path& path) override;
    std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                   Flush flush = Flush::ToDisk) override;
    std::optional<std::string> readPrivate(const std::filesystem::path& path) override;
    std::optional<std::string> writePrivate(const std::filesystem::path& path, std::string_view bytes,
                                            Flush flush) override;
};

// The same, as free functions, for code that needs no test seam (the settings store).
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
// Gives `from` the name `to` unless something has that name already: no file is ever
// replaced. Returns why not, in the writer's language, or nothing.
std::optional<std::string> renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

std::optional<std::string> writeWholeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                    Flush flush = Flush::ToDisk);
// A private file: read only when the name is a plain file, not a link; written with mode
// 0600 through a temporary file, refused when a link, a folder or a device holds the name.
std::optional<std::string> readPrivateFile(const std::filesystem::path& path);
std::optional<std::string> writePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                      Flush flush = Flush::ToDisk);

// Makes a folder of ours alone (mode 0700), its parent too, or finds it made: a folder in a
// place every user writes (the system's temporary folder) that is a link, or belongs to
// someone else, is not ours, and false is returned.
bool makePrivateFolder(const std::filesystem::path& folder);

// Whether a file can be made in the folder: tried, not guessed from the permission bits
// (which say nothing for root, a read-only mount or a full disk).
bool folderIsWritable(const std::filesystem::path& folder);

// A file name made of a title (UTF-8), for a save dialog to propose: the characters no file
// name may hold here or on Windows become "_", so a title such as "../x" proposes a name in
// the chosen folder, never a path; leading dots and blanks go (a hidden file, a folder
// above), an empty result is "未命名", and a long one is cut, between characters, to what a
// file system takes with an extension after it.
std::string plainFileName(const std::string& title);

// Whether a file name is that of an atomic write's temporary file: ".plk-", eight hex
// digits, ".tmp". It stands in the target's folder and is short whatever the target's name.
bool isOurTemporaryName(const std::string& fileName);
// Removes, from the folder, temporary files of our naming left by writes that never
// finished (the program was killed, the machine lost power): those of the short naming,
// and ".<name>.tmp<digits>" of the earlier one. Only regular files at least `olderThan`
// old; a write in progress in another copy of the program is younger than that.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            std::chrono::seconds olderThan = std::chrono::seconds(600));

} // namespace penlark
