/*
 * Keeps a book, meaning a folder of chapter files, in step with the editor. showBook puts the
 * folder first among up to kRememberedBooks numbered entries in the program-directory settings,
 * points the watcher at it and asks the scanner for a scan. takeChapterScan later installs that
 * scan on the GUI thread. Each remembered folder has a parallel numbered entry holding "day
 * total", so bookToday can report growth since the day began. noteBookEdit keeps the open
 * chapter's live count and mark current, and bookTotal uses that live count in place of the
 * scanned one.
 */
#include "book/book.h"

#include "app/app.h"
#include "app/day_stamp.h"
#include "app/folder_watcher.h"
#include "stats/text_statistics.h"
#include "writing/writing_session.h"

#include <algorithm>
#include <string>

namespace penlark {

const char* const kBookSection = "书籍";

namespace {

GbText section() { return GbText::fromUtf8(kBookSection); }
// The key is the name followed by the index, so slot 3 is the name with "3" appended.
GbText numberedKey(const char* name, int i) { return GbText::fromUtf8(name) + textFromInt(i); }

GbText readBookValue(const App& app, const GbText& key)
{
    return app.settings.readValue(SettingsLocation::ProgramDirectory, section(), key);
}
void writeBookValue(App& app, const GbText& key, const GbText& value)
{
    app.settings.writeValue(SettingsLocation::ProgramDirectory, section(), key, value);
}

// Today's starting total of a remembered book: "日期 字数", kept beside its folder's key.
struct Baseline {
    GbText day;
    std::int64_t total = 0;
};
// The stored text is split at its first space. With no space there is no baseline. The "0" prefix
// lets an empty total parse as 0 instead of throwing: "d " gives stoll("0"), and "d 12" gives
// stoll("012") = 12.
std::optional<Baseline> readBaseline(const App& app, int i)
{
    const std::string value = readBookValue(app, numberedKey("今日起点", i)).toUtf8();
    const std::size_t space = value.find(' ');
    if (space == std::string::npos) return std::nullopt;
    return Baseline{GbText::fromUtf8(value.substr(0, space)), std::stoll("0" + value.substr(space + 1))};
}
// The inverse of readBaseline: day, one space, then the total's digits.
GbText baselineText(const Baseline& baseline) { return baseline.day + " "_gb + textFromInt(baseline.total); }

// The new first book of the remembered ones; the others move down with their baselines.
void rememberBook(App& app, const std::filesystem::path& folder)
{
    // Each folder is collected with its own baseline, so reordering carries every baseline along
    // with its folder.
    std::vector<std::pair<std::filesystem::path, std::optional<Baseline>>> books;
    for (int i = 1; i <= kRememberedBooks; ++i) {
        const GbText value = readBookValue(app, numberedKey("最近书籍", i));
        if (!value.empty()) books.emplace_back(std::filesystem::path(value.toUtf8()), readBaseline(app, i));
    }
    // When the folder is already first, nothing is rewritten.
    if (!books.empty() && books.front().first == folder) return;
    std::optional<Baseline> kept;
    // The folder is removed from wherever it stood, and its baseline is kept. With A, B, C
    // remembered, showing C gives C, A, B, and C still has today's starting total.
    std::erase_if(books, [&](const auto& book) {
        if (book.first != folder) return false;
        kept = book.second;
        return true;
    });
    books.insert(books.begin(), {folder, kept});
    // After the insert there can be one more than kRememberedBooks entries; the oldest is dropped.
    books.resize(std::min<std::size_t>(books.size(), kRememberedBooks));
    // Every slot is written. Slots past the list's end are cleared, so no stale folder or baseline
    // survives a shift.
    for (int i = 1; i <= kRememberedBooks; ++i) {
        const auto* book = i <= static_cast<int>(books.size()) ? &books[static_cast<std::size_t>(i - 1)] : nullptr;
        writeBookValue(app, numberedKey("最近书籍", i), book ? GbText::fromUtf8(book->first.native()) : GbText());
        writeBookValue(app, numberedKey("今日起点", i),
                       book && book->second ? baselineText(*book->second) : GbText());
    }
}

// The first time a book's total is known on a day, that total is where today starts.
void settleTodayBaseline(App& app)
{
    Book& book = *app.book;
    const GbText today = todayStamp(app.clock);
    // Slot 1 holds the shown book, because showBook ran rememberBook before asking for the scan
    // that led here.
    const std::optional<Baseline> stored = readBaseline(app, 1);
    // A baseline stored earlier the same day is reused, so restarting the program does not reset
    // today's growth.
    if (stored && stored->day == today) {
        book.todayBaseline = stored->total;
        return;
    }
    // Otherwise the current total becomes the baseline. A book first seen today at 50000 stores
    // "today 50000"; at 51200 it shows +1200.
    book.todayBaseline = bookTotal(app);
    writeBookValue(app, numberedKey("今日起点", 1), baselineText({today, *book.todayBaseline}));
}

void redraw(App& app)
{
    if (app.book->display != nullptr) app.book->display->listChanged();
}

} // namespace

// Slots are read in order, slot 1 (the newest) first, and empty slots are skipped.
std::vector<std::filesystem::path> rememberedBooks(const App& app)
{
    std::vector<std::filesystem::path> books;
    for (int i = 1; i <= kRememberedBooks; ++i) {
        const GbText value = readBookValue(app, numberedKey("最近书籍", i));
        if (!value.empty()) books.emplace_back(value.toUtf8());
    }
    return books;
}

std::filesystem::path currentBookFolder(const App& app)
{
    // The open document's folder wins, even before book.folder has followed it.
    if (!app.state.documentPath.empty()) return app.state.documentPath.parent_path();
    return app.book != nullptr ? app.book->folder : std::filesystem::path();
}

void startBook(App& app)
{
    if (app.book == nullptr) return;
    // The panel is shown only when the stored value equals the marker toggleChapterList writes for
    // shown. A missing key leaves it hidden.
    app.book->panelShown = readBookValue(app, "显示章节列表"_gb) == "真"_gb;
    const std::vector<std::filesystem::path> books = rememberedBooks(app);
    if (!books.empty()) showBook(app, books.front());
    redraw(app);
}

void showBook(App& app, const std::filesystem::path& folder)
{
    if (app.book == nullptr || folder.empty()) return;
    Book& book = *app.book;
    // State is reset only when the folder changes. For the same folder this call just rescans.
    if (book.folder != folder) {
        book.folder = folder;
        book.chapters.clear();
        book.scanned = false;
        // Clearing the baseline makes the next takeChapterScan settle it anew for this book.
        book.todayBaseline.reset();
        rememberBook(app, folder);
        if (book.watcher != nullptr) book.watcher->watch(folder, [&app] { rescanBook(app); });
        redraw(app);
    }
    // The rescan also runs for an unchanged folder, for example after a save into it.
    rescanBook(app);
}

void rescanBook(App& app)
{
    if (app.book == nullptr || app.book->folder.empty()) return;
    // The scan runs on the scanner's thread. Its result comes back through takeChapterScan.
    app.book->scanner.scan(app.book->folder);
}

void takeChapterScan(App& app)
{
    if (app.book == nullptr) return;
    Book& book = *app.book;
    // take empties the scanner's slot, so a second call before another scan finishes gets nothing.
    std::optional<ChapterScan> scan = book.scanner.take();
    // A scan of a book no longer shown is of no use.
    if (!scan || scan->folder != book.folder) return;
    book.chapters = std::move(scan->chapters);
    book.scanned = true;
    // The baseline is settled at most once per shown book, at its first usable scan, because the
    // total needs the scanned counts.
    if (!book.todayBaseline) settleTodayBaseline(app);
    redraw(app);
}

void noteBookEdit(App& app)
{
    if (app.book == nullptr) return;
    Book& book = *app.book;
    // When the session's document now lies in another folder, that folder becomes the book.
    if (!app.state.documentPath.empty() && app.state.documentPath.parent_path() != book.folder) {
        showBook(app, app.state.documentPath.parent_path());
    }
    // With no session the count is 0, and openShown below becomes empty.
    const std::int64_t count = sessionInProgress(app) ? liveCharacterCount(app) : 0;
    std::optional<std::filesystem::path> open;
    if (sessionInProgress(app)) open = app.state.documentPath;
    // A changed path, or a session starting or ending, moves the open mark and needs a full
    // redraw.
    if (open != book.openShown) {
        // Another chapter is open (or none): the mark moves.
        book.openShown = std::move(open);
        book.openCharacters = count;
        redraw(app);
        return;
    }
    // An unchanged count redraws nothing. A changed one redraws only the counts.
    if (count == book.openCharacters) return;
    book.openCharacters = count;
    if (book.display != nullptr) book.display->countsChanged();
}

// The chapter whose path is the session's document counts at its live count, and unreadable
// chapters count 0. With chapters at 1000 and 2000, and the second open at a live 2300, the total
// is 3300.
std::int64_t bookTotal(const App& app)
{
    if (app.book == nullptr) return 0;
    const Book& book = *app.book;
    const bool open = sessionInProgress(app);
    std::int64_t total = 0;
    bool openCounted = false;
    for (const ChapterFile& chapter : book.chapters) {
        if (open && !app.state.documentPath.empty() && chapter.path == app.state.documentPath) {
            total += book.openCharacters;
            openCounted = true;
        } else {
            total += chapter.characters.value_or(0);
        }
    }
    // A new chapter of this book not saved yet counts too.
    if (open && !openCounted && app.state.documentPath.empty()) total += book.openCharacters;
    return total;
}

std::int64_t bookToday(const App& app)
{
    if (app.book == nullptr || !app.book->todayBaseline) return 0;
    // The result is clamped to 0 when chapters were deleted or shortened since the baseline.
    return std::max<std::int64_t>(0, bookTotal(app) - *app.book->todayBaseline);
}

std::int64_t chapterGoal(const App& app)
{
    // A missing or negative setting reads as 0, meaning no goal.
    return std::max<std::int64_t>(0, app.settings.readNumber(SettingsLocation::ProgramDirectory, section(), "每章目标字数"_gb));
}

void setChapterGoal(App& app, std::int64_t characters)
{
    app.settings.writeNumber(SettingsLocation::ProgramDirectory, section(), "每章目标字数"_gb,
                             std::clamp<std::int64_t>(characters, 0, 1000000));
    if (app.book != nullptr && app.book->display != nullptr) app.book->display->countsChanged();
}

} // namespace penlark
