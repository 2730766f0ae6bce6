#pragma once

namespace penlark {

struct App;

// Where the main window stood and whether it was maximised, kept in setting.ini beside its
// size ("软件设置": "左边", "顶边", "最大化"). The platform keeps a restored window on a screen
// that can be seen.
void saveWindowPlacement(App& app);
// Run at start-up once the saved size is applied; nothing saved leaves the form's place.
void restoreWindowPlacement(App& app);

} // namespace penlark
