#include "view/window_placement.h"

#include "app/app.h"

namespace penlark {

namespace {
constexpr auto kProgram = SettingsLocation::ProgramDirectory;
}

void saveWindowPlacement(App& app)
{
    const MainView& view = app.view;
    SettingsStore& settings = app.settings;
    // The model follows the window only while it is an ordinary window, so this is where it
    // stood before it was maximised or minimised.
    settings.writeNumber(kProgram, "软件设置"_gb, "左边"_gb, view.left("MainWindow"));
    settings.writeNumber(kProgram, "软件设置"_gb, "顶边"_gb, view.top("MainWindow"));
    const bool maximised = view.window().windowState == WindowState::Maximised;
    settings.writeValue(kProgram, "软件设置"_gb, "最大化"_gb, maximised ? "真"_gb : "假"_gb);
}

void restoreWindowPlacement(App& app)
{
    MainView& view = app.view;
    SettingsStore& settings = app.settings;
    if (!settings.readValue(kProgram, "软件设置"_gb, "左边"_gb).empty() &&
        !settings.readValue(kProgram, "软件设置"_gb, "顶边"_gb).empty()) {
        view.setLeft("MainWindow", settings.readNumber(kProgram, "软件设置"_gb, "左边"_gb));
        view.setTop("MainWindow", settings.readNumber(kProgram, "软件设置"_gb, "顶边"_gb));
    }
    if (settings.readValue(kProgram, "软件设置"_gb, "最大化"_gb) == "真"_gb) view.setWindowState(WindowState::Maximised);
}

} // namespace penlark
