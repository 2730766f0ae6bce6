/*
 * Keeps focus mode's layout in the program-directory settings and switches the FocusDisplay in and
 * out of focus mode on F11 and Escape. Layout values pass through clamped both when read and when
 * stored, so the display gets only values within range. Toggling and leaving do nothing when the
 * App has no focusDisplay.
 */
#include "focus/focus_mode.h"

#include "app/app.h"

#include <algorithm>

namespace penlark {

namespace {

constexpr auto kProgram = SettingsLocation::ProgramDirectory;
constexpr int kDefaultColumn = 40;
constexpr int kNarrowestColumn = 10;
constexpr int kWidestColumn = 200;
constexpr int kDefaultSpacing = 160;
constexpr int kTightestSpacing = 100;
constexpr int kWidestSpacing = 300;

// The keys stay where the writing record first kept them.
const GbText& section() { return "写作记录"_gb; }

int settingOrDefault(int value, int lowest, int highest, int fallback)
{
    // Zero or a negative value means unset and takes the default; anything else is held in range.
    // For a column, 0 gives 40, 5 becomes 10 and 500 becomes 200.
    return value > 0 ? std::clamp(value, lowest, highest) : fallback;
}

FocusLayout clamped(int columnCharacters, int lineSpacingPercent)
{
    return {settingOrDefault(columnCharacters, kNarrowestColumn, kWidestColumn, kDefaultColumn),
            settingOrDefault(lineSpacingPercent, kTightestSpacing, kWidestSpacing, kDefaultSpacing)};
}

bool onFocusKey(App& app, int key)
{
    if (key == keys::F11) {
        toggleFocusMode(app);
        return true;
    }
    // Escape counts as handled only when it actually left focus mode, so otherwise it stays free
    // for other handlers.
    return key == keys::Escape && leaveFocusMode(app);
}

} // namespace

FocusLayout focusLayoutOf(const App& app)
{
    return clamped(app.settings.readNumber(kProgram, section(), "专注栏宽"_gb),
                   app.settings.readNumber(kProgram, section(), "专注行距"_gb));
}

FocusLayout storeFocusLayout(App& app, int columnCharacters, int lineSpacingPercent)
{
    const FocusLayout layout = clamped(columnCharacters, lineSpacingPercent);
    app.settings.writeNumber(kProgram, section(), "专注栏宽"_gb, layout.columnCharacters);
    app.settings.writeNumber(kProgram, section(), "专注行距"_gb, layout.lineSpacingPercent);
    return layout;
}

void toggleFocusMode(App& app)
{
    FocusDisplay* display = app.focusDisplay;
    if (display == nullptr) return;
    if (display->inFocusMode()) {
        display->leaveFocusMode();
        return;
    }
    const FocusLayout layout = focusLayoutOf(app);
    display->enterFocusMode(layout.columnCharacters, layout.lineSpacingPercent);
}

bool leaveFocusMode(App& app)
{
    FocusDisplay* display = app.focusDisplay;
    if (display == nullptr || !display->inFocusMode()) return false;
    display->leaveFocusMode();
    return true;
}

void wireFocusMode(App& app)
{
    // The editor's own handler hears its keys first while it has the focus; the main window
    // hears them from anywhere else in it.
    app.events.windowKey.add([&app](Event& event) {
        // The window's handler takes F11 and Escape only with no modifier held, while the editor's
        // handler takes them with any modifiers.
        if (event.modifiers == 0 && onFocusKey(app, event.key)) event.handled = true;
    });
    app.events.editorKey.add([&app](Event& event) {
        if (onFocusKey(app, event.key)) event.handled = true;
    });
}

} // namespace penlark
