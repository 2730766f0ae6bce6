#include "app/files.h"

#include "app/system_reason.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace penlark {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ".plk-" and eight hex digits and ".tmp": 17 bytes beside a name of up to 255.
std::string temporaryNameFor()
{
    std::random_device seed;
    char name[32];
    std::snprintf(name, sizeof name, ".plk-%08x.tmp", static_cast<unsigned>(seed()));
    return name;
}

// The earlier naming: a dot, the target's name, ".tmp" and one to six digits. Only for the
// names the program writes beside itself (its settings, backups and recordings), so a
// writer's own file that merely looks like it is never touched.
bool isEarlierTemporaryName(const std::string& name)
{
    const std::size_t tmp = name.rfind(".tmp");
    if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2) return false;
    const std::string digits = name.substr(tmp + 4);
    if (digits.empty() || digits.size() > 6) return false;
    for (const char c : digits) {
        if (!isDigit(c)) return false;
    }
    const std::string target = name.substr(1, tmp - 1);
    return target == "setting.ini" || target.ends_with(".txt") || target.ends_with(".plk") ||
           target.ends_with(".wav");
}

} // namespace

FileFacts inspectPath(const std::filesystem::path& path)
{
    // stat follows links and never opens the file, so a pipe or a device cannot block here.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    FileFacts facts{FileKind::NotRegular, 0, static_cast<std::uintmax_t>(status.st_dev),
                    static_cast<std::uintmax_t>(status.st_ino),
                    std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
    if (!S_ISREG(status.st_mode)) return facts;
    facts.kind = FileKind::Regular;
    facts.size = static_cast<std::uintmax_t>(status.st_size);
    return facts;
}

bool makePrivateFolder(const std::filesystem::path& folder)
{
    for (const std::filesystem::path& level : {folder.parent_path(), folder}) {
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        struct stat status {};
        if (::lstat(level.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) return false;
        if ((status.st_mode & 077) != 0 && ::chmod(level.c_str(), 0700) != 0) return false;
    }
    return true;
}

bool folderIsWritable(const std::filesystem::path& folder)
{
    std::string probe = (folder / ".penlark-write-test.XXXXXX").string();
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    ::unlink(probe.c_str());
    return true;
}

std::string plainFileName(const std::string& title)
{
    // 255 bytes is the usual limit of a name; room is left for an extension and a " (2)".
    constexpr std::size_t kLongest = 200;
    std::string name;
    for (const char c : title) {
        const bool forbidden = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                               c == '>' || c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        name += forbidden ? '_' : c;
    }
    const std::size_t first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        name.resize(cut);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    return name.empty() ? "未命名" : name;
}

bool isOurTemporaryName(const std::string& name)
{
    if (name.size() != 17 || !name.starts_with(".plk-") || !name.ends_with(".tmp")) return false;
    for (std::size_t i = 5; i < 13; ++i) {
        if (!isHexDigit(name[i])) return false;
    }
    return true;
}

void removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds olderThan)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!isOurTemporaryName(name) && !isEarlierTemporaryName(name)) continue;
        // Not a link, a folder or a pipe: only a plain file can be a write's leftover.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        const auto modified = entry.last_write_time(error);
        if (error || now - modified < olderThan) continue;
        std::filesystem::remove(entry.path(), error);
    }
}

namespace {

// The bytes of an opened file, which it closes; nothing unless it is a plain file.
std::optional<std::string> readOpened(int fd)
{
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Writes a temporary file of our naming in the folder, gives it `mode` and renames it over
// the target. On failure the temporary file is gone and the reason returned.
std::optional<std::string> writeThroughTemporary(const std::filesystem::path& directory,
                                                 const std::filesystem::path& path, std::string_view bytes,
                                                 Flush flush, mode_t createMode, std::optional<mode_t> finalMode)
{
    // A short name of our own in the same folder: the target's name plus a suffix could pass
    // the file system's limit even when the target's own name is legal.
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = directory / temporaryNameFor();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return std::string("无法写入：") + systemReason(errno);

    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::optional<std::string>(std::string("无法写入：") + systemReason(code));
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (finalMode && ::fchmod(fd, *finalMode) != 0) return fail(errno);
    if (flush == Flush::ToDisk && ::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::string("无法写入：") + systemReason(code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::string("无法写入：") + systemReason(code);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS) {
        if (errno == EEXIST) return "已有同名的文件";
        return systemReason(errno);
    }
    // A file system that cannot refuse by itself: a second name, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return "已有同名的文件";
        return systemReason(errno);
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return systemReason(error);
    }
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    // A folder, a device or a read error is "cannot be read", never an exception; a named pipe
    // must not block the program (O_NONBLOCK does nothing to a regular file).
    return readOpened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

std::optional<std::string> readPrivateFile(const std::filesystem::path& path)
{
    return readOpened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
}

std::optional<std::string> writePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                      Flush flush)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) return "文件夹不存在：" + directory.string();
    // What stands at the name is looked at, not what a link there leads to: a link, a folder
    // or a device is left alone and the write refused.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) return "这个名字被一个链接占用：" + path.string();
        if (S_ISDIR(existing.st_mode)) return "同名文件夹已经存在：" + path.string();
        if (!S_ISREG(existing.st_mode)) return "这个名字被一个特殊文件占用：" + path.string();
    }
    return writeThroughTemporary(directory, path, bytes, flush, 0600, mode_t{0600});
}

std::optional<std::string> writeWholeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                    Flush flush)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) return "文件夹不存在：" + directory.string();
    if (std::filesystem::is_directory(path, error)) return "同名文件夹已经存在：" + path.string();

    // Keep the target's permissions; a new file gets the usual ones.
    mode_t mode = 0666;
    struct stat existing {};
    const bool targetExists = ::stat(path.c_str(), &existing) == 0;
    if (targetExists) mode = existing.st_mode & 07777;
    if (targetExists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "文件是只读的：" + path.string();
    return writeThroughTemporary(directory, path, bytes, flush, targetExists ? 0600 : mode,
                                 targetExists ? std::optional<mode_t>(mode) : std::nullopt);
}

std::optional<std::string> RealFileSystem::readFile(const std::filesystem::path& path) { return readWholeFile(path); }

std::optional<std::string> RealFileSystem::writeFileAtomically(const std::filesystem::path& path,
                                                               std::string_view bytes, Flush flush)
{
    return writeWholeFileAtomically(path, bytes, flush);
}


std::optional<std::string> RealFileSystem::readPrivate(const std::filesystem::path& path) { return readPrivateFile(path); }

std::optional<std::string> RealFileSystem::writePrivate(const std::filesystem::path& path, std::string_view bytes,
                                                        Flush flush)
{
    return writePrivateFileAtomically(path, bytes, flush);
}

} // namespace penlark
