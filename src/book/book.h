#pragma once

#include "book/chapter_scanner.h"
#include "text/gb_text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace penlark {

struct App;
class FolderWatcher;

// What draws the chapter list, on the GUI thread. It also has each finished scan taken there
// (the scanner's arrival runs takeChapterScan through the event loop).
class ChapterListDisplay {
public:
    virtual ~ChapterListDisplay() = default;
    // The rows, the panel's place or its visibility changed: draw it all again.
    virtual void listChanged() = 0;
    // The open chapter's count changed (at every keystroke): its row and the totals only.
    virtual void countsChanged() = 0;
    // The window's layout ran: the panel and its toggle go where chapterPanelPlace says.
    virtual void panelMoved() {}
};

// A book: the folder of chapter files the list shows, its last scan, and the panel's state.
// One per running program, beside the App.
struct Book {
    explicit Book(FolderWatcher* watcher) : watcher(watcher) {}

    FolderWatcher* watcher = nullptr;          // absent: the list follows only our own saves
    ChapterListDisplay* display = nullptr;     // absent where nothing draws the list
    std::filesystem::path folder;              // empty: no book yet
    std::vector<ChapterFile> chapters;         // the last scan of `folder`, in book order
    bool scanned = false;                      // `chapters` is a finished scan of `folder`
    bool panelShown = false;
    std::int64_t openCharacters = 0;           // the open chapter's live count
    std::optional<std::filesystem::path> openShown;  // the open chapter the list marks; none: idle
    std::optional<std::int64_t> todayBaseline;  // the book's total when today began for it
    ChapterScanner scanner;                    // last: its thread uses nothing above
};

// The settings of the book list, in setting.ini beside the program.
constexpr int kRememberedBooks = 5;
extern const char* const kBookSection;

// The folder the list shows now: the open document's, else the book last shown.
std::filesystem::path currentBookFolder(const App& app);
// The books shown last, newest first (at most kRememberedBooks).
std::vector<std::filesystem::path> rememberedBooks(const App& app);

// At start-up: the panel as it was left, on the last book.
void startBook(App& app);
// Shows `folder` as the book: remembered first among the books, followed, scanned.
void showBook(App& app, const std::filesystem::path& folder);
// Scans the book again (after our own save, or when its folder changed outside).
void rescanBook(App& app);
// On the GUI thread, after the display's scanArrived: takes the newest scan.
void takeChapterScan(App& app);
// The editor's text changed: the open chapter's count, the book's folder if the session's
// document moved to another.
void noteBookEdit(App& app);

// The book's total with the open chapter at its live count.
std::int64_t bookTotal(const App& app);
// What the book grew by today; 0 before its total is known.
std::int64_t bookToday(const App& app);

// The chapter goal: characters per chapter, 0 for none (the default).
std::int64_t chapterGoal(const App& app);
void setChapterGoal(App& app, std::int64_t characters);

} // namespace penlark
