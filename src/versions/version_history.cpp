/*
 * Before each save, this reads the document's bytes still on disk, counts their characters and
 * hands them to the VersionStore as a version of the document's chapter. Versions the store
 * refuses as Busy queue in VersionHistory::waiting, in order and capped in total size, and are
 * retried ahead of the next version. Failures and a store that set itself aside are reported
 * through tellOnce, so only the first one reaches the writer while `told` stays set.
 * wireVersionHistory hooks keepReplacedVersion to the saving event and noteChapterMoved to the
 * moved event, which carries a chapter's history over to its new ChapterKey.
 */
#include "versions/version_history.h"

#include "app/app.h"
#include "stats/text_counts.h"
#include "stats/text_statistics.h"
#include "writing/document_encoding.h"

#include <chrono>
#include <algorithm>
#include <ctime>
#include <optional>
#include <system_error>

namespace penlark {

namespace {

// Versions a busy history cannot take wait in memory up to this much, the oldest going first.
constexpr std::size_t kWaitingBytes = std::size_t{64} << 20;

const GbText& programTitle() { return "Penlark"_gb; }

// When the file was last written, on the local clock; `fallback` when that cannot be read.
LocalSeconds modifiedAt(const std::filesystem::path& path, LocalSeconds fallback)
{
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (error) return fallback;
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return fallback;
    // tm_sec can be 60 during a leap second, so it is clamped to 59 to keep the moment inside its
    // own minute.
    return localSecondsOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           std::min(local.tm_sec, 59)});
}

void tellOnce(App& app, const GbText& text)
{
    VersionHistory& history = *app.versions;
    // Set before the box is shown, so every later call returns here whatever the message.
    if (history.told) return;
    history.told = true;
    app.ui.messageBox(text, mb::Ok | mb::IconWarning, programTitle());
}

// Tries the versions still waiting; those the store still refuses keep waiting.
KeepResult keepWaiting(VersionHistory& history)
{
    // Stays Kept when nothing waits, so the caller then goes on to keep the new version.
    KeepResult last = KeepResult::Kept;
    std::vector<VersionHistory::Waiting> still;
    for (VersionHistory::Waiting& entry : history.waiting) {
        // After the first Busy the rest are not tried, so the queue keeps its order: with three
        // waiting, first Kept and second Busy, the second and third stay and Busy is returned.
        if (last == KeepResult::Busy) {
            still.push_back(std::move(entry));
            continue;
        }
        last = history.store.keep(entry.chapter, entry.version, entry.keptAt);
        if (last == KeepResult::Busy) still.push_back(std::move(entry));
    }
    history.waiting = std::move(still);
    return last;
}

void wait(VersionHistory& history, VersionHistory::Waiting entry)
{
    history.waiting.push_back(std::move(entry));
    std::size_t bytes = 0;
    for (const VersionHistory::Waiting& each : history.waiting) bytes += each.version.bytes.size();
    // The oldest go first, but the entry just added is never dropped, so one version larger than
    // the cap still waits. For example, 40 MiB waiting plus 30 MiB new is 70 MiB, so the 40 MiB
    // entry is dropped.
    while (bytes > kWaitingBytes && history.waiting.size() > 1) {
        bytes -= history.waiting.front().version.bytes.size();
        history.waiting.erase(history.waiting.begin());
    }
}

GbText setAsideMessage(const std::filesystem::path& old)
{
    // A link was moved aside, not what it points to: that file is left as it was.
    std::error_code error;
    // When the check itself fails, is_symlink gives false and the damaged-file message is used.
    const GbText what = std::filesystem::is_symlink(old, error)
                            ? "历史版本文件的位置上是一个指向别处的链接，为了不改动它指向的文件，已经把链接改名放在一旁：\r\n"_gb
                            : "历史版本文件损坏了，已经把它改名放在一旁：\r\n"_gb;
    return what + GbText::fromUtf8(old.string()) + "\r\n新的历史版本从这次保存开始记录。文件本身已经正常保存。"_gb;
}

} // namespace

