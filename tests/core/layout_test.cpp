/*
 * Checks how the main window lays out its controls as its size changes, using a TestApp that each
 * fixture starts and then drives with userResize. The fixture starts the app and raises a
 * SizeChanged event on MainWindow, so every test begins from the layout that the first size report
 * produces. The helpers read back the size that the layout stores in the program-directory
 * settings. The tests pin the moves each change of width or height causes, the truncating centring
 * of 关于, the clamping and saturation on tiny or extreme sizes, the narrowing of the title box that
 * keeps the toolbar row inside, and the minimum window size.
 */
#include "test_app.h"
#include "view/layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace penlark::test {
namespace {

// The program after start-up, with the first layout the window system's first size report
// brings.
class Layout : public ::testing::Test {
protected:
    TestApp t;
    // Declared after t, so t is built first and this reference binds to its view; swapping the two
    // members would bind it to an object not yet built.
    MainView& view = t.view();

    void SetUp() override
    {
        // start() must come first; raising SizeChanged afterwards gives every test the layout and
        // saved size of the first size report.
        t.start();
        view.raise("MainWindow", EventKind::SizeChanged);
    }
    int savedHeight() const
    {
        // Reads the height the layout writes to the program-directory settings; savedWidth reads
        // the other key of the same section.
        return t.settings.readNumber(SettingsLocation::ProgramDirectory, "软件设置"_gb, "高度"_gb);
    }
    int savedWidth() const
    {
        return t.settings.readNumber(SettingsLocation::ProgramDirectory, "软件设置"_gb, "宽度"_gb);
    }
};

TEST_F(Layout, initialSizeGivesTheDocumentedPositions)
{
    // At 1119 by 838 the editor is width − 18 and height − 100, and 关于 is centred: (1119 − 592) /
    // 2 = 263 and (838 − 368) / 2 = 235, where 592 by 368 is its size in the form.
    EXPECT_EQ(view.width("MainWindow"), 1119);
    EXPECT_EQ(view.height("MainWindow"), 838);
    EXPECT_EQ(view.left("编辑框1"), 0);
    EXPECT_EQ(view.top("编辑框1"), 40);
    EXPECT_EQ(view.width("编辑框1"), 1101);
    EXPECT_EQ(view.height("编辑框1"), 738);
    EXPECT_EQ(view.left("wav播放器"), 672);
    // The bottom edge of wav播放器 meets the top edge of 状态条1.
    EXPECT_EQ(view.top("wav播放器") + view.height("wav播放器"), view.top("状态条1"));
    EXPECT_EQ(view.statusPart("状态条1", 2).width, 759);
    EXPECT_EQ(view.left("关于"), 263);
    EXPECT_EQ(view.top("关于"), 235);
    // The first size report has already written the size, before any user resize.
    EXPECT_EQ(savedHeight(), 838);
    EXPECT_EQ(savedWidth(), 1119);
}

TEST_F(Layout, widerByAHundredMovesAndStretchesByAHundredAndCentresByFifty)
{
    // Only the width changes, so widths and lefts tied to the right edge grow by 100, 关于 moves by
    // 100 / 2 = 50, and its top and the editor's height stay put.
    view.userResize(1219, 838);
    EXPECT_EQ(view.width("编辑框1"), 1201);
    EXPECT_EQ(view.statusPart("状态条1", 2).width, 859);
    EXPECT_EQ(view.left("wav播放器"), 772);
    EXPECT_EQ(view.left("关于"), 313);
    EXPECT_EQ(view.top("关于"), 235);
    EXPECT_EQ(view.height("编辑框1"), 738);
}

TEST_F(Layout, centringTruncatesTowardZero)
{
    struct Case {
        int width, height, left, top;
    };
    // Left is (width − 592) / 2 and top is (height − 368) / 2 with C++ truncation: 501 gives −91 /
    // 2 = −45 and 301 gives −67 / 2 = −33, where flooring would give −46 and −34; 0 by 0 gives
    // −296 and −184.
    for (const Case c : {Case{1120, 839, 264, 235}, Case{1121, 840, 264, 236}, Case{501, 301, -45, -33},
                         Case{500, 300, -46, -34}, Case{0, 0, -296, -184}}) {
        view.userResize(c.width, c.height);
        EXPECT_EQ(view.left("关于"), c.left) << c.width;
        EXPECT_EQ(view.top("关于"), c.top) << c.height;
    }
}

TEST_F(Layout, editorHeightFollowsTheSavedStatusBarSetting)
{
    t.writeSetting("软件设置", "状态栏", "隐藏");
    view.userResize(1119, 900);
    // With the setting on hidden the editor takes height − 80 (900 gives 820); with it on shown it
    // takes height − 100 (838 gives 738).
    EXPECT_EQ(view.height("编辑框1"), 820);
    t.writeSetting("软件设置", "状态栏", "显示");
    view.userResize(1119, 838);
    EXPECT_EQ(view.height("编辑框1"), 738);
    // The bar's visibility itself does not count.
    view.setVisible("状态条1", false);
    // The saved setting still says shown, so the 100 offset stays even with the control hidden:
    // 839 gives 739.
    view.userResize(1119, 839);
    EXPECT_EQ(view.height("编辑框1"), 739);
}

TEST_F(Layout, everyResizeRewritesTheSavedSize)
{
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1500, 1000}, std::pair{640, 480}}) {
        view.userResize(width, height);
        EXPECT_EQ(savedWidth(), width);
        EXPECT_EQ(savedHeight(), height);
    }
    // The next start opens at the last size.
    t.stop();
    TestApp next;
    // The settings file is copied before next.start(), so the second app reads the size the first
    // one saved last.
    writeBytes(next.programDir / "setting.ini", readBytes(t.programDir / "setting.ini"));
    next.start();
    EXPECT_EQ(next.view().width("MainWindow"), 640);
    EXPECT_EQ(next.view().height("MainWindow"), 480);
}

