// The replace window, and the keys the two search windows share.
#include "search_window_fixture.h"

#include "replace_all.h"

namespace penlark::test {
namespace {

// r() dereferences the app's replace window, which exists only from openReplace() until the window
// is closed, so it may be called only in between; the find fixture supplies the started program
// and its editor helpers.
struct ReplaceTest : FindTest {
    View& r() { return *t.app->replaceWindow; }
    void openReplace() { t.view().userKey(kEditor, keys::H, keys::Ctrl); }
    // Types into both boxes the way a user would, so the buttons' enabled state follows the search
    // box just as it does in real use.
    void terms(const GbText& term, const GbText& replacement)
    {
        r().userEditText("编辑框1", term);
        r().userEditText("编辑框2", replacement);
    }
};

TEST_F(ReplaceTest, opensFromItsFormWithTheActionsDisabled)
{
    openReplace();
    ASSERT_TRUE(t.app->replaceWindow);
    EXPECT_EQ(r().window().text, "替换"_gb);
    EXPECT_EQ(r().window().width, 387);
    EXPECT_EQ(r().window().height, 176);
    // With the search box empty, the three action buttons start disabled; 按钮4 stays enabled, and
    // later tests use it to close the window.
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_FALSE(r().enabled(button)) << button;
    EXPECT_TRUE(r().enabled("按钮4"));
    EXPECT_EQ(r().caption("按钮3"), "全部替换(&A)"_gb);

    r().userEditText("编辑框1", "x"_gb);
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_TRUE(r().enabled(button)) << button;
    // Clearing the box turns the buttons off again, so their state is recomputed on each edit of
    // the search box.
    r().userEditText("编辑框1", GbText());
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_FALSE(r().enabled(button)) << button;

    // Opening again while it is open only shows it.
    const View* first = &r();
    openReplace();
    EXPECT_EQ(&r(), first);
}

// Positions count code page 936 bytes, so "三" spans two bytes and the caret lands at 2 after it
// replaces "one" at 0.
TEST_F(ReplaceTest, replaceWithCaretOnly_findsFirstThenReplacesAsTwoEdits)
{
    editor("one two one"_gb);
    t.ui.clipboard = "copied"_gb;
    std::vector<GbText> seen;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { seen.push_back(t.view().text(kEditor)); });
    openReplace();
    terms("one"_gb, "三"_gb);

    r().userClick("按钮2");
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    // The first click with only a caret selects the first match and changes nothing, so no
    // TextChanged is seen.
    EXPECT_TRUE(seen.empty());

    r().userClick("按钮2");
    // The replace arrives as a removal followed by an insertion, each raising its own TextChanged;
    // the clipboard is untouched, so it is not done by cut and paste.
    EXPECT_EQ(seen, (std::vector<GbText>{" two one"_gb, "三 two one"_gb}));
    EXPECT_EQ(selection(), std::make_pair(2, 0));
    EXPECT_EQ(t.ui.clipboard, "copied"_gb);

    r().userClick("按钮2");  // nothing selected: the next one is found, not replaced
    // In "三 two one" the remaining "one" starts at byte 7: two bytes for 三, a space, "two", and
    // another space.
    EXPECT_EQ(selection(), std::make_pair(7, 3));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ReplaceTest, replaceTakesWhateverIsSelected_andEmptyReplacementDeletes)
{
    editor("abcdef"_gb, 1, 2);
    openReplace();
    terms("zzz"_gb, GbText());
    int changes = 0;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });
    // The selection "bc" is replaced even though it does not match the term "zzz".
    r().userClick("按钮2");
    EXPECT_EQ(t.view().text(kEditor), "adef"_gb);
    // The replacement is empty, so only the removal step raises TextChanged.
    EXPECT_EQ(changes, 1);  // a removal only
    EXPECT_EQ(selection(), std::make_pair(1, 0));
}

