/*
 * Exercises the editor commands that run the typesetter inside a writing session: Ctrl+Shift+F and
 * the one-key button, typesetting of a selection, the title line, the Enter indent and the
 * settings page. TypesetApp starts the program and a session on 第一章, then clears the messages so
 * each test sees only its own.
 */
#include "typeset/typeset_commands.h"

#include "test_app.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

constexpr const char* kEditor = "编辑框1";

GbText gb(const char* utf8) { return GbText::fromUtf8(utf8); }

// A started program with a session on "第一章" in progress.
struct TypesetApp : TestApp {
    TypesetApp()
    {
        start();
        view().setText("章节名称", "第一章"_gb);
        view().userClick("开始书写按钮");
        ui.messages.clear();
    }
    // Caret and length are byte offsets into the GB text, two bytes per hanzi or full-width space:
    // in the Enter test, 第一章 (6) + \r\n (2) + two indents (4) + 一段 (4) puts the caret at 16, the
    // end.
    void write(const GbText& text, int caret = 0, int length = 0)
    {
        view().userEditText(kEditor, text);
        view().userSelect(kEditor, caret, length);
    }
    bool key(int code, int modifiers = 0) { return view().userKey(kEditor, code, modifiers); }
    GbText status() { return view().statusPart("状态条1", 2).text; }
};

TEST(TypesetCommands, ctrlShiftF_typesetsTheWholeTextButTheTitleAsOneEdit)
{
    TypesetApp t;
    // The first line matches the chapter name, so it stays as the title; the run of blank lines
    // collapses, and the English sentence keeps its half-width marks.
    t.write(gb("第一章\r\n  他说,好.\r\n\r\n\r\n  Hello, world.\r\n"));
    int changes = 0;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });
    EXPECT_TRUE(t.key(keys::F, keys::Ctrl | keys::Shift));
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n　　他说，好。\r\n　　Hello, world.\r\n"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.view().textRevision(kEditor).spliced, true);
    // Two body paragraphs were re-indented, and the Chinese line's comma and stop are the two
    // marks; the English line adds none.
    EXPECT_EQ(t.status(), gb("一键排版：改动 2 段，2 处标点（Ctrl+Z 撤销）"));
    EXPECT_TRUE(t.ui.messages.empty());

    // Again: nothing changes, and the writer is told so.
    EXPECT_TRUE(t.key(keys::F, keys::Ctrl | keys::Shift));
    // An unchanged result raises no TextChanged event at all.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.status(), gb("一键排版：已经排好，没有改动"));
}

TEST(TypesetCommands, selection_onlyItIsTypesetAndStaysSelected)
{
    TypesetApp t;
    const GbText text = gb("第一章\r\n前面,不动\r\n后面,要改.\r\n最后,不动");
    const int start = static_cast<int>(text.find(gb("后面")));
    // The selection runs up to 最后, so it includes the line break after 要改.
    const int length = static_cast<int>(text.find(gb("最后"))) - start;
    t.write(text, start, length);
    t.view().userClick("一键排版按钮");
    const GbText done = gb("　　后面，要改。\r\n");
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n前面,不动\r\n") + done + gb("最后,不动"));
    EXPECT_EQ(t.view().selStart(kEditor), start);
    // The selection grows to cover the replacement, which is longer by its indent and by its
    // full-width marks.
    EXPECT_EQ(t.view().selLength(kEditor), static_cast<int>(done.size()));
    EXPECT_EQ(t.status(), gb("一键排版（选中部分）：改动 1 段，2 处标点（Ctrl+Z 撤销）"));
}

TEST(TypesetCommands, firstLineIsTypesetWhenItIsNotTheTitle)
{
    TypesetApp t;
    t.write(gb("不是标题,\r\n正文"));
    t.key(keys::F, keys::Ctrl | keys::Shift);
    EXPECT_EQ(t.view().text(kEditor), gb("　　不是标题，\r\n　　正文"));
}

TEST(TypesetCommands, blankLineSetting_fromThePagesBox)
{
    TypesetApp t;
    t.view().userClick("段间空行");  // the box is checked, then its click is raised
    EXPECT_EQ(t.setting("排版", "段间空行"), "真"_gb);
    t.write(gb("第一章\r\n一\r\n二"));
    t.key(keys::F, keys::Ctrl | keys::Shift);
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n\r\n　　一\r\n\r\n　　二"));
}

TEST(TypesetCommands, idleEditor_theButtonExplains)
{
    TestApp t;
    t.start();
    const GbText welcome = t.view().text(kEditor);
    t.view().userClick("一键排版按钮");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.view().text(kEditor), welcome);
}

TEST(TypesetCommands, enterIndentsTheNewParagraphOnlyWithTheSettingOn)
{
    TypesetApp t;
    t.write(gb("第一章\r\n　　一段"), 16);
    EXPECT_FALSE(t.key(keys::Enter));  // off by default: the editor's own Enter
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n　　一段"));

    t.writeSetting("排版", "回车缩进", "真");
    EXPECT_TRUE(t.key(keys::Enter));
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n　　一段\r\n　　"));
    // The caret lands after the inserted break and indent: 16 + 2 + 4 = 22.
    EXPECT_EQ(t.view().selStart(kEditor), 22);
    // Shift+Enter and the like are left alone.
    EXPECT_FALSE(t.key(keys::Enter, keys::Shift));
}

TEST(TypesetCommands, pageFollowsTheRecordsPageAndShowsTheSettings)
{
    TestApp t;
    t.writeSetting("排版", "回车缩进", "真");
    // Reassembling builds the pages from settings already written, so the box shows the stored 真
    // as checked.
    t.app = assembleProgram(t.ports());  // a program started over these settings
    const std::vector<GbText>& pages = t.view().control("高级选择夹1").items;
    ASSERT_EQ(pages.size(), 9u);
    EXPECT_EQ(pages[7], "写作记录"_gb);
    EXPECT_EQ(pages[8], "排版"_gb);
    EXPECT_TRUE(t.view().checked("回车缩进"));
    EXPECT_FALSE(t.view().checked("段间空行"));
}

} // namespace
} // namespace penlark::test
