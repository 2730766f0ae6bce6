#include "app/settings_store.h"

#include "app/files.h"
#include "text/gb_codec.h"
#include "text/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penlark {

namespace {

const char* const kFileName = "setting.ini";

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Section and key names compare as Windows profiles do: ASCII letters ignore case.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The file as lines without their line ends. A hand-edited file saved as UTF-8 with a
// byte-order mark is read as UTF-8 and kept in code page 936 from then on; the mark alone
// does not decide it: another editor may have put one before a code page 936 body, and
// that body read as UTF-8 would lose every Chinese key and value.
std::vector<std::string> readLines(const std::filesystem::path& path, bool& exists)
{
    std::vector<std::string> lines;
    std::optional<std::string> bytes = readWholeFile(path);
    exists = bytes.has_value();
    if (!bytes) return lines;
    if (bytes->starts_with("\xEF\xBB\xBF")) {
        const std::string_view body = std::string_view(*bytes).substr(3);
        *bytes = isValidUtf8(body) ? encodeGbFromUtf8(body) : std::string(body);
    }
    std::size_t start = 0;
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimmed(line);
    if (!line.starts_with('[')) return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimmed(line.substr(1, close - 1));
}

bool isComment(std::string_view line)
{
    line = trimmed(line);
    return line.starts_with(';') || line.starts_with('#');
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line)
{
    if (isComment(line)) return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyLine{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
}

// Where a key stands: the section's header line, the key's line, and the section's last
// line that is not blank. Indexes are -1 where absent. A hand-edited file may hold a section
// twice: a key is read from the first copy that has it, and written there; a new key goes to
// the end of the first copy.
struct Position {
    long section = -1;
    long key = -1;
    long sectionEnd = -1;
};

Position locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    Position found;
    bool inside = false;
    bool firstCopy = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (inside && found.key >= 0) break;
            inside = sameName(*name, section);
            firstCopy = inside && found.section < 0;
            if (firstCopy) found.section = found.sectionEnd = static_cast<long>(i);
            continue;
        }
        if (!inside) continue;
        if (firstCopy && !trimmed(lines[i]).empty()) found.sectionEnd = static_cast<long>(i);
        const auto entry = keyLine(lines[i]);
        if (found.key < 0 && entry && sameName(entry->key, key)) found.key = static_cast<long>(i);
    }
    return found;
}

