/*
 * Tests the byte-level search and replace routines on GB-encoded text, and the find and replace
 * windows built on them. Parameterized tables drive searchForward, searchBackward and
 * replaceAllOccurrences with byte offsets, where each Chinese character in these texts takes two
 * bytes. The EditRecorder observer checks how replaceSelectedText reaches the platform as two
 * edits. FindTest starts a TestApp, opens the find window with Ctrl+F and drives it by control
 * name, and ReplaceTest adds Ctrl+H and the replace window. Closing hides the find window but
 * destroys the replace window, and both fill their search box from the state's last searched text.
 */
#include "aids/find_window.h"
#include "aids/replace_window.h"
#include "aids/text_search.h"

#include "test_app.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

// Name of the main view's editor control, which selection() and both fixtures read and drive.
constexpr const char* kEditor = "编辑框1";

// Builds text from raw bytes, for sequences no literal spells, such as a lead byte followed by a
// letter-like second byte.
GbText bytes(const char* raw) { return GbText::fromBytes(raw); }

// Returns the editor selection as (start, length), both counted in bytes.
std::pair<int, int> selection(TestApp& t) { return {t.view().selStart(kEditor), t.view().selLength(kEditor)}; }

// ---- The search routines -------------------------------------------------------------

struct SearchCase {
    const char* label;
    GbText text;
    GbText term;
    int from;  // start (forward) or limit (backward)
    bool matchCase;
    int expected;
};

// Lets gtest name a failing parameter by its label instead of printing the GbText fields.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.label; }

class SearchForward : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchForward, findsTheFirstHitAtACharacterStart)
{
    const SearchCase& c = GetParam();
    // searchForward gives the byte offset of the first hit at or after from, or -1. From the
    // table: a negative start counts as 0, and a start at or past the end gives -1. In "ab中文中"
    // searching 中 from 4, 文 sits at 4, so the hit is the 中 at 6.
    EXPECT_EQ(searchForward(c.text, c.term, c.from, c.matchCase), c.expected);
}

// 丄 is 81 41 and 乤 81 61: their second bytes look like 'A' and 'a'.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchForward,
    ::testing::Values(
        SearchCase{"caseless finds the capital first", "Abc abc"_gb, "abc"_gb, 0, false, 0},
        SearchCase{"matching case skips it", "Abc abc"_gb, "abc"_gb, 0, true, 4},
        SearchCase{"term in capitals, caseless", "xx abc"_gb, "ABC"_gb, 0, false, 3},
        SearchCase{"start at a hit", "aaaa"_gb, "aa"_gb, 2, false, 2},
        SearchCase{"start at the end", "aaaa"_gb, "aa"_gb, 4, false, -1},
        SearchCase{"start past the end", "aaaa"_gb, "aa"_gb, 9, false, -1},
        SearchCase{"term longer than the rest", "aaaa"_gb, "aa"_gb, 3, false, -1},
        SearchCase{"negative start is the beginning", "ab"_gb, "a"_gb, -5, false, 0},
        SearchCase{"empty term", "ab"_gb, GbText(), 0, false, -1},
        SearchCase{"empty text", GbText(), "a"_gb, 0, false, -1},
        SearchCase{"double-byte term", "ab中文中"_gb, "中"_gb, 4, false, 6},
        SearchCase{"bytes across a character boundary", "中文"_gb, "形"_gb, 0, false, -1},
        SearchCase{"second byte like a letter is no character", bytes("\x81\x41" "A"), "A"_gb, 0, true, 2},
        SearchCase{"second bytes never fold", bytes("\x81\x61"), bytes("\x81\x41"), 0, false, -1},
        SearchCase{"same double-byte character, caseless", bytes("x\x81\x41"), bytes("\x81\x41"), 0, false, 1},
        SearchCase{"euro sign is one byte", bytes("\x80" "a"), "a"_gb, 0, false, 1},
        SearchCase{"full-width letters do not fold", "Ａ"_gb, "ａ"_gb, 0, false, -1},
        SearchCase{"across a line break", "ab\r\ncd"_gb, "b\r\nc"_gb, 0, false, 1}));

// The emoji takes four bytes. Its last two bytes never start a character, so substr(2) is not
// found. In "a"+emoji+"b" the b lies at 1 + 4 = 5.
TEST(SearchForward, neverStartsInsideAFourByteCharacter)
{
    const GbText emoji = "😀"_gb;
    ASSERT_EQ(emoji.size(), 4u);
    EXPECT_EQ(searchForward(emoji, emoji.substr(2), 0, true), -1);
    EXPECT_EQ(searchForward("a"_gb + emoji + "b"_gb, "b"_gb, 0, true), 5);
    EXPECT_EQ(searchForward("a"_gb + emoji, emoji, 0, true), 1);
}

