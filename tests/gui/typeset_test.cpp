/*
 * Checks the typesetting shortcut Ctrl+Shift+F with its undo and redo, typesetting a selection
 * alone, and the Enter-indent option on the real window. Each test starts a session by typing a
 * title and pressing Enter. It then compares both the model's text, which uses \r\n line ends, and
 * what the editor widget shows.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_convert.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace penlark;
using namespace penlark::test;

namespace {

// The main editor's widget name, used both for widget lookup and for the model's view calls.
constexpr const char* kEditor = "编辑框1";

// A session on "第一章" typed into the real title box and started with Enter.
QPlainTextEdit* startSession(GuiApp& gui)
{
    auto* title = gui.widgetAs<QLineEdit>("章节名称");
    title->setFocus();
    commitText(title, q("第一章"));
    // Enter, not a button click, starts the session; the first test then checks that the editor
    // has focus.
    QTest::keyClick(title, Qt::Key_Return);
    return gui.widgetAs<QPlainTextEdit>(kEditor);
}

// What the widget shows, as the model's bytes would be.
GbText shown(QPlainTextEdit* editor) { return GbText::fromUtf8(editor->toPlainText().replace('\n', "\r\n").toStdString()); }

// Mixes ASCII punctuation, leading and trailing spaces, a blank line, a whitespace-only line, a
// tab, and English with numbers, so each typesetting rule has something to act on.
const GbText& original()
{
    static const GbText text = GbText::fromUtf8(
        "第一章\r\n  他说,\"你好\"......  \r\n\r\n   \r\nHello, world. 3.14,12:30\r\n\t末段--完!  ");
    return text;
}

} // namespace

class TypesetTest : public QObject {
    Q_OBJECT

private slots:
    void ctrlShiftFThenCtrlZGivesTheTextBackByteForByte()
    {
        GuiApp gui;
        gui.start();
        QPlainTextEdit* editor = startSession(gui);
        QVERIFY(editor->hasFocus());
        gui.view().setText(kEditor, original());
        int changes = 0;
        gui.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });

        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // Blank and whitespace-only lines are gone, and each paragraph after the title gains two
        // full-width spaces. Chinese punctuation becomes full-width and trailing spaces are
        // trimmed, while "Hello, world. 3.14,12:30" keeps its ASCII punctuation.
        const GbText typeset = GbText::fromUtf8("第一章\r\n　　他说，“你好”……\r\n　　Hello, world. 3.14,12:30\r\n　　末段——完！");
        QCOMPARE(gui.view().text(kEditor), typeset);
        QCOMPARE(shown(editor), typeset);
        // The whole rewrite arrives as exactly one TextChanged event.
        QCOMPARE(changes, 1);
        QVERIFY(gui.ui.messages.empty());

        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        // One Ctrl+Z restores every byte, whitespace included, and Ctrl+Y reapplies the
        // typesetting.
        QCOMPARE(gui.view().text(kEditor), original());
        QCOMPARE(shown(editor), original());
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(gui.view().text(kEditor), typeset);
    }

    void aSelectionIsTypesetAloneAndStaysSelected()
    {
        GuiApp gui;
        gui.start();
        QPlainTextEdit* editor = startSession(gui);
        gui.view().setText(kEditor, GbText::fromUtf8("第一章\r\n前面,不动\r\n后面,要改.\r\n最后,不动"));
        QTextCursor cursor = editor->textCursor();
        // Positions are counted in the widget's QString with \n line ends, so the selection covers
        // exactly the third line.
        cursor.setPosition(static_cast<int>(q("第一章\n前面,不动\n").size()));
        cursor.setPosition(static_cast<int>(q("第一章\n前面,不动\n后面,要改.").size()), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);

        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // Only the selected line gains the indent and full-width punctuation; the lines around it
        // keep their ASCII commas.
        QCOMPARE(editor->toPlainText(), q("第一章\n前面,不动\n　　后面，要改。\n最后,不动"));
        QCOMPARE(editor->textCursor().selectedText(), q("　　后面，要改。"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), q("第一章\n前面,不动\n后面,要改.\n最后,不动"));
    }

    void enterIndentsTheNextParagraphWhenTheBoxIsTicked()
    {
        GuiApp gui;
        gui.start();
        QPlainTextEdit* editor = startSession(gui);
        commitText(editor, q("一段"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Before the box is ticked, Enter adds a bare line end.
        QCOMPARE(gui.view().text(kEditor), GbText::fromUtf8("第一章\r\n一段\r\n"));

        gui.view().userClick("回车缩进");
        QCOMPARE(gui.setting("排版", "回车缩进"), GbText::fromUtf8("真"));
        commitText(editor, q("二段"));
        QTest::keyClick(editor, Qt::Key_Return);
        commitText(editor, q("三段"));
        // The Enter pressed before the box was ticked stays unindented, so "二段" has no indent;
        // only the paragraph after the later Enter gets two full-width spaces.
        QCOMPARE(editor->toPlainText(), q("第一章\n一段\n二段\n　　三段"));
    }
};

PENLARK_GUI_TEST_MAIN(TypesetTest)
#include "typeset_test.moc"
