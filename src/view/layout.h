#pragma once

namespace penlark {

struct App;

// The smallest window in which every toolbar control, the status bar and the whole settings
// panel (with its "确定") can still be reached.
constexpr int kMinimumWindowWidth = 600;
constexpr int kMinimumWindowHeight = 460;

// Fits the controls to the window's outer size and saves that size. A window narrower than the
// form's toolbar gives the title box less room, so the buttons and pictures after it stay in.
void layoutMainWindow(App& app);

} // namespace penlark