class SearchBackward : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchBackward, findsTheLastHitWithinTheLimit)
{
    const SearchCase& c = GetParam();
    // searchBackward returns the last hit that ends at or before from. In "中文中文" with limit 7, the
    // second 文 spans 6..8 and passes the limit, so the first, at 2, is returned.
    EXPECT_EQ(searchBackward(c.text, c.term, c.from, c.matchCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchBackward,
    ::testing::Values(SearchCase{"hit ending at the limit", "abcabc"_gb, "abc"_gb, 3, false, 0},
                      SearchCase{"last of two", "abcabc"_gb, "abc"_gb, 6, false, 3},
                      SearchCase{"second not wholly inside", "abcabc"_gb, "abc"_gb, 5, false, 0},
                      SearchCase{"limit zero", "abcabc"_gb, "abc"_gb, 0, false, -1},
                      SearchCase{"negative limit", "abc"_gb, "abc"_gb, -1, false, -1},
                      SearchCase{"limit past the end", "abcabc"_gb, "abc"_gb, 99, false, 3},
                      SearchCase{"matching case", "abcABC"_gb, "abc"_gb, 6, true, 0},
                      SearchCase{"caseless", "abcABC"_gb, "abc"_gb, 6, false, 3},
                      SearchCase{"overlapping hits, the last start", "aaaa"_gb, "aa"_gb, 4, false, 2},
                      SearchCase{"bytes across a character boundary", "中文"_gb, "形"_gb, 4, false, -1},
                      SearchCase{"double-byte", "中文中文"_gb, "文"_gb, 7, false, 2}));

struct ReplaceCase {
    const char* label;
    GbText text;
    GbText term;
    GbText replacement;
    bool matchCase;
    GbText expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.label; }

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAll, replacesLeftToRightWithoutOverlap)
{
    const ReplaceCase& c = GetParam();
    // Scanning resumes after each hit's end. In "aaa" with term "aa", the hit at 0 resumes the
    // scan at 2, where only "a" is left, so the result is "ba".
    EXPECT_EQ(replaceAllOccurrences(c.text, c.term, c.replacement, c.matchCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    ::testing::Values(ReplaceCase{"every hit", "a1a1"_gb, "a"_gb, "bb"_gb, false, "bb1bb1"_gb},
                      ReplaceCase{"no overlap", "aaa"_gb, "aa"_gb, "b"_gb, false, "ba"_gb},
                      ReplaceCase{"replacement not scanned again", "ab"_gb, "a"_gb, "aa"_gb, false, "aab"_gb},
                      ReplaceCase{"caseless", "abc ABC"_gb, "abc"_gb, "x"_gb, false, "x x"_gb},
                      ReplaceCase{"matching case", "abc ABC"_gb, "abc"_gb, "x"_gb, true, "x ABC"_gb},
                      ReplaceCase{"empty replacement deletes", "a-b-c"_gb, "-"_gb, GbText(), false, "abc"_gb},
                      ReplaceCase{"empty term", "abc"_gb, GbText(), "x"_gb, false, "abc"_gb},
                      ReplaceCase{"empty text", GbText(), "a"_gb, "x"_gb, false, GbText()},
                      ReplaceCase{"nothing found", "abc"_gb, "z"_gb, "x"_gb, false, "abc"_gb},
                      ReplaceCase{"Chinese", "中文中"_gb, "中"_gb, "Z"_gb, false, "Z文Z"_gb},
                      ReplaceCase{"not across characters", "中文"_gb, "形"_gb, "x"_gb, false, "中文"_gb},
                      ReplaceCase{"other character with a letter-like byte", bytes("\x81\x61\x81\x41"),
                                  bytes("\x81\x41"), "x"_gb, false, bytes("\x81\x61" "x")}));

// ---- The editing operation behind "替换(&R)" ----------------------------------------------

struct EditRecorder : ViewObserver {
    // Holds one edit request as the observer saw it. textBefore copies the control's text at the
    // moment of the request, so each step's positions can be checked against the text that step
    // applies to.
    struct Edit {
        int start;
        int length;
        GbText inserted;
        bool joinPrevious;
        GbText textBefore;
    };
    // The answer editRequested returns. The test runs with both answers and expects the same
    // resulting text from each.
    bool performs = true;
    std::vector<Edit> edits;
    int textWrites = 0;

    void propertyChanged(const Control& control, Property property) override
    {
        // Counts Text notifications for the editor only; the bool adds as 0 or 1.
        textWrites += control.name == kEditor && property == Property::Text;
    }
    bool editRequested(const Control& control, int start, int length, const GbText& inserted,
                       bool joinPrevious) override
    {
        edits.push_back({start, length, inserted, joinPrevious, control.text});
        return performs;
    }
};

TEST(ReplaceSelectedText, reachesThePlatformAsOneUndoableEditInTwoSteps)
{
    for (const bool performs : {true, false}) {
        TestApp t;
        EditRecorder recorder;
        recorder.performs = performs;
        t.view().setText(kEditor, "标题\r\nab中文"_gb);
        // 标题 takes 4 bytes, \r\n 2 and ab 2, so 中 spans bytes 8..9.
        t.view().setSelection(kEditor, 8, 2);  // "中"
        t.view().setObserver(&recorder);
        t.view().replaceSelectedText(kEditor, "xyz"_gb);
        t.view().setObserver(nullptr);

        EXPECT_EQ(t.view().text(kEditor), "标题\r\nabxyz文"_gb);
        // The caret lands after the insertion, at 8 + 3 = 11, with nothing selected.
        EXPECT_EQ(selection(t), std::make_pair(11, 0));
        ASSERT_EQ(recorder.edits.size(), 2u);
        // Positions are those of the text as it stands before each step.
        EXPECT_EQ(recorder.edits[0].start, 8);
        EXPECT_EQ(recorder.edits[0].length, 2);
        EXPECT_FALSE(recorder.edits[0].joinPrevious);
        EXPECT_EQ(recorder.edits[0].textBefore, "标题\r\nab中文"_gb);
        // The second step inserts at 8 with length 0 into the text already shortened by the first.
        // joinPrevious marks it as part of the first step's undo.
        EXPECT_EQ(recorder.edits[1].start, 8);
        EXPECT_EQ(recorder.edits[1].length, 0);
        EXPECT_EQ(recorder.edits[1].inserted, "xyz"_gb);
        EXPECT_TRUE(recorder.edits[1].joinPrevious);
        EXPECT_EQ(recorder.edits[1].textBefore, "标题\r\nab文"_gb);
        // An observer that does not perform edits hears of the text as it would of a write.
        EXPECT_EQ(recorder.textWrites, performs ? 0 : 2);
    }
}

// ---- The find window -------------------------------------------------------------------

// A started program whose editor holds a text, with the find window opened by Ctrl+F.
struct FindTest : ::testing::Test {
    TestApp t;

    // Starts the program and enables the editor, then clears any messages raised while starting,
    // so each test counts only its own.
    FindTest()
    {
        t.start();
        t.view().setEnabled(kEditor, true);
        t.ui.messages.clear();
    }
    // Dereferences findWindow, so it is valid only once open() has created the window.
    View& w() { return *t.app->findWindow; }
    void open() { t.view().userKey(kEditor, keys::F, keys::Ctrl); }
    void editor(const GbText& text, int start = 0, int length = 0)
    {
        t.view().setText(kEditor, text);
        t.view().userSelect(kEditor, start, length);
    }
    void search(const GbText& term)
    {
        // Types only when the box holds something else, so a repeated search just presses 按钮1
        // again without a new edit.
        if (w().text("编辑框1") != term) w().userEditText("编辑框1", term);
        w().userClick("按钮1");
    }
    std::pair<int, int> selection() { return test::selection(t); }
};

// windowCalls records (view, shown) pairs: shown on opening, hidden by 按钮2, then shown again on
// the same object.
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
    // Each search starts at the end of the current selection, so the second one finds bytes 2..3.
    search("aa"_gb);
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    EXPECT_TRUE(t.ui.messages.empty());

    search("aa"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "找不到 “aa”"_gb);
    EXPECT_EQ(t.ui.messages[0].title, "记事本"_gb);
    EXPECT_EQ(t.ui.messages[0].buttonsAndIcon, mb::Ok | mb::IconInformation);
    // Nothing follows byte 4, so after the message the caret moves to the end with an empty
    // selection.
    EXPECT_EQ(selection(), std::make_pair(4, 0));
    EXPECT_EQ(t.view().focused(), kEditor);

    // No wrapping: it reports again from the end.
    search("aa"_gb);
    EXPECT_EQ(t.ui.messages.size(), 2u);
    // The term is kept as the last searched text even when it is not found.
    EXPECT_EQ(t.state().lastSearchText, "aa"_gb);
}

TEST_F(FindTest, matchCaseBoxDecidesTheFirstHit)
{
    editor("Abc abc"_gb);
    open();
    search("abc"_gb);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    // The caret goes back to 0 so the checked 选择框1 is tried from the start, where it skips "Abc"
    // and finds the hit at 4.
    t.view().userSelect(kEditor, 0, 0);
    w().userClick("选择框1");
    search("abc"_gb);
    EXPECT_EQ(selection(), std::make_pair(4, 3));
}

TEST_F(FindTest, upward_endsByTheSelectionStartAndReportsAtTheBeginning)
{
    editor("abcabc"_gb, 3, 3);
    open();
    // 单选框1 searches upward, only before the selection start 3, so abc at 0 is found. The next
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
    // 第一章 takes 6 bytes and \r\n 2, so 中 is at 8, 文 at 10 and 形 at 12.
    EXPECT_EQ(selection(), std::make_pair(12, 2));
    t.view().userSelect(kEditor, 0, 0);
    search("文形"_gb);
    EXPECT_EQ(selection(), std::make_pair(10, 4));
}

TEST_F(FindTest, emptyBoxDisablesTheButtonAndEnterDoesNothing)
{
    editor("abc"_gb);
    open();
    // Enter on an empty box is taken (true), but it searches nothing.
    EXPECT_TRUE(w().userKey("编辑框1", keys::Enter, 0));
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(selection(), std::make_pair(0, 0));

    w().userEditText("编辑框1", "c"_gb);
    EXPECT_TRUE(w().enabled("按钮1"));
    EXPECT_TRUE(w().userKey("编辑框1", keys::Enter, 0));
    EXPECT_EQ(selection(), std::make_pair(2, 1));
    // Keys other than Enter return false and are left to the box.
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
    // The box shows the last searched "b" rather than the unsearched "typed", while both check
    // states survive the hiding.
    EXPECT_EQ(w().text("编辑框1"), "b"_gb);
    EXPECT_TRUE(w().enabled("按钮1"));
    EXPECT_TRUE(w().checked("选择框1"));
    EXPECT_TRUE(w().checked("单选框1"));
}

TEST_F(FindTest, createdWindowShowsTheLastSearchedTextSelected)
{
    // Set before the first open, so the newly created window fills its box from it and selects all
    // 4 bytes.
    t.state().lastSearchText = "中文"_gb;
    open();
    EXPECT_EQ(w().text("编辑框1"), "中文"_gb);
    EXPECT_EQ(w().selStart("编辑框1"), 0);
    EXPECT_EQ(w().selLength("编辑框1"), 4);
    EXPECT_TRUE(w().enabled("按钮1"));
}

// ---- The replace window ----------------------------------------------------------------

struct ReplaceTest : FindTest {
    // Dereferences replaceWindow, so it is valid only while that window exists.
    View& r() { return *t.app->replaceWindow; }
    void openReplace() { t.view().userKey(kEditor, keys::H, keys::Ctrl); }
    // Fills the search box (编辑框1) and then the replacement box (编辑框2).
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
    // 按钮1 to 按钮3 need a search term; 按钮4 stays enabled with an empty box.
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_FALSE(r().enabled(button)) << button;
    EXPECT_TRUE(r().enabled("按钮4"));
    EXPECT_EQ(r().caption("按钮3"), "全部替换(&A)"_gb);

    r().userEditText("编辑框1", "x"_gb);
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_TRUE(r().enabled(button)) << button;
    r().userEditText("编辑框1", GbText());
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) EXPECT_FALSE(r().enabled(button)) << button;

    // Opening again while it is open only shows it.
    const View* first = &r();
    openReplace();
    EXPECT_EQ(&r(), first);
}

TEST_F(ReplaceTest, replaceWithCaretOnly_findsFirstThenReplacesAsTwoEdits)
{
    editor("one two one"_gb);
    // The clipboard is seeded so the test can show that replacing does not go through it.
    t.ui.clipboard = "copied"_gb;
    std::vector<GbText> seen;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { seen.push_back(t.view().text(kEditor)); });
    openReplace();
    terms("one"_gb, "三"_gb);

