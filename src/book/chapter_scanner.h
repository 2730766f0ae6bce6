#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace penlark {

// One chapter file of a book, as a scan found it.
struct ChapterFile {
    std::filesystem::path path;
    std::u16string title;                   // the file's name up to its first "."
    std::optional<std::int64_t> characters;  // by the live count's rule; none when unreadable
};

// A book folder's chapters in book order.
struct ChapterScan {
    std::filesystem::path folder;
    std::vector<ChapterFile> chapters;
    bool folderFound = true;
};

// The chapter files of a folder: its ".txt" and ".plk" files (the extensions the open command
// takes), without hidden files and our own temporary files, in book order, not yet counted.
ChapterScan listChapters(const std::filesystem::path& folder);
// A document's characters as the live count has them, read and decoded as opening it would.
std::optional<std::int64_t> countChapterFile(const std::filesystem::path& path);

// Lists and counts a book's chapters on a thread of its own, so a book of a thousand chapters
// never holds up the editor. A file is counted again only when its identity, size or time
// changed. Only the newest request matters: a folder asked for while another is being
// scanned replaces any request still waiting.
class ChapterScanner {
public:
    // `arrived` runs on the scanner's thread after each finished scan; it should hand over to
    // the GUI thread and return.
    explicit ChapterScanner(std::function<void()> arrived = {});
    ~ChapterScanner();
    ChapterScanner(const ChapterScanner&) = delete;
    ChapterScanner& operator=(const ChapterScanner&) = delete;

    void setArrived(std::function<void()> arrived);
    void scan(std::filesystem::path folder);
    // The newest finished scan not taken yet.
    std::optional<ChapterScan> take();
    // Returns once every scan asked for so far is done.
    void finish();

private:
    // What tells one version of a file from another without reading it.
    using FileIdentity = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;

    void run();
    ChapterScan scanFolder(const std::filesystem::path& folder);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void()> arrived_;
    std::optional<std::filesystem::path> request_;
    std::optional<ChapterScan> result_;
    bool scanning_ = false;
    bool stopping_ = false;
    std::map<FileIdentity, std::optional<std::int64_t>> counts_;  // the scanner's thread only
    std::thread thread_;  // last: it starts once everything it uses is there
};

} // namespace penlark
