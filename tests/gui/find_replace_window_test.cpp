/*
 * Drives the find and replace windows and the editor's shortcut keys through the real Qt widgets,
 * checking that what the widget shows agrees with the model's text and selection, which count in
 * code-page bytes with CRLF line breaks. Each test builds a GuiApp, starts a session on a typed
 * title, then acts only through key clicks, mouse clicks and committed input-method text.
 * shownWindow turns the app's find or replace view into its binding once the window is on screen,
 * and part fetches a named child from that binding. The last test is data-driven: each row pairs a
 * byte selection with the widget's character positions and is checked in both directions.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_convert.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace penlark;
using namespace penlark::test;

namespace {

// A session on "第一章" typed into the real title box and started with Enter.
void startSession(GuiApp& gui)
{
    auto* title = gui.widgetAs<QLineEdit>("章节名称");
    title->setFocus();
    commitText(title, q("第一章"));
    // Enter in the title box starts the session; the editor then holds the title and a line break,
    // as the first test's check for "第一章\n" shows.
    QTest::keyClick(title, Qt::Key_Return);
}

QPlainTextEdit* editorOf(GuiApp& gui) { return gui.widgetAs<QPlainTextEdit>("编辑框1"); }

// Returns null when the app has no such window, when it has no binding, or when the window is not
// exposed in time, so callers need check only one pointer.
FormBinding* shownWindow(GuiApp& gui, const View* window)
{
    if (window == nullptr) return nullptr;
    FormBinding* binding = gui.ui.bindingOf(*window);
    if (binding != nullptr && !QTest::qWaitForWindowExposed(binding->window())) return nullptr;
    return binding;
}

template <typename T>
T* part(FormBinding* window, const char* name)
{
    // qobject_cast gives null when the named widget is not a T.
    return qobject_cast<T*>(window->widget(name));
}

// What the user sees selected: the widget's own selection.
QString selected(QPlainTextEdit* editor) { return editor->textCursor().selectedText(); }

} // namespace

class FindReplaceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void shortcutsReachTheCommandsBeforeQtDoes()
    {
        GuiApp gui;
        gui.start();
        startSession(gui);
        QVERIFY(!gui.view().enabled("章节名称"));
        QPlainTextEdit* editor = editorOf(gui);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->toPlainText(), q("第一章\n"));

        QTest::keyClick(editor, Qt::Key_F1);
        QCOMPARE(editor->toPlainText(), q("第一章\n2015年9月1日 8：5：3"));
        // The model keeps CRLF where the widget shows a lone line feed, so the same text is
        // compared in both forms.
        QCOMPARE(gui.view().text("编辑框1"), GbText::fromUtf8("第一章\r\n2015年9月1日 8：5：3"));

        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // QTextCursor::selectedText reports paragraph breaks as U+2029, so the expected selection
        // swaps each line feed for it.
        QCOMPARE(selected(editor), editor->toPlainText().replace(QLatin1Char('\n'), QChar(0x2029)));

        QTest::keyClick(editor, Qt::Key_F2);
        // F2 toggles the large font: the first press gives 25 points and ticks the box, the second
        // goes back to 16.
        QCOMPARE(editor->font().pointSizeF(), 25.0);
        QVERIFY(gui.widgetAs<QCheckBox>("大字体")->isChecked());
        QTest::keyClick(editor, Qt::Key_F2);
        QCOMPARE(editor->font().pointSizeF(), 16.0);

        // F12 asks two questions, both answered Ok here; the session then ends, with the editor
        // disabled and the title box enabled again.
        gui.ui.answers = {answer::Ok, answer::Ok};
        QTest::keyClick(editor, Qt::Key_F12);
        QCOMPARE(editor->toPlainText(), q("文本已经清空，感谢您的使用"));
        QVERIFY(!editor->isEnabled());
        QVERIFY(gui.widget("章节名称")->isEnabled());
    }

    void findWindowSelectsEachHitInTheEditorAndIsOnlyHidden()
    {
        GuiApp gui;
        gui.start();
        startSession(gui);
        QPlainTextEdit* editor = editorOf(gui);
        commitText(editor, q("风起了，Wind 吹过"));
        QTest::keyClick(editor, Qt::Key_Return);
        commitText(editor, q("风停了 wind"));
        editor->moveCursor(QTextCursor::Start);

        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        FormBinding* find = shownWindow(gui, gui.app->findWindow.get());
        QVERIFY(find != nullptr);
        QCOMPARE(find->window()->windowTitle(), q("查找"));
        auto* box = part<QLineEdit>(find, "编辑框1");
        auto* next = part<QPushButton>(find, "按钮1");
        // Find-next stays disabled until the search box has text.
        QVERIFY(!next->isEnabled());

        box->setFocus();
        commitText(box, q("wind"));
        QVERIFY(next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(selected(editor), q("Wind"));  // without the case box, either case
        saveScreenshot(find->window(), "find-window");
        saveScreenshot(gui.binding->window(), "find-hit-in-editor");
        // In bytes, "第一章\r\n" is 8 and "风起了，" is another 8 (two bytes per Chinese character), so
        // "Wind" starts at byte 16 and is 4 long; in the widget it happens to start at 8.
        QCOMPARE(gui.view().selStart("编辑框1"), 16);
        QCOMPARE(gui.view().selLength("编辑框1"), 4);

        // Enter in the box repeats find-next: first the lower-case hit on the second line, then
        // past the last hit, which reports it not found and leaves the caret at the end with no
        // selection.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(selected(editor), q("wind"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(gui.ui.messages.back(), GbText::fromUtf8("找不到 “wind”"));
        QCOMPARE(editor->textCursor().position(), editor->toPlainText().size());
        QVERIFY(!editor->textCursor().hasSelection());

        // Upward, Chinese: the hit nearest before the caret.
        QTest::mouseClick(part<QRadioButton>(find, "单选框1"), Qt::LeftButton);
        box->selectAll();
        commitText(box, q("风"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(selected(editor), q("风"));
        QCOMPARE(editor->textCursor().selectionStart(), 16);  // "第一章\n风起了，Wind 吹过\n" is 16 units
        // The byte start adds up as 8 for the title line, 8 for "风起了，", 5 for "Wind ", 4 for "吹过"
        // and 2 for CRLF, giving 27.
        QCOMPARE(gui.view().selStart("编辑框1"), 27);

        // "取消" and the close box hide it; the next Ctrl+F shows the same window as left.
        const QWidget* window = find->window();
        // Cancel only hides the window: the same widget returns on Ctrl+F with its term and
        // direction kept, and after the close box the binding is still registered.
        QTest::mouseClick(part<QPushButton>(find, "按钮2"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowExposed(find->window()));
        QCOMPARE(find->window(), window);
        QCOMPARE(box->text(), q("风"));
        QVERIFY(part<QRadioButton>(find, "单选框1")->isChecked());
        find->window()->close();
        QVERIFY(!window->isVisible());
        QVERIFY(gui.app->findWindow != nullptr);
        QCOMPARE(gui.ui.bindingOf(*gui.app->findWindow), find);
    }

    void replaceWindowEditsTheEditorUndoablyAndCloses()
    {
        GuiApp gui;
        gui.start();
        startSession(gui);
        QPlainTextEdit* editor = editorOf(gui);
        commitText(editor, q("旧词 old 旧词"));
        editor->moveCursor(QTextCursor::Start);
        QApplication::clipboard()->setText(q("剪贴板里的字"));
        std::vector<GbText> seen;
        // Records the model text at each TextChanged, so the test sees how many changes a replace
        // makes and what each one left.
        gui.view().on("编辑框1", EventKind::TextChanged, [&](Event&) { seen.push_back(gui.view().text("编辑框1")); });

        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        FormBinding* replace = shownWindow(gui, gui.app->replaceWindow.get());
        QVERIFY(replace != nullptr);
        QCOMPARE(replace->window()->windowTitle(), q("替换"));
        auto* replaceButton = part<QPushButton>(replace, "按钮2");
        QVERIFY(!replaceButton->isEnabled());
        commitText(part<QLineEdit>(replace, "编辑框1"), q("旧词"));
        commitText(part<QLineEdit>(replace, "编辑框2"), q("新"));
        QVERIFY(replaceButton->isEnabled());

        // The first click selects, the second replaces.
        QTest::mouseClick(replaceButton, Qt::LeftButton);
        // The first click only selects the hit at widget position 4, just after the title line,
        // and fires no text change.
        QCOMPARE(selected(editor), q("旧词"));
        QCOMPARE(editor->textCursor().selectionStart(), 4);
        QVERIFY(seen.empty());
        QTest::mouseClick(replaceButton, Qt::LeftButton);
        QCOMPARE(editor->toPlainText(), q("第一章\n新 old 旧词"));
        // The replacement arrives as two changes, a deletion and then an insertion, and the check
        // on the clipboard after it shows the clipboard is left as it was.
        QCOMPARE(seen, (std::vector<GbText>{"第一章\r\n old 旧词"_gb, "第一章\r\n新 old 旧词"_gb}));
        // The caret ends just after "新", at position 5, with no selection.
        QCOMPARE(editor->textCursor().position(), 5);
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(QApplication::clipboard()->text(), q("剪贴板里的字"));

        // One undo step takes the whole replacement back, and the model follows.
        editor->undo();
        // Both changes of the replacement undo as one step, and the model returns to the CRLF
        // form.
        QCOMPARE(editor->toPlainText(), q("第一章\n旧词 old 旧词"));
        QCOMPARE(gui.view().text("编辑框1"), "第一章\r\n旧词 old 旧词"_gb);

        QTest::mouseClick(part<QPushButton>(replace, "按钮3"), Qt::LeftButton);
        // 按钮3 replaces every remaining occurrence.
        QCOMPARE(editor->toPlainText(), q("第一章\n新 old 新"));

        // The close box destroys the window; the next Ctrl+H builds a new one.
        QPointer<QWidget> window = replace->window();
        // Unlike the find window, closing this one clears the app's pointer; QPointer lets the
        // test check the widget even if it has been deleted.
        window->close();
        QVERIFY(gui.app->replaceWindow == nullptr);
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        replace = shownWindow(gui, gui.app->replaceWindow.get());
        QVERIFY(replace != nullptr);
        // The rebuilt window keeps the last search term but starts with an empty replacement.
        QCOMPARE(part<QLineEdit>(replace, "编辑框1")->text(), q("旧词"));
        QCOMPARE(part<QLineEdit>(replace, "编辑框2")->text(), QString());
        saveScreenshot(replace->window(), "replace-window");
    }

    // The window opens with the last term filled in and an empty replacement: a replace-all
    // then deletes every occurrence, and one Ctrl+Z must bring them all back.
    void replaceAllIsOneUndoableEditThatHonoursTheCaseBox()
    {
        GuiApp gui;
        gui.start();
        startSession(gui);
        QPlainTextEdit* editor = editorOf(gui);
        commitText(editor, q("Abc 旧词 abc 旧词 末尾"));
        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        FormBinding* replace = shownWindow(gui, gui.app->replaceWindow.get());
        QVERIFY(replace != nullptr);
        commitText(part<QLineEdit>(replace, "编辑框1"), q("旧词"));
        int changes = 0;
        gui.view().on("编辑框1", EventKind::TextChanged, [&](Event&) { ++changes; });

        QTest::mouseClick(part<QPushButton>(replace, "按钮3"), Qt::LeftButton);
        QCOMPARE(editor->toPlainText(), q("第一章\nAbc  abc  末尾"));
        // Both occurrences vanish in one TextChanged, and a single Ctrl+Z restores them.
        QCOMPARE(changes, 1);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), q("第一章\nAbc 旧词 abc 旧词 末尾"));
        QCOMPARE(gui.view().text("编辑框1"), "第一章\r\nAbc 旧词 abc 旧词 末尾"_gb);

        // Ticked without a find-next: only the lower-case one goes.
        QLineEdit* term = part<QLineEdit>(replace, "编辑框1");
        term->selectAll();
        commitText(term, q("abc"));
        commitText(part<QLineEdit>(replace, "编辑框2"), q("X"));
        // With the case box ticked, "Abc" no longer matches "abc", so only the lower-case word is
        // replaced.
        QTest::mouseClick(part<QCheckBox>(replace, "选择框1"), Qt::LeftButton);
        QVERIFY(part<QCheckBox>(replace, "选择框1")->isChecked());
        QTest::mouseClick(part<QPushButton>(replace, "按钮3"), Qt::LeftButton);
        QCOMPARE(editor->toPlainText(), q("第一章\nAbc 旧词 X 旧词 末尾"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), q("第一章\nAbc 旧词 abc 旧词 末尾"));
    }

    void selectionsAreCodePageBytesBothWays_data()
    {
        QTest::addColumn<int>("byteStart");
        QTest::addColumn<int>("byteLength");
        QTest::addColumn<int>("widgetStart");
        QTest::addColumn<int>("widgetEnd");
        // "ab中文\r\n第二行xyz\r\n末尾": a b 中 文 ⏎ 第 二 行 x y z ⏎ 末 尾
        QTest::newRow("start, ASCII") << 0 << 2 << 0 << 2;
        // "中" takes two bytes, so bytes 0 to 4 hold a, b and 中, which is 3 widget characters.
        QTest::newRow("start, mixed") << 0 << 4 << 0 << 3;
        QTest::newRow("caret at start") << 0 << 0 << 0 << 0;
        // Bytes 4 to 10 cover 文, the CRLF pair and 第; the pair is one widget character, so the
        // widget range is 3 to 6.
        QTest::newRow("across a line break") << 4 << 6 << 3 << 6;
        QTest::newRow("line break alone") << 6 << 2 << 4 << 5;
        QTest::newRow("second line, after Chinese") << 14 << 3 << 8 << 11;
        // Bytes 16 to 23 are "xyz", CRLF and "末尾": 3 + 2 + 4 = 9 bytes in the model, but the row's
        // length is 7, counted from byte 16 where "z" starts after "第二行x" and "y".
        QTest::newRow("across the last break to the end") << 16 << 7 << 10 << 14;
        QTest::newRow("end, Chinese") << 21 << 2 << 13 << 14;
        QTest::newRow("caret at end") << 23 << 0 << 14 << 14;
    }

    void selectionsAreCodePageBytesBothWays()
    {
        QFETCH(int, byteStart);
        QFETCH(int, byteLength);
        QFETCH(int, widgetStart);
        QFETCH(int, widgetEnd);
        GuiApp gui;
        gui.start();
        // The editor is enabled and filled straight through the view, without starting a session.
        gui.view().setEnabled("编辑框1", true);
        gui.view().setText("编辑框1", "ab中文\r\n第二行xyz\r\n末尾"_gb);
        QPlainTextEdit* editor = editorOf(gui);

        // A program selection in bytes must highlight exactly the matching widget characters.
        gui.view().setSelection("编辑框1", byteStart, byteLength);
        QCOMPARE(editor->textCursor().selectionStart(), widgetStart);
        QCOMPARE(editor->textCursor().selectionEnd(), widgetEnd);

        // The user selecting, forwards and backwards.
        for (const bool backwards : {false, true}) {
            // Resetting to a caret at the start makes each pass a fresh user selection.
            gui.view().setSelection("编辑框1", 0, 0);
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(backwards ? widgetEnd : widgetStart);
            // Selecting backwards puts the anchor at the end, yet the model must still report the
            // same start and length.
            cursor.setPosition(backwards ? widgetStart : widgetEnd, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            QCOMPARE(gui.view().selStart("编辑框1"), byteStart);
            QCOMPARE(gui.view().selLength("编辑框1"), byteLength);
        }
    }
};

PENLARK_GUI_TEST_MAIN(FindReplaceWindowTest)
#include "find_replace_window_test.moc"