TEST_F(ReplaceTest, notFound_reportsAndPutsTheCaretAtTheEnd)
{
    editor("abc"_gb);
    openReplace();
    terms("z"_gb, "y"_gb);
    r().userClick("按钮1");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "找不到 “z”"_gb);
    EXPECT_EQ(t.ui.messages[0].title, "记事本"_gb);
    // For "abc" the caret goes to offset 3, the end of the text, after the message box.
    EXPECT_EQ(selection(), std::make_pair(3, 0));
}

TEST_F(ReplaceTest, replaceAll_takesItsCaseRuleFromTheBoxAsItStands)
{
    editor("abc ABC"_gb);
    openReplace();
    terms("abc"_gb, "x"_gb);
    int changes = 0;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });
    r().userClick("按钮3");  // unchecked: either case
    EXPECT_EQ(t.view().text(kEditor), "x x"_gb);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t.ui.messages.empty());
    // Replace-all leaves lastSearchText empty, whereas a find-next would set it.
    EXPECT_TRUE(t.state().lastSearchText.empty());  // "全部替换" is no search

    editor("abc ABC"_gb);
    r().userClick("选择框1");  // checked, never searched with: it counts all the same
    r().userClick("按钮3");
    EXPECT_EQ(t.view().text(kEditor), "x ABC"_gb);

    // A find-next with the box checked does not outlive the box: unchecked, both go.
    r().userClick("按钮1");
    r().userClick("选择框1");
    editor("abc ABC"_gb);
    r().userClick("按钮3");
    EXPECT_EQ(t.view().text(kEditor), "x x"_gb);
}

// The editor sees one edit, spanning the first occurrence to the end of the last.
TEST_F(ReplaceTest, replaceAll_isOneEditFromTheFirstToTheLastOccurrence)
{
    struct Case {
        GbText text, term, replacement, expected;
        int start, length;
        std::size_t occurrences;
    };
    // In the first case 前 takes bytes 0–1, so the edit runs from the first "a" at 2 to the end of
    // the last "a" at 5, a length of 3. In "aaa", "aa" matches once without overlap, so one "a" is
    // left.
    const Case cases[] = {
        {"前a1a1后"_gb, "a"_gb, "bb"_gb, "前bb1bb1后"_gb, 2, 3, 2},
        {"aaa"_gb, "aa"_gb, "b"_gb, "ba"_gb, 0, 2, 1},
        {"中文中"_gb, "中"_gb, GbText(), "文"_gb, 0, 6, 2},
        {"none"_gb, "z"_gb, "y"_gb, "none"_gb, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toUtf8());
        const TextEdit edit = replaceAllAsEdit(c.text, c.term, c.replacement, false);
        // A start of -1 marks a case with no match, where start and length are not checked.
        EXPECT_EQ(edit.found, c.start >= 0);
        if (edit.found) {
            EXPECT_EQ(edit.start, static_cast<std::size_t>(c.start));
            EXPECT_EQ(edit.length, static_cast<std::size_t>(c.length));
        }
        EXPECT_EQ(edit.occurrences, c.occurrences);
        EXPECT_EQ(replaceAllOccurrences(c.text, c.term, c.replacement, false), c.expected);
    }
}

TEST_F(ReplaceTest, replaceAll_tellsInTheStatusBarHowManyWent)
{
    editor("雨a雨A雨"_gb);
    openReplace();
    terms("雨"_gb, "风"_gb);
    r().userClick("按钮3");
    // Part 2 of the status bar gives the count, here all three 雨; the text between them plays no
    // part.
    EXPECT_EQ(t.view().statusPart("状态条1", 2).text, "全部替换：已替换 3 处 “雨”"_gb);

    terms("雪"_gb, "风"_gb);
    r().userClick("按钮3");
    // A replace-all that finds nothing reports in the status bar only, with no message box, and
    // leaves the text as it was.
    EXPECT_EQ(t.view().statusPart("状态条1", 2).text, "全部替换：没有找到 “雪”，没有替换"_gb);
    EXPECT_EQ(t.view().text(kEditor), "风a风A风"_gb);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(ReplaceTest, replaceAll_withEmptyEditorWritesNothing)
{
    editor(GbText());
    openReplace();
    terms("a"_gb, "b"_gb);
    int changes = 0;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });
    r().userClick("按钮3");
    // With nothing to search, replace-all raises no TextChanged at all.
    EXPECT_EQ(changes, 0);
}

