// The find window.
#include "search_window_fixture.h"

namespace penlark::test {
namespace {

// windowCalls records (view, shown) pairs. The window object created by the first open is hidden
// by 按钮2 and shown again by the next open.
TEST_F(FindTest, opensFromItsFormOnceAndIsShownAgainAfterwards)
{
    open();
    ASSERT_TRUE(t.app->findWindow);
    const View* first = &w();
    EXPECT_EQ(w().window().text, "查找"_gb);
    EXPECT_EQ(w().window().width, 346);
    EXPECT_EQ(w().window().height, 126);
    EXPECT_FALSE(w().enabled("按钮1"));
    EXPECT_EQ(w().caption("按钮1"), "查找下一个"_gb);
    EXPECT_TRUE(w().checked("单选框2"));
    EXPECT_FALSE(w().checked("单选框1"));
    EXPECT_EQ(w().control("单选框1").parent, "分组框1");
    EXPECT_EQ(w().text("标签1"), "查找内容(&N):"_gb);

    w().userClick("按钮2");
    EXPECT_FALSE(w().visible("FindWindow"));
    open();
    EXPECT_EQ(&w(), first);
    EXPECT_TRUE(w().visible("FindWindow"));
    ASSERT_GE(t.ui.windowCalls.size(), 3u);
    // The first three calls are show, hide, show, all on the same view.
    EXPECT_EQ(t.ui.windowCalls[0], std::make_pair(static_cast<const View*>(first), true));
    EXPECT_EQ(t.ui.windowCalls[1], std::make_pair(static_cast<const View*>(first), false));
    EXPECT_EQ(t.ui.windowCalls.back(), std::make_pair(static_cast<const View*>(first), true));
}

TEST_F(FindTest, downward_selectsEachHitThenReportsAndPutsTheCaretAtTheEnd)
{
    editor("aaaa"_gb);
    open();
    search("aa"_gb);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    EXPECT_EQ(t.view().focused(), kEditor);
    // Each search starts at the end of the current selection, so the second one selects bytes
    // 2..3.
    search("aa"_gb);
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    EXPECT_TRUE(t.ui.messages.empty());

    search("aa"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "找不到 “aa”"_gb);
    EXPECT_EQ(t.ui.messages[0].title, "记事本"_gb);
    EXPECT_EQ(t.ui.messages[0].buttonsAndIcon, mb::Ok | mb::IconInformation);
    // With no hit after byte 4, the caret moves to the end with nothing selected.
    EXPECT_EQ(selection(), std::make_pair(4, 0));
    EXPECT_EQ(t.view().focused(), kEditor);

    // No wrapping: it reports again from the end.
    search("aa"_gb);
    EXPECT_EQ(t.ui.messages.size(), 2u);
    EXPECT_EQ(t.state().lastSearchText, "aa"_gb);
}

TEST_F(FindTest, matchCaseBoxDecidesTheFirstHit)
{
    editor("Abc abc"_gb);
    open();
    search("abc"_gb);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    // The caret goes back to 0 so that, with 选择框1 checked, "Abc" is skipped and the hit at 4 is
    // found.
    t.view().userSelect(kEditor, 0, 0);
    w().userClick("选择框1");
    search("abc"_gb);
    EXPECT_EQ(selection(), std::make_pair(4, 3));
}

TEST_F(FindTest, upward_endsByTheSelectionStartAndReportsAtTheBeginning)
{
    editor("abcabc"_gb, 3, 3);
    open();
    // 单选框1 searches upward, only before the selection start 3, so the abc at 0 is found. The next
    // search has limit 0 and reports.
    w().userClick("单选框1");
    search("abc"_gb);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    EXPECT_TRUE(t.ui.messages.empty());
    search("abc"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
}

TEST_F(FindTest, chineseTextIsSearchedInBytesAtCharacterStarts)
{
    editor("第一章\r\n中文形中文"_gb);
    open();
    search("形"_gb);
    // 第一章 takes 6 bytes and \r\n 2, so 中 is at 8, 文 at 10 and 形 at 12. 文形 thus spans 10..13.
    EXPECT_EQ(selection(), std::make_pair(12, 2));
    t.view().userSelect(kEditor, 0, 0);
    search("文形"_gb);
    EXPECT_EQ(selection(), std::make_pair(10, 4));
}

TEST_F(FindTest, emptyBoxDisablesTheButtonAndEnterDoesNothing)
{
    editor("abc"_gb);
    open();
    // Enter on an empty box is taken but searches nothing.
    EXPECT_TRUE(w().userKey("编辑框1", keys::Enter, 0));
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(selection(), std::make_pair(0, 0));

    w().userEditText("编辑框1", "c"_gb);
    EXPECT_TRUE(w().enabled("按钮1"));
    EXPECT_TRUE(w().userKey("编辑框1", keys::Enter, 0));
    EXPECT_EQ(selection(), std::make_pair(2, 1));
    // Other keys return false and are left to the box.
    EXPECT_FALSE(w().userKey("编辑框1", 'X', 0));

    w().userEditText("编辑框1", GbText());
    EXPECT_FALSE(w().enabled("按钮1"));
}

TEST_F(FindTest, hidingDropsUnsearchedTextAndKeepsTheRest)
{
    editor("abc"_gb);
    open();
    search("b"_gb);
    w().userClick("选择框1");
    w().userClick("单选框1");
    w().userEditText("编辑框1", "typed"_gb);
    // The close box hides the window like "取消"; the window is never destroyed.
    w().raise("FindWindow", EventKind::CloseRequested);
    ASSERT_TRUE(t.app->findWindow);
    EXPECT_FALSE(w().visible("FindWindow"));
    EXPECT_EQ(t.ui.windowCalls.back().second, false);

    open();
    // The unsearched "typed" is dropped for the last searched "b", while the check states are
    // kept.
    EXPECT_EQ(w().text("编辑框1"), "b"_gb);
    EXPECT_TRUE(w().enabled("按钮1"));
    EXPECT_TRUE(w().checked("选择框1"));
    EXPECT_TRUE(w().checked("单选框1"));
}

TEST_F(FindTest, createdWindowShowsTheLastSearchedTextSelected)
{
    // Set before the first open, so the new window fills its box from it and selects all 4 bytes.
    t.state().lastSearchText = "中文"_gb;
    open();
    EXPECT_EQ(w().text("编辑框1"), "中文"_gb);
    EXPECT_EQ(w().selStart("编辑框1"), 0);
    EXPECT_EQ(w().selLength("编辑框1"), 4);
    EXPECT_TRUE(w().enabled("按钮1"));
}

} // namespace
} // namespace penlark::test