GbText versionText(const std::string& bytes) { return decodeDocument(bytes).text; }

std::int64_t liveCharacters(const GbText& text)
{
    // The byte count of the text without line breaks and spaces, halved: 10 bytes give 5.
    return static_cast<std::int64_t>(withoutLineBreaksAndSpaces(text).size() / 2);
}

void keepReplacedVersion(App& app, const std::filesystem::path& document)
{
    if (app.versions == nullptr) return;
    VersionHistory& history = *app.versions;
    // Nothing there yet (a new document), or nothing that can be read: nothing is replaced.
    if (app.files.inspect(document).kind != FileKind::Regular) return;
    std::optional<std::string> bytes = app.files.readFile(document);
    if (!bytes) return;

    const LocalSeconds now = localSecondsOf(app.clock.now());
    VersionHistory::Waiting entry;
    entry.chapter = ChapterKey::of(document);
    // The session's own document, known to be code page 936 with CR LF, is counted as it is;
    // anything else as opening it would show it.
    std::optional<TextCounts> counts;
    if (document == app.state.documentPath && app.state.documentEncoding == DocumentEncoding::CodePage936 &&
        !app.state.documentLineFeeds) {
        counts = countCleanText(*bytes);
    }
    entry.version.characters =
        counts ? static_cast<std::int64_t>(counts->strippedBytes / 2) : liveCharacters(versionText(*bytes));
    entry.version.bytes = std::move(*bytes);
    // The file's own write time is taken as when this version was saved; `now` stands in when that
    // cannot be read.
    entry.version.writtenAt = modifiedAt(document, now);
    entry.keptAt = now;

    // Versions already waiting go in first, so the store receives them in the order they were
    // replaced. While any is still Busy, this one is not tried and queues behind them.
    KeepResult result = keepWaiting(history);
    if (result != KeepResult::Busy) result = history.store.keep(entry.chapter, entry.version, now);
    if (result == KeepResult::Busy) wait(history, std::move(entry));

    // A set-aside store is reported first, and its message takes the place of the Busy or
    // Unavailable one.
    if (const std::optional<std::filesystem::path> old = history.store.takeSetAside()) {
        tellOnce(app, setAsideMessage(*old));
    } else if (result == KeepResult::Busy) {
        tellOnce(app, "这次保存前的旧版本暂时没能记入历史版本：历史文件正被另一个 Penlark 占用。\r\n"
                      "文件本身已经正常保存；旧版本先留在内存里，下次保存时再记。"_gb);
    } else if (result == KeepResult::Unavailable) {
        tellOnce(app, "这次保存前的旧版本没能记入历史版本：无法写入\r\n"_gb + GbText::fromUtf8(app.folders.data.string()) +
                          "\r\n文件本身已经正常保存。请检查这个文件夹能否写入、磁盘是否已满。"_gb);
    }
}

void wireVersionHistory(App& app)
{
    // Both handlers hold `app` by reference, so `app` must outlive the events.
    app.events.saving.add([&app](const std::filesystem::path& document) { keepReplacedVersion(app, document); });
    app.events.moved.add(
        [&app](const std::filesystem::path& from, const std::filesystem::path& to) { noteChapterMoved(app, from, to); });
}

void noteChapterMoved(App& app, const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (app.versions == nullptr) return;
    const KeepResult result = app.versions->store.moveChapter(ChapterKey::of(from), ChapterKey::of(to));
    // moveChapter can set the store aside too, and that message wins as in keepReplacedVersion.
    if (const std::optional<std::filesystem::path> old = app.versions->store.takeSetAside()) {
        tellOnce(app, setAsideMessage(*old));
    } else if (result == KeepResult::Busy || result == KeepResult::Unavailable) {
        tellOnce(app, "改名后的章节没能带上它的历史版本：历史文件暂时无法写入。"_gb);
    }
}

} // namespace penlark
