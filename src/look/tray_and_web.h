#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace penlark {

struct App;

// Where the web and chat buttons lead: the program's own help page, shipped with it in
// AppFolders::help, never a third party's site. Each address lives here and nowhere else,
// relative to the help folder. A section has a page of its own that opens the help page at
// it, since a browser started with a file address may drop the "#section".
namespace web {
inline constexpr std::string_view kHandwritingDictionary = "web.html";
inline constexpr std::string_view kWorldHistory = "web.html";
inline constexpr std::string_view kMusicRadio = "web.html";
inline constexpr std::string_view kBlog = "index.html";
inline constexpr std::string_view kTitlesArticle = "points.html";
inline constexpr std::string_view kContactDeveloper = "about.html";
} // namespace web

// A file address for a page of the help folder: "file://", the folder's absolute path with
// every byte outside the unreserved set percent-encoded, then the page and its section.
std::string helpAddress(const std::filesystem::path& helpFolder, std::string_view page);

// The tray icon's event: a left click restores the window and brings it to the front;
// the other kinds do nothing.
void onTrayEvent(App& app, int trayEvent);
// "固定教程": how to pin the program to the taskbar.
void showPinTutorial(App& app);

void wireTrayAndWeb(App& app);

} // namespace penlark
