#pragma once

#include "text/gb_text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace penlark {

struct App;

// One row of the chapter list.
struct ChapterRow {
    GbText title;
    std::filesystem::path path;              // empty for a new chapter not saved yet
    std::optional<std::int64_t> characters;  // none when the file could not be read
    bool open = false;                       // the chapter the editor holds
};

// The panel beside the editor, right of it, as wide as this; the editor gives up the room.
constexpr int kChapterPanelWidth = 236;

struct PanelPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The book's chapters in book order, the open one marked (a new one not saved yet last).
std::vector<ChapterRow> chapterRows(const App& app);
// A row's count: "3012", or "?" when the file could not be read.
GbText rowCountText(const ChapterRow& row);
// The panel's heading: the book folder's name, or what to do when there is none.
GbText bookHeading(const App& app);
// "全书 12.3万字  今日 +1234": the total in 万 once that reads better.
GbText bookTotalsText(const App& app);
// "本章 1234 / 3000": the open chapter against the goal; empty with no goal or no session.
GbText chapterGoalText(const App& app);
// The open chapter's share of its goal, 0 to 1000; -1 with no goal or no session.
int chapterGoalPermille(const App& app);

// Where the panel stands: beside the editor, as tall as it.
PanelPlace chapterPanelPlace(const App& app);
// Narrows the editor to make room for the shown panel; run after the window's layout.
void fitEditorBesideChapterList(App& app);
// F8 and the panel's toggle: shows or hides the panel, and remembers which.
void toggleChapterList(App& app);

} // namespace penlark
