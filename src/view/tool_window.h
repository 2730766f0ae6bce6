#pragma once

#include "view/control.h"

#include <memory>

namespace penlark {

struct App;
class View;

// A small window of the program: its form and the wiring of its handlers.
struct ToolWindow {
    Form (*form)();
    void (*wire)(App& app, View& window);
};

// Opens a small window non-modally above the main window. One that exists (open, or hidden to
// be shown again) is shown and activated; otherwise one is built from its form, wired, shown,
// and given its created event. Returns true when it was built now.
bool openToolWindow(App& app, std::unique_ptr<View>& window, const ToolWindow& kind);

} // namespace penlark
