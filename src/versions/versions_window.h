#pragma once

#include "text/gb_text.h"
#include "view/control.h"

namespace penlark {

struct App;

// "历史版本" as it stands when built.
Form versionsWindowForm();

// Ctrl+Shift+H: the versions of the open chapter, newest first, the newest compared with the
// editor's text. Without an open chapter (no session, or a text never saved) says so instead.
void openVersionsWindow(App& app);
// A version chosen in the list: what changed from it to the editor's text now.
void showSelectedVersion(App& app);
// "恢复此版本": the editor's text becomes the version's, as one edit the writer can undo; only
// while the editor still holds the chapter the window was opened for.
void restoreSelectedVersion(App& app);
// "关闭", Escape and the close box.
void closeVersionsWindow(App& app);

// The one edit that turns `from` into `to`: bytes [start, start + length) of `from` become
// `inserted`. What both begin and end with is left alone, and a CR LF pair is never split.
struct TextReplacement {
    std::size_t start = 0;
    std::size_t length = 0;
    GbText inserted;
};
TextReplacement replacementBetween(const GbText& from, const GbText& to);

} // namespace penlark
