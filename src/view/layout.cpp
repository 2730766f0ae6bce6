/*
 * Fits the main window's controls to the window's current outer size. The editor, WAV panel and
 * status panel follow the width, the settings panel is centred, and fitToolbar narrows the title
 * box when the window is narrower than the form's toolbar. Each run also writes the window's size
 * to the program-directory settings and reads the status-bar setting to choose the editor's
 * height.
 */
#include "view/layout.h"

#include "app/app.h"
#include "book/chapter_list.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace penlark {

namespace {
// Truncates toward zero, as every computed geometry value is; beyond the range of an int
// (an absurd saved size) it saturates.
int truncated(double value)
{
    // Clamping before the cast keeps out-of-range doubles from reaching static_cast<int>, where
    // they would be undefined.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
// The toolbar as the form places it: the title box, then what sits right of it.
constexpr int kTitleWidth = 451;
constexpr int kNarrowestTitle = 140;
constexpr int kToolbarRight = 902 + 6;  // the recording time's right edge and a margin
struct ToolbarControl {
    const char* name;
    int left;
};
constexpr ToolbarControl kRightOfTitle[] = {{"开始书写按钮", 587}, {"写日记", 681}, {"录音按钮", 783}, {"设置按钮", 812},
                                             {"录音时长", 842}};

void fitToolbar(MainView& view, int width)
{
    // Worked example: at width 700 the shortfall is 908 - 700 = 208, so the title is 451 - 208 =
    // 243 wide and every control right of it moves left by 208 (开始书写按钮 goes from 587 to 379). At
    // width 500 the title stops at 140, and the shift is 311. The 64-bit arithmetic cannot
    // overflow even for a width near INT_MIN.
    const std::int64_t shortfall = std::max<std::int64_t>(0, std::int64_t{kToolbarRight} - width);
    const int titleWidth = static_cast<int>(std::max<std::int64_t>(kNarrowestTitle, kTitleWidth - shortfall));
    if (view.width("章节名称") != titleWidth) view.setWidth("章节名称", titleWidth);
    for (const ToolbarControl& control : kRightOfTitle) {
        const int left = control.left - (kTitleWidth - titleWidth);
        if (view.left(control.name) != left) view.setLeft(control.name, left);
    }
}

// With the numbers above: 908 - 311 = 597, which fits inside the 600-pixel minimum width.
static_assert(kToolbarRight - (kTitleWidth - kNarrowestTitle) <= kMinimumWindowWidth,
              "the smallest window holds the narrowest toolbar");

} // namespace

void layoutMainWindow(App& app)
{
    MainView& view = app.view;
    const double width = view.width("MainWindow");
    const double height = view.height("MainWindow");

    view.setLeft("编辑框1", 0);
    view.setWidth("编辑框1", truncated(width - 18));
    // Puts the WAV panel's bottom edge on the status bar's top, so the status bar must already be
    // docked.
    view.setTop("wav播放器", truncated(static_cast<double>(view.top("状态条1")) - view.height("wav播放器")));
    view.setLeft("wav播放器", truncated(width - 447));
    view.setStatusPartWidth("状态条1", 2, truncated(width - 360));
    app.settings.writeNumber(SettingsLocation::ProgramDirectory, "软件设置"_gb, "高度"_gb, view.height("MainWindow"));
    app.settings.writeNumber(SettingsLocation::ProgramDirectory, "软件设置"_gb, "宽度"_gb, view.width("MainWindow"));
    view.setLeft("关于", truncated(width / 2 - view.width("关于") / 2.0));
    view.setTop("关于", truncated(height / 2 - view.height("关于") / 2.0));
    const bool statusBarHidden =
        app.settings.readValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, "状态栏"_gb) == "隐藏"_gb;
    // Example: a height of 838 gives the editor 758 with the status bar hidden and 738 with it
    // shown.
    view.setHeight("编辑框1", truncated(height - (statusBarHidden ? 80 : 100)));
    fitToolbar(view, view.width("MainWindow"));
    fitEditorBesideChapterList(app);
}

} // namespace penlark
