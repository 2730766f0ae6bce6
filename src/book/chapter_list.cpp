/*
 * Turns the book's state into what the chapter panel draws: rows, count texts, heading, totals and
 * goal progress, together with the panel's place and the editor's narrowing. Rows follow
 * book.chapters' order. The open chapter's scanned count is replaced by its live count, and an
 * unsaved new chapter is added last. toggleChapterList flips and stores the panel's visibility,
 * lays the window out again and tells the display.
 */
#include "book/chapter_list.h"

#include "app/app.h"
#include "book/book.h"
#include "history/record_summary.h"
#include "view/layout.h"
#include "writing/writing_session.h"

#include <algorithm>

namespace penlark {

namespace {

GbText number(std::int64_t value) { return textFromInt(value); }

// The editor keeps at least this much of the window beside the panel.
constexpr int kNarrowestEditor = 240;

} // namespace

std::vector<ChapterRow> chapterRows(const App& app)
{
    std::vector<ChapterRow> rows;
    if (app.book == nullptr) return rows;
    const Book& book = *app.book;
    const bool open = sessionInProgress(app);
    const std::filesystem::path& document = app.state.documentPath;
    rows.reserve(book.chapters.size() + 1);
    bool openShown = false;
    for (const ChapterFile& chapter : book.chapters) {
        ChapterRow row{GbText::fromUtf16(chapter.title), chapter.path, chapter.characters, false};
        // The open chapter is found by exact path equality with the session's document.
        if (open && !document.empty() && chapter.path == document) {
            row.open = true;
            row.characters = book.openCharacters;
            openShown = true;
        }
        rows.push_back(std::move(row));
    }
    // A new chapter of this book, not saved yet: last, where the next chapter goes.
    if (open && !openShown && document.empty() && !book.folder.empty()) {
        rows.push_back({app.view.text("章节名称"), {}, book.openCharacters, true});
    }
    return rows;
}

GbText rowCountText(const ChapterRow& row)
{
    return row.characters ? number(*row.characters) : "?"_gb;
}

GbText bookHeading(const App& app)
{
    const std::filesystem::path folder = currentBookFolder(app);
    if (folder.empty()) return "还没有书：\n打开一章，或点“选书”"_gb;
    // A root folder has an empty filename, so the whole path is shown instead.
    const std::string name = folder.filename().empty() ? folder.native() : folder.filename().native();
    return GbText::fromUtf8(name);
}

GbText bookTotalsText(const App& app)
{
    if (app.book == nullptr || app.book->folder.empty()) return {};
    const std::int64_t total = bookTotal(app);
    // Below 万 the digits read best as they are.
    GbText text = "全书 "_gb + (total >= 10000 ? chineseCount(total) : number(total)) + " 字"_gb;
    // Today's growth appears only once a baseline is known.
    if (app.book->todayBaseline) text += "　今日 +"_gb + number(bookToday(app));
    return text;
}

GbText chapterGoalText(const App& app)
{
    const std::int64_t goal = chapterGoal(app);
    if (goal <= 0 || !sessionInProgress(app) || app.book == nullptr) return {};
    return "本章 "_gb + number(app.book->openCharacters) + " / "_gb + number(goal);
}

int chapterGoalPermille(const App& app)
{
    const std::int64_t goal = chapterGoal(app);
    if (goal <= 0 || !sessionInProgress(app) || app.book == nullptr) return -1;
    // Division floors and the result is capped at 1000. With 1500 of 3000 it gives 500; with 4000
    // of 3000 it gives 1000.
    return static_cast<int>(std::min<std::int64_t>(1000, app.book->openCharacters * 1000 / goal));
}

PanelPlace chapterPanelPlace(const App& app)
{
    const MainView& view = app.view;
    return {view.left("编辑框1") + view.width("编辑框1"), view.top("编辑框1"), kChapterPanelWidth,
            view.height("编辑框1")};
}

void fitEditorBesideChapterList(App& app)
{
    if (app.book == nullptr) return;
    if (app.book->panelShown) {
        // full is the window's width less a fixed margin.
        const int full = app.view.width("MainWindow") - 18;
        // The editor takes full less the panel, but never less than min(full, 240). full 400 gives
        // max(240, 164) = 240; full 200 gives 200.
        app.view.setWidth("编辑框1", std::max(std::min(full, kNarrowestEditor), full - kChapterPanelWidth));
    }
    // The display is told even when the panel is hidden.
    if (app.book->display != nullptr) app.book->display->panelMoved();
}

void toggleChapterList(App& app)
{
    if (app.book == nullptr) return;
    Book& book = *app.book;
    book.panelShown = !book.panelShown;
    // Stored under the key startBook reads at the next start.
    app.settings.writeValue(SettingsLocation::ProgramDirectory, GbText::fromUtf8(kBookSection), "显示章节列表"_gb,
                            book.panelShown ? "真"_gb : "假"_gb);
    layoutMainWindow(app);
    // The first showing with no book yet: the current document's folder is the book.
    if (book.panelShown && book.folder.empty() && !app.state.documentPath.empty()) {
        showBook(app, app.state.documentPath.parent_path());
    }
    if (book.display != nullptr) book.display->listChanged();
}

} // namespace penlark