TEST_F(ReplaceTest, closingDestroysIt_andReopeningShowsTheLastSearchedText)
{
    editor("abc"_gb);
    openReplace();
    terms("b"_gb, "x"_gb);
    r().userClick("按钮1");
    r().userEditText("编辑框1", "typed"_gb);
    const View* first = &r();
    r().raise("ReplaceWindow", EventKind::CloseRequested);
    EXPECT_FALSE(t.app->replaceWindow);
    // The last window call records this view being hidden (false) just before the window is
    // destroyed.
    EXPECT_EQ(t.ui.windowCalls.back(), std::make_pair(first, false));

    openReplace();
    // On reopening, the search box holds the last searched "b", not the unsearched "typed", and
    // the whole of it is selected.
    EXPECT_EQ(r().text("编辑框1"), "b"_gb);
    EXPECT_EQ(r().selLength("编辑框1"), 1);
    EXPECT_TRUE(r().text("编辑框2").empty());
    r().userClick("按钮4");
    // 按钮4 destroys the window just as a close request does.
    EXPECT_FALSE(t.app->replaceWindow);

    // Both windows share the last searched text.
    open();
    EXPECT_EQ(w().text("编辑框1"), "b"_gb);
}

TEST_F(ReplaceTest, keysOnTheSearchWindows_focusTheSearchBoxSelectedOrClose)
{
    editor("abc abc"_gb);
    open();
    w().userEditText("编辑框1", "ab"_gb);
    w().userSelect("编辑框1", 2, 0);
    t.view().setFocus(kEditor);

    // Ctrl+F again, from the editor or on the window itself: the search box, all selected.
    for (const bool onWindow : {false, true}) {
        if (onWindow) {
            // userKey returns true when the window handles the key itself.
            EXPECT_TRUE(w().userKey("FindWindow", keys::F, keys::Ctrl));
        } else {
            open();
        }
        EXPECT_EQ(w().focused(), "编辑框1");
        EXPECT_EQ(w().selStart("编辑框1"), 0);
        EXPECT_EQ(w().selLength("编辑框1"), 2);
    }

    // Ctrl+H on the find window brings up the replace window, its search box ready.
    t.state().lastSearchText = "abc"_gb;
    EXPECT_TRUE(w().userKey("FindWindow", keys::H, keys::Ctrl));
    ASSERT_TRUE(t.app->replaceWindow);
    EXPECT_EQ(r().focused(), "编辑框1");
    EXPECT_EQ(r().selLength("编辑框1"), 3);
    r().userSelect("编辑框1", 1, 0);
    EXPECT_TRUE(r().userKey("ReplaceWindow", keys::H, keys::Ctrl));
    // Ctrl+H on the open replace window selects the whole search box again, here 3 bytes, after
    // the user moved the caret.
    EXPECT_EQ(r().selLength("编辑框1"), 3);

    // Other keys are left to the window's controls.
    EXPECT_FALSE(r().userKey("ReplaceWindow", keys::F, 0));
    // F without Ctrl, and Escape with Shift, are not handled, so they reach the focused control.
    EXPECT_FALSE(r().userKey("ReplaceWindow", keys::Escape, keys::Shift));
    ASSERT_TRUE(t.app->replaceWindow);

    // Escape closes each as its "取消" does: the replace window goes, the find window hides.
    w().userEditText("编辑框1", "unsearched"_gb);
    EXPECT_TRUE(r().userKey("ReplaceWindow", keys::Escape, 0));
    EXPECT_FALSE(t.app->replaceWindow);
    EXPECT_TRUE(w().userKey("FindWindow", keys::Escape, 0));
    EXPECT_FALSE(w().visible("FindWindow"));
    // On hiding, the find window's search box goes back to lastSearchText, dropping the unsearched
    // typing.
    EXPECT_EQ(w().text("编辑框1"), "abc"_gb);
}

} // namespace
} // namespace penlark::test