// Values and names are single lines; a line break inside one would split the file.
std::string singleLine(const GbText& text)
{
    std::string line = text.bytes();
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

// Puts the line "key=value" where the key stands, at the end of its section, or in a new
// section at the end.
void putValue(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              const std::string& value)
{
    const std::string entry = key + "=" + value;
    const Position position = locate(lines, section, key);
    if (position.key >= 0) {
        lines[static_cast<std::size_t>(position.key)] = entry;
    } else if (position.section >= 0) {
        lines.insert(lines.begin() + position.sectionEnd + 1, entry);
    } else {
        while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
}

// Sets or clears the read-only mark (the write bits) of the settings file itself, never of
// what a link in its place points to: another program's file, or as root a system file,
// would have its mode changed. The file is pinned by a descriptor that does not follow a
// link and changed through it, so a link put there meanwhile is not followed either.
// `onlyWhenMarked`: clear the mark only where it is set, leaving other modes alone.
void changeWriteMark(const std::filesystem::path& path, bool readOnly, bool onlyWhenMarked)
{
    const int pinned = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (pinned < 0) return;
    struct stat status {};
    if (::fstat(pinned, &status) == 0 && S_ISREG(status.st_mode) && !(onlyWhenMarked && (status.st_mode & 0222) != 0)) {
        mode_t mode = status.st_mode & 07777;
        mode = readOnly ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
        const std::string through = "/proc/self/fd/" + std::to_string(pinned);
        if (::chmod(through.c_str(), mode) != 0 && errno == ENOENT) {
            // No /proc: the path itself, checked again just before.
            struct stat again {};
            if (::lstat(path.c_str(), &again) == 0 && S_ISREG(again.st_mode) && again.st_ino == status.st_ino)
                ::chmod(path.c_str(), mode);
        }
    }
    ::close(pinned);
}

// An exclusive lock on the folder of a settings file while one write reads and replaces it.
// The file itself cannot carry the lock: each write puts a new file in its place. Another
// copy holds it for a moment only; past a second something else holds it, and the write
// goes ahead rather than wait for ever.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            ::usleep(10'000);
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

} // namespace

struct SettingsStore::ParsedFiles {
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        std::vector<std::string> lines;
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> none;

    // Values whose write failed, by file: read back from here, so the rest of the run goes on
    // with them (a first run's white text stays white), and written with the next write to
    // that file that lands.
    struct Held {
        std::string section;
        std::string key;
        std::string value;
    };
    std::map<std::string, std::vector<Held>> held;

    const Held* heldValue(const std::string& path, std::string_view section, std::string_view key) const
    {
        const auto found = held.find(path);
        if (found == held.end()) return nullptr;
        for (const Held& value : found->second) {
            if (sameName(value.section, section) && sameName(value.key, key)) return &value;
        }
        return nullptr;
    }
    void hold(const std::string& path, std::string section, std::string key, std::string value)
    {
        forget(path, section, key);
        held[path].push_back({std::move(section), std::move(key), std::move(value)});
    }
    void forget(const std::string& path, std::string_view section, std::string_view key)
    {
        const auto found = held.find(path);
        if (found == held.end()) return;
        std::erase_if(found->second, [&](const Held& value) {
            return sameName(value.section, section) && sameName(value.key, key);
        });
    }
};

SettingsStore::SettingsStore(std::filesystem::path programDirectory, std::filesystem::path balanceFolder)
    : programDirectory_(std::move(programDirectory)), balanceFolder_(std::move(balanceFolder)),
      parsed_(std::make_unique<ParsedFiles>())
{
}

SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;

const std::vector<std::string>& SettingsStore::linesOf(const std::filesystem::path& path, bool& exists) const
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        parsed_->entries.erase(path.string());
        exists = false;
        return parsed_->none;
    }
    const std::int64_t modifiedNs = std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
    ParsedFiles::Entry& entry = parsed_->entries[path.string()];
    if (!entry.lines.empty() && entry.device == status.st_dev && entry.inode == status.st_ino &&
        entry.size == status.st_size && entry.modifiedNs == modifiedNs) {
        exists = true;
        return entry.lines;
    }
    entry.lines = readLines(path, exists);
    if (!exists) {
        parsed_->entries.erase(path.string());
        return parsed_->none;
    }
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    entry.size = status.st_size;
    entry.modifiedNs = modifiedNs;
    return entry.lines;
}

std::filesystem::path SettingsStore::pathOf(SettingsLocation location) const
{
    if (location == SettingsLocation::ProgramDirectory) return programDirectory_ / kFileName;
    if (!balanceFolder_.empty()) return balanceFolder_ / kFileName;
    std::error_code error;
    std::filesystem::path working = std::filesystem::current_path(error);
    if (error) working = ".";
    return working / kFileName;
}

bool SettingsStore::exists(SettingsLocation location) const
{
    std::error_code error;
    return std::filesystem::is_regular_file(pathOf(location), error);
}

GbText SettingsStore::readValue(SettingsLocation location, const GbText& section, const GbText& key) const
{
    const std::filesystem::path path = pathOf(location);
    if (const ParsedFiles::Held* held = parsed_->heldValue(path.string(), section.bytes(), singleLine(key))) {
        return GbText::fromBytes(held->value);
    }
    bool exists = false;
    const std::vector<std::string>& lines = linesOf(path, exists);
    const Position position = locate(lines, section.bytes(), key.bytes());
    if (position.key < 0) return {};
    return GbText::fromBytes(std::string(keyLine(lines[static_cast<std::size_t>(position.key)])->value));
}

