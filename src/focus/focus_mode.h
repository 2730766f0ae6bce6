#pragma once

#include "text/gb_text.h"

namespace penlark {

struct App;

// What draws focus mode: the editor alone, full screen.
class FocusDisplay {
public:
    virtual ~FocusDisplay() = default;
    virtual bool inFocusMode() const = 0;
    // The editor alone, full screen, in a column this many characters wide, each line taking
    // this percentage of its height.
    virtual void enterFocusMode(int columnCharacters, int lineSpacingPercent) = 0;
    // Back to the window exactly as it was.
    virtual void leaveFocusMode() = 0;
    // A short line in focus mode's corner for a few seconds, where the writer looks.
    virtual void quietNotice(const GbText& text) = 0;
};

// The column's width in characters and the spacing of its lines in percent of their height.
struct FocusLayout {
    int columnCharacters = 40;
    int lineSpacingPercent = 160;
};

// As the settings hold it, read at each use (0, nothing or nonsense is the default, the rest
// clamped), so a change made by another running copy or by hand counts at the next F11.
FocusLayout focusLayoutOf(const App& app);
// Clamps the values as above, stores them and returns what holds now.
FocusLayout storeFocusLayout(App& app, int columnCharacters, int lineSpacingPercent);

// F11 and the record page's button: the editor alone, full screen; again to return. Works
// with or without a session (before one, the title box comes along) and with or without a
// record of days.
void toggleFocusMode(App& app);
// Escape: leaves focus mode; false when it was not on.
bool leaveFocusMode(App& app);

// F11 and Escape wherever the keys are in the main window.
void wireFocusMode(App& app);

} // namespace penlark
