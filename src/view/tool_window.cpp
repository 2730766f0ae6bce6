/*
 * Opens a tool window through a View slot the caller owns, keeping one View per slot.
 */
#include "view/tool_window.h"

#include "app/app.h"

namespace penlark {

bool openToolWindow(App& app, std::unique_ptr<View>& window, const ToolWindow& kind)
{
    // An existing View, even a hidden one, is made visible and shown again, and no second Created
    // event is raised.
    if (window) {
        window->setVisible(window->windowName(), true);
        app.ui.showWindow(*window);
        return false;
    }
    window = std::make_unique<View>(kind.form());
    kind.wire(app, *window);
    app.ui.showWindow(*window);
    window->raise(window->windowName(), EventKind::Created);
    return true;
}

} // namespace penlark
