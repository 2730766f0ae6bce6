/*
 * Lists a folder's chapter files in book order and counts their characters on a worker thread.
 * scan() stores only the latest folder request and wakes the thread. run() takes that request,
 * scans without holding the lock, stores the result and calls arrived, after which take() hands
 * the result over. A newer result replaces one not yet taken, and a request made during a scan
 * runs after it. Counts are cached by device, inode, size and modification time, so unchanged
 * files are not read again.
 */
#include "book/chapter_scanner.h"

#include "app/files.h"
#include "book/chapter_title.h"
#include "stats/text_statistics.h"
#include "text/gb_text.h"
#include "writing/document_encoding.h"
#include "writing/document_opening.h"

#include <algorithm>
#include <sys/stat.h>

namespace penlark {

namespace {

// Once the cache grows past this many entries, it is emptied whole.
constexpr std::size_t kMostRemembered = 20000;

bool isChapterName(const std::string& name)
{
    // Names starting with a dot and the program's temporary files are skipped. Only "txt" and
    // "plk" extensions count.
    if (name.empty() || name.front() == '.' || isOurTemporaryName(name)) return false;
    const std::string extension = fileExtension(name);
    return extension == "txt" || extension == "plk";
}

} // namespace

ChapterScan listChapters(const std::filesystem::path& folder)
{
    ChapterScan scan;
    scan.folder = folder;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, std::filesystem::directory_options::skip_permission_denied,
                                                error);
    // An unreadable folder gives folderFound false and no chapters.
    if (error) {
        scan.folderFound = false;
        return scan;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().native();
        // Entries that are not regular files are skipped, as are those whose check fails.
        if (!isChapterName(name) || !entry.is_regular_file(error)) continue;
        // The count stays unknown until scanFolder fills it in.
        scan.chapters.push_back({entry.path(), titleFromPath(entry.path()).toUtf16(), std::nullopt});
    }
    // Keys made once, not at every comparison.
    std::vector<std::pair<ChapterSortKey, std::size_t>> order;
    order.reserve(scan.chapters.size());
    for (std::size_t i = 0; i < scan.chapters.size(); ++i) {
        ChapterSortKey key = chapterSortKey(scan.chapters[i].title);
        // The file name is set into the key besides the title-derived fields.
        key.name = GbText::fromUtf8(scan.chapters[i].path.filename().native()).toUtf16();
        order.emplace_back(std::move(key), i);
    }
    std::sort(order.begin(), order.end());
    std::vector<ChapterFile> sorted;
    sorted.reserve(order.size());
    // Chapters are moved into sorted order through the saved indices.
    for (const auto& [key, i] : order) sorted.push_back(std::move(scan.chapters[i]));
    scan.chapters = std::move(sorted);
    return scan;
}

std::optional<std::int64_t> countChapterFile(const std::filesystem::path& path)
{
    const FileFacts facts = inspectPath(path);
    // Anything that is not a regular file, or is too large, gets no count, which the list shows as
    // "?".
    if (facts.kind != FileKind::Regular || facts.size > kLargestDocumentBytes) return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    const DecodedDocument document = decodeDocument(*bytes);
    // The count is half of strippedBytes, so 6000 gives 3000.
    return static_cast<std::int64_t>(countText(document.text).strippedBytes / 2);
}

ChapterScanner::ChapterScanner(std::function<void()> arrived) : arrived_(std::move(arrived)), thread_([this] { run(); })
{
}

ChapterScanner::~ChapterScanner()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A pending request is dropped, so no new scan starts. A scan already running finishes,
        // and join waits for it.
        request_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void ChapterScanner::setArrived(std::function<void()> arrived)
{
    std::lock_guard lock(mutex_);
    // Set under the lock because run copies arrived_ under it.
    arrived_ = std::move(arrived);
}

void ChapterScanner::scan(std::filesystem::path folder)
{
    {
        std::lock_guard lock(mutex_);
        // A newer request replaces one not yet started, so only the latest folder is scanned.
        request_ = std::move(folder);
    }
    wake_.notify_all();
}

std::optional<ChapterScan> ChapterScanner::take()
{
    std::lock_guard lock(mutex_);
    // result_ is left empty, so each scan is taken once.
    std::optional<ChapterScan> taken = std::move(result_);
    result_.reset();
    return taken;
}

void ChapterScanner::finish()
{
    std::unique_lock lock(mutex_);
    // Blocks until no request is pending and no scan is running.
    done_.wait(lock, [this] { return !request_ && !scanning_; });
}

void ChapterScanner::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || request_; });
        // stopping_ is checked first, so a pending request is abandoned at shutdown.
        if (stopping_) return;
        const std::filesystem::path folder = std::move(*request_);
        request_.reset();
        scanning_ = true;
        // Unlocked during the disk work, so scan() and take() never wait for it.
        lock.unlock();
        ChapterScan scan = scanFolder(folder);
        lock.lock();
        // Replaces any earlier result not yet taken.
        result_ = std::move(scan);
        // arrived is copied so the callback runs without the lock held.
        const std::function<void()> arrived = arrived_;
        const bool more = request_.has_value();
        scanning_ = false;
        // Waiters are woken only when no further request is queued; otherwise finish() keeps
        // waiting for it.
        if (!more) done_.notify_all();
        lock.unlock();
        if (arrived) arrived();
        lock.lock();
        // Woken again once arrived has returned.
        done_.notify_all();
    }
}

ChapterScan ChapterScanner::scanFolder(const std::filesystem::path& folder)
{
    ChapterScan scan = listChapters(folder);
    // counts_ is used only from scanFolder, which only the worker thread calls.
    if (counts_.size() > kMostRemembered) counts_.clear();
    for (ChapterFile& chapter : scan.chapters) {
        struct stat status {};
        // When stat fails, the chapter's count stays unknown.
        if (::stat(chapter.path.c_str(), &status) != 0) continue;
        const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                                    static_cast<std::uint64_t>(status.st_size),
                                    static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                    static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
        auto known = counts_.find(identity);
        // Each identity is counted once, and a failed count is cached as unknown too. A rewritten
        // file has a new size or time, so it gets a new entry.
        if (known == counts_.end()) known = counts_.emplace(identity, countChapterFile(chapter.path)).first;
        chapter.characters = known->second;
    }
    return scan;
}

} // namespace penlark