std::int32_t SettingsStore::readNumber(SettingsLocation location, const GbText& section, const GbText& key) const
{
    return intFromText(readValue(location, section, key));
}

bool SettingsStore::writeValue(SettingsLocation location, const GbText& section, const GbText& key,
                               const GbText& value)
{
    const std::filesystem::path path = pathOf(location);
    std::optional<std::string> failure;
    {
        const FolderLock lock(path.parent_path());
        failure = writeLocked(path, section, key, value);
    }
    if (failure) parsed_->hold(path.string(), singleLine(section), singleLine(key), singleLine(value));
    tell(path, failure);
    return !failure;
}

std::optional<std::int32_t> SettingsStore::addToNumber(SettingsLocation location, const GbText& section,
                                                       const GbText& key, std::int64_t change)
{
    const std::filesystem::path path = pathOf(location);
    std::int64_t sum = 0;
    std::optional<std::string> failure;
    {
        const FolderLock lock(path.parent_path());
        bool exists = false;
        const std::vector<std::string>& lines = linesOf(path, exists);
        const Position position = locate(lines, section.bytes(), key.bytes());
        const std::int64_t stored =
            position.key < 0
                ? 0
                : intFromText(GbText::fromBytes(std::string(keyLine(lines[static_cast<std::size_t>(position.key)])->value)));
        sum = std::clamp<std::int64_t>(stored + change, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
        // Not held when it fails: the caller keeps the change and adds it at its next write.
        parsed_->forget(path.string(), section.bytes(), singleLine(key));
        failure = writeLocked(path, section, key, textFromInt(sum));
    }
    tell(path, failure);
    if (failure) return std::nullopt;
    return static_cast<std::int32_t>(sum);
}

std::optional<std::string> SettingsStore::writeLocked(const std::filesystem::path& path, const GbText& section,
                                                      const GbText& key, const GbText& value)
{
    // The mark another copy left when it closed (or this one, before a restart) would turn
    // every later write away; start-up clears it too.
    changeWriteMark(path, false, true);

    // A file that is there but cannot be read is left alone: rewriting it from nothing would
    // lose every other setting and the balance.
    bool readable = false;
    std::vector<std::string> lines = linesOf(path, readable);
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
    if (!readable && type == std::filesystem::file_type::directory) return "同名文件夹已经存在：" + path.string();
    if (!readable && type != std::filesystem::file_type::not_found) return "文件无法读取：" + path.string();
    // What earlier writes could not store goes in with this one.
    const auto held = parsed_->held.find(path.string());
    if (held != parsed_->held.end()) {
        for (const ParsedFiles::Held& value : held->second) {
            if (!(sameName(value.section, singleLine(section)) && sameName(value.key, singleLine(key))))
                putValue(lines, value.section, value.key, value.value);
        }
    }
    putValue(lines, singleLine(section), singleLine(key), singleLine(value));

    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    std::optional<std::string> failure = writeWholeFileAtomically(path, bytes);
    if (!failure) parsed_->held.erase(path.string());
    return failure;
}

void SettingsStore::tell(const std::filesystem::path& path, const std::optional<std::string>& failure)
{
    const bool cleared = !failure && lastWriteFailed_;
    lastWriteFailed_ = failure.has_value();
    if (writeListener_ && (failure || cleared)) writeListener_(path, failure);
}

void SettingsStore::setAttributes(SettingsLocation location, FileAttributes attributes)
{
    changeWriteMark(pathOf(location), attributes.readOnly, false);
}

FileAttributes SettingsStore::attributes(SettingsLocation location) const
{
    FileAttributes result;
    struct stat status {};
    if (::lstat(pathOf(location).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return result;
    result.readOnly = (status.st_mode & 0222) == 0;
    return result;
}

} // namespace penlark