    // With only a caret, the first click finds and selects bytes 0..2 and changes nothing.
    r().userClick("按钮2");
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    EXPECT_TRUE(seen.empty());

    r().userClick("按钮2");
    // The replacement arrives as a removal and then an insertion, two TextChanged events. 三 takes
    // 2 bytes, so the caret ends at 2.
    EXPECT_EQ(seen, (std::vector<GbText>{" two one"_gb, "三 two one"_gb}));
    EXPECT_EQ(selection(), std::make_pair(2, 0));
    EXPECT_EQ(t.ui.clipboard, "copied"_gb);

    r().userClick("按钮2");  // nothing selected: the next one is found, not replaced
    // The text is now 三 (2 bytes), a space, "two" and a space, so the next "one" starts at 7.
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
    // The selected "bc" is replaced even though it is not "zzz". With an empty replacement only
    // the removal fires.
    r().userClick("按钮2");
    EXPECT_EQ(t.view().text(kEditor), "adef"_gb);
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
    // After the report, the caret moves to the end of "abc", byte 3.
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
    EXPECT_TRUE(t.state().lastSearchText.empty());  // "全部替换" is no search

    editor("abc ABC"_gb);
    r().userClick("选择框1");  // checked, never searched with: it counts all the same
    r().userClick("按钮3");
    EXPECT_EQ(t.view().text(kEditor), "x ABC"_gb);