TEST_F(Layout, tinyWindowStretchesTheTipsPanelNoFurtherThanMinusOne)
{
    view.userResize(100, 50);
    // The panel would be 100 − 360 = −260 but stops at −1; the editor and wav播放器 are not clamped:
    // 82 = 100 − 18, −50 = 50 − 100, −347 = 100 − 447.
    EXPECT_EQ(view.statusPart("状态条1", 2).width, -1);
    EXPECT_EQ(view.width("编辑框1"), 82);
    EXPECT_EQ(view.height("编辑框1"), -50);
    EXPECT_EQ(view.left("wav播放器"), -347);
}

TEST_F(Layout, absurdSizesAreLaidOutWithoutOverflow)
{
    for (const auto& [width, height] : {std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, INT_MIN},
                                        std::pair{1000000000, -1000000000}, std::pair{-5, 0}}) {
        // Every size is saved exactly as given, INT_MIN and negatives included.
        view.userResize(width, height);
        EXPECT_EQ(savedWidth(), width);
        EXPECT_EQ(savedHeight(), height);
        // Whatever the size, the panel's width never goes below −1.
        EXPECT_EQ(view.statusPart("状态条1", 2).width >= -1, true);
    }
    view.userResize(INT_MIN, INT_MIN);
    EXPECT_EQ(view.width("编辑框1"), INT_MIN);  // saturated, not wrapped around
    EXPECT_EQ(view.height("编辑框1"), INT_MIN);
    view.userResize(1000000000, 1000000000);
    // At 1000000000 the arithmetic fits in an int, so the editor width is the plain width − 18 and
    // 关于's left is (1000000000 − 592) / 2.
    EXPECT_EQ(view.width("编辑框1"), 1000000000 - 18);
    EXPECT_EQ(view.left("关于"), 500000000 - 296);
}

TEST_F(Layout, narrowWindowShortensTheTitleBoxSoTheToolbarStaysInside)
{
    struct Case {
        int width;
        int titleWidth;  // the buttons and pictures move left by what the title box gives up
    };
    for (const Case c : {Case{1119, 451}, Case{908, 451}, Case{907, 450}, Case{800, 343}, Case{600, 143},
                         Case{597, 140}, Case{300, 140}, Case{INT_MIN, 140}}) {
        view.userResize(c.width, 838);
        // Every control to the right of the title box moves left by exactly what the box loses.
        const int shift = 451 - c.titleWidth;
        // The title width is width − 457, capped at 451 and floored at 140: 907 gives 450, 800
        // gives 343, and 597 or anything narrower, down to INT_MIN, gives 140.
        EXPECT_EQ(view.width("章节名称"), c.titleWidth) << c.width;
        EXPECT_EQ(view.left("章节名称"), 130) << c.width;
        EXPECT_EQ(view.left("开始书写按钮"), 587 - shift) << c.width;
        EXPECT_EQ(view.left("写日记"), 681 - shift) << c.width;
        EXPECT_EQ(view.left("录音按钮"), 783 - shift) << c.width;
        EXPECT_EQ(view.left("设置按钮"), 812 - shift) << c.width;
        EXPECT_EQ(view.left("录音时长"), 842 - shift) << c.width;
    }
    // From the smallest window up, the recording time, last of the row, ends inside it.
    for (int width = kMinimumWindowWidth; width < 1000; width += 7) {
        view.userResize(width, 838);
        // The right edge of 录音时长 stays at least 4 pixels inside the window.
        EXPECT_LE(view.left("录音时长") + view.width("录音时长"), width - 4) << width;
    }
    // Wide again, the toolbar is as the form has it.
    view.userResize(1119, 838);
    // Once the window is wide again, nothing keeps the earlier shift.
    EXPECT_EQ(view.left("设置按钮"), 812);
}

TEST(LayoutLimits, smallestWindowHoldsTheSettingsPanelBetweenToolbarAndStatusBar)
{
    TestApp t;
    t.start();
    MainView& view = t.view();
    // start() sets the window's minimum size to the two constants.
    EXPECT_EQ(view.window().minWidth, kMinimumWindowWidth);
    EXPECT_EQ(view.window().minHeight, kMinimumWindowHeight);
    view.userResize(kMinimumWindowWidth, kMinimumWindowHeight);
    EXPECT_GE(view.left("关于"), 0);
    EXPECT_LE(view.left("关于") + view.width("关于"), kMinimumWindowWidth);
    // The panel must not overlap the 40-pixel band where the editor begins.
    EXPECT_GE(view.top("关于"), 40) << "below the toolbar";
    EXPECT_LE(view.top("关于") + view.height("关于"), view.top("状态条1")) << "above the status bar";
}

} // namespace
} // namespace penlark::test
