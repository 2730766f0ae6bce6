/*
 * Builds file addresses into the help folder and wires the tray icon, the pin hint and the web
 * buttons of the main view. wireTrayAndWeb registers handlers that call onTrayEvent or
 * showPinTutorial, or open a help page at an address helpAddress builds from the App's help
 * folder.
 */
#include "look/tray_and_web.h"

#include "app/app.h"

#include <string>

namespace penlark {

std::string helpAddress(const std::filesystem::path& helpFolder, std::string_view page)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(helpFolder, error);
    // If the absolute path cannot be made, the folder is used as given.
    if (error) folder = helpFolder;
    static const char* const kHex = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : folder.lexically_normal().string()) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte outside letters, digits, "-._~" and the separator is escaped: a space, byte
        // 0x20, becomes "%20" from kHex[2] and kHex[0].
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0F];
        }
    }
    // Keeps exactly one separator between the folder and the page.
    if (!address.ends_with('/')) address += '/';
    address += page;
    return address;
}

void onTrayEvent(App& app, int trayEvent)
{
    if (trayEvent != tray::LeftClick) return;
    MainView& view = app.view;
    view.setVisible(view.windowName(), true);
    view.setWindowState(WindowState::Normal);
    // A single raise in place of switching "always on top" on and off: the same effect
    // without making the window manager re-create the window.
    view.raiseWindow();
}

void showPinTutorial(App& app)
{
    app.ui.messageBox("请您右键单击任务栏上的Penlark，选择固定到任务栏，谢谢"_gb, mb::Ok, "Penlark"_gb);
}

void wireTrayAndWeb(App& app)
{
    MainView& view = app.view;
    view.on(view.windowName(), EventKind::TrayEvent, [&app](Event& event) { onTrayEvent(app, event.trayEvent); });
    view.on("固定按钮", EventKind::Clicked, [&app](Event&) { showPinTutorial(app); });

    // The result of opening is not looked at: without a browser nothing shows.
    auto opens = [&app](std::string_view page) {
        // The page view is captured by value and app by reference, so the App must outlive the
        // view's handlers.
        return [&app, page](Event&) { app.ui.openUrl(helpAddress(app.folders.help, page)); };
    };
    view.on("手写查字按钮", EventKind::Clicked, opens(web::kHandwritingDictionary));
    view.on("世界历史按钮", EventKind::Clicked, opens(web::kWorldHistory));
    view.on("打开音乐电台按钮", EventKind::Clicked, opens(web::kMusicRadio));
    view.on("官方博客按钮", EventKind::Clicked, opens(web::kBlog));
    view.on("称号说明按钮", EventKind::Clicked, opens(web::kTitlesArticle));
    view.on("联系作者按钮", EventKind::Clicked, opens(web::kContactDeveloper));
}

} // namespace penlark