    // A find-next with the box checked does not outlive the box: unchecked, both go.
    r().userClick("按钮1");
    // Unchecks the box after a find-next made with it checked; the next replace-all reads it
    // unchecked.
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
    const Case cases[] = {
        {"前a1a1后"_gb, "a"_gb, "bb"_gb, "前bb1bb1后"_gb, 2, 3, 2},
        {"aaa"_gb, "aa"_gb, "b"_gb, "ba"_gb, 0, 2, 1},
        {"中文中"_gb, "中"_gb, GbText(), "文"_gb, 0, 6, 2},
        {"none"_gb, "z"_gb, "y"_gb, "none"_gb, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toUtf8());
        // replaceAllAsEdit reports one span, from the first hit's start to the last hit's end. In
        // "前a1a1后", 前 takes 2 bytes, so the hits lie at 2 and 4 and the span is 2..5, length 3.
        const TextEdit edit = replaceAllAsEdit(c.text, c.term, c.replacement, false);
        // The not-found case marks itself with a start of -1.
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
    // Part 2 of the status bar reports the count, here three occurrences of 雨.
    EXPECT_EQ(t.view().statusPart("状态条1", 2).text, "全部替换：已替换 3 处 “雨”"_gb);

    terms("雪"_gb, "风"_gb);
    r().userClick("按钮3");
    EXPECT_EQ(t.view().statusPart("状态条1", 2).text, "全部替换：没有找到 “雪”，没有替换"_gb);
    // The second run finds nothing and leaves the first run's text untouched.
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
    // With an empty editor there is nothing to replace, so no TextChanged is raised.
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
    // Unlike the find window, the replace window is destroyed. Its last window call hides it.
    EXPECT_FALSE(t.app->replaceWindow);
    EXPECT_EQ(t.ui.windowCalls.back(), std::make_pair(first, false));

    openReplace();
    // The new window shows the last searched "b" rather than "typed", fully selected, and an empty
    // replacement box.
    EXPECT_EQ(r().text("编辑框1"), "b"_gb);
    EXPECT_EQ(r().selLength("编辑框1"), 1);
    EXPECT_TRUE(r().text("编辑框2").empty());
    r().userClick("按钮4");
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
    // Moves the caret to the end of the box, so the Ctrl+F checks below must select the whole box
    // again.
    w().userSelect("编辑框1", 2, 0);
    t.view().setFocus(kEditor);

    // Ctrl+F again, from the editor or on the window itself: the search box, all selected.
    for (const bool onWindow : {false, true}) {
        if (onWindow) {
            // On the window, Ctrl+F is taken and the key returns true.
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
    // The caret was moved to 1, so Ctrl+H on the replace window selects all 3 bytes again.
    EXPECT_TRUE(r().userKey("ReplaceWindow", keys::H, keys::Ctrl));
    EXPECT_EQ(r().selLength("编辑框1"), 3);

    // Other keys are left to the window's controls.
    EXPECT_FALSE(r().userKey("ReplaceWindow", keys::F, 0));
    // Escape with Shift is not the closing key and is left unhandled, so the window stays.
    EXPECT_FALSE(r().userKey("ReplaceWindow", keys::Escape, keys::Shift));
    ASSERT_TRUE(t.app->replaceWindow);

    // Escape closes each as its "取消" does: the replace window goes, the find window hides.
    w().userEditText("编辑框1", "unsearched"_gb);
    EXPECT_TRUE(r().userKey("ReplaceWindow", keys::Escape, 0));
    EXPECT_FALSE(t.app->replaceWindow);
    EXPECT_TRUE(w().userKey("FindWindow", keys::Escape, 0));
    EXPECT_FALSE(w().visible("FindWindow"));
    // The unsearched text is dropped on hiding, so the box falls back to the last searched text
    // "abc" set above.
    EXPECT_EQ(w().text("编辑框1"), "abc"_gb);
}

} // namespace
} // namespace penlark::test
