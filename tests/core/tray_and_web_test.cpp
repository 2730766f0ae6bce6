/*
 * Drives the assembled program through a TestApp to check the tray icon, the pin tutorial box and
 * the buttons that open help pages, and calls helpAddress directly to see how a folder and a page
 * become a file address.
 */
#include "look/tray_and_web.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penlark::test {
namespace {

struct RaiseCounter : ViewObserver {
    int raised = 0;
    // Property changes are ignored and only raise requests are counted, so each test can check
    // exactly how many times the window was brought forward.
    void propertyChanged(const Control&, Property) override {}
    void raiseRequested(const Control&) override { ++raised; }
};

class TrayIcon : public ::testing::TestWithParam<WindowState> {};

TEST_P(TrayIcon, leftClick_restoresAndRaisesTheWindow)
{
    TestApp t;
    RaiseCounter observer;
    t.view().setObserver(&observer);
    t.view().setVisible("MainWindow", false);
    // The state is set after hiding, so every parameter, Normal included, must come back as Normal
    // after the tray event.
    t.view().userChangeWindowState(GetParam());

    t.view().userTrayEvent(1);
    EXPECT_TRUE(t.view().visible("MainWindow"));
    EXPECT_EQ(t.view().window().windowState, WindowState::Normal);
    EXPECT_FALSE(t.view().window().topMost);
    EXPECT_EQ(observer.raised, 1);
    // The observer is declared after t and so is destroyed first; clearing it keeps the view from
    // holding its address while t is torn down.
    t.view().setObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(TrayAndWeb, TrayIcon,
                         ::testing::Values(WindowState::Minimised, WindowState::Maximised, WindowState::Normal));

TEST(TrayAndWeb, otherTrayEvents_doNothing)
{
    TestApp t;
    RaiseCounter observer;
    t.view().setObserver(&observer);
    t.view().userChangeWindowState(WindowState::Minimised);
    // Event codes other than 1 must neither restore the minimised window nor ask for a raise.
    t.view().userTrayEvent(2);
    t.view().userTrayEvent(3);
    EXPECT_EQ(t.view().window().windowState, WindowState::Minimised);
    EXPECT_EQ(observer.raised, 0);
    t.view().setObserver(nullptr);
}

TEST(TrayAndWeb, pinTutorial_explainsHowToPin)
{
    TestApp t;
    t.view().userClick("固定按钮");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "请您右键单击任务栏上的Penlark，选择固定到任务栏，谢谢"_gb);
    EXPECT_EQ(t.ui.messages[0].buttonsAndIcon, mb::Ok);
    EXPECT_EQ(t.ui.messages[0].title, "Penlark"_gb);
}

TEST(TrayAndWeb, webAndChatButtons_openSectionsOfTheShippedHelpPage)
{
    TestApp t;
    t.app->folders.help = "/usr/share/penlark/help";
    for (const char* button : {"手写查字按钮", "世界历史按钮", "打开音乐电台按钮", "官方博客按钮", "称号说明按钮", "联系作者按钮"})
        t.view().userClick(button);

    // Addresses are recorded in click order, and the first three buttons all lead to the same
    // page.
    const std::vector<std::string> expected = {
        "file:///usr/share/penlark/help/web.html", "file:///usr/share/penlark/help/web.html",
        "file:///usr/share/penlark/help/web.html", "file:///usr/share/penlark/help/index.html",
        "file:///usr/share/penlark/help/points.html", "file:///usr/share/penlark/help/about.html"};
    EXPECT_EQ(t.ui.openedUrls, expected);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(TrayAndWeb, helpAddress_encodesTheFolderAsAFileAddress)
{
    EXPECT_EQ(helpAddress("/opt/my apps/帮助", "index.html#points"),
              "file:///opt/my%20apps/%E5%B8%AE%E5%8A%A9/index.html#points");
    // Dot segments and the trailing slash are folded away, and web::kBlog resolves to index.html.
    EXPECT_EQ(helpAddress("/a/./b/../help/", web::kBlog), "file:///a/help/index.html");
    // A relative folder is resolved against the working directory, which varies between runs, so
    // only the two ends are checked.
    const std::string relative = helpAddress("help", web::kBlog);
    EXPECT_TRUE(relative.starts_with("file:///")) << relative;
    EXPECT_TRUE(relative.ends_with("/help/index.html")) << relative;
}

} // namespace
} // namespace penlark::test
