/*
 * Tests the chapter panel through the real window: F8 shows and hides it beside the editor, a
 * click on a row opens that chapter, the list follows files made and removed in the book's folder,
 * Ctrl+S saves in place, and Ctrl+Shift+N saves and starts the next chapter. Each test builds a
 * BookGui, which hands the book a folder watcher before the program starts. Chapter files are
 * written into a temporary folder as code page 936 bytes with CR LF line breaks, as the program
 * reads them from disk.
 */
#include "book/book.h"
#include "book/chapter_list.h"
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/chapter_panel.h"
#include "platform/qt_folder_watcher.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <memory>

using namespace penlark;
using namespace penlark::test;

namespace {

// Turns a UTF-8 literal into the program's code page 936 bytes, so files and comparisons hold what
// the program writes.
std::string gbk(const char* text) { return GbText::fromUtf8(text).bytes(); }

// The program with its chapter list, the book's folder followed as in the program.
struct BookGui {
    TempDir bookDir;
    // Declared before gui, so it is destroyed after it: members go in reverse order, and gui's
    // book keeps a pointer to this watcher.
    QtFolderWatcher watcher;
    GuiApp gui;
    ChapterPanel* panel = nullptr;

    BookGui()
    {
        // Set before gui.start(), so the program starts with this watcher already in place.
        gui.app->book->watcher = &watcher;
        gui.start();
        panel = &gui.window->chapterPanel();
    }

    QPlainTextEdit* editor() const { return gui.widgetAs<QPlainTextEdit>("编辑框1"); }
    QWidget* window() const { return gui.binding->window(); }
    // Writes the file into the book's folder and returns its path, so a test can read it back or
    // remove it.
    std::filesystem::path chapter(const char* name, const char* text) const
    {
        const std::filesystem::path path = bookDir / std::filesystem::path(name);
        writeBytes(path, gbk(text));
        return path;
    }
    int rows() const { return panel->list()->topLevelItemCount(); }
    QString rowTitle(int row) const { return panel->list()->topLevelItem(row)->text(0); }
    void clickRow(int row) const
    {
        QTreeWidget* list = panel->list();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // row's centre, as a user's would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace

class ChapterPanelTest : public QObject {
    Q_OBJECT

private slots:
    void f8_showsThePanelBesideTheEditor_andHidesIt()
    {
        BookGui b;
        QWidget* editor = b.editor();
        const int fullWidth = editor->width();
        QVERIFY(!b.panel->isVisible());

        QTest::keyClick(b.window(), Qt::Key_F8);
        QVERIFY(b.panel->isVisible());
        // The editor gives up exactly the panel's width rather than being covered by the panel.
        QCOMPARE(editor->width(), fullWidth - kChapterPanelWidth);
        // Beside the editor, not over it.
        QVERIFY(!editor->geometry().intersects(b.panel->geometry()));
        // QRect::right() is left + width - 1, so a panel whose left edge is right() + 1 touches
        // the editor with no gap and no overlap.
        QCOMPARE(b.panel->geometry().left(), editor->geometry().right() + 1);
        QCOMPARE(b.panel->height(), editor->height());
        // The page takes the editor's colours; the goal stays a field that reads as one.
        const QPalette page = b.panel->palette();
        QCOMPARE(page.color(QPalette::Base), b.editor()->palette().color(QPalette::Base));
        const QPalette goal = b.panel->findChild<QSpinBox*>()->palette();
        QCOMPARE(goal.color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        QCOMPARE(goal.color(QPalette::Text), QApplication::palette().color(QPalette::Text));
        QVERIFY(goal.color(QPalette::Base) != page.color(QPalette::Base));
        // With no book yet, the hint to choose one is read whole at the panel's width.
        QLabel* heading = nullptr;
        for (QLabel* label : b.panel->findChildren<QLabel*>()) {
            if (label->text().startsWith(q("还没有书"))) heading = label;
        }
        QVERIFY(heading != nullptr);
        const auto fits = [heading] {
            const QRect room = heading->contentsRect();
            return room.contains(heading->fontMetrics().boundingRect(room, Qt::TextWordWrap, heading->text()));
        };
        // Retried while events run, since word wrapping can settle only after the panel has been
        // laid out.
        QTRY_VERIFY(fits());

        // From the editor while writing too, and a second time hides it.
        b.gui.view().userEditText("章节名称", GbText::fromUtf8("第一章"));
        b.gui.view().userClick("开始书写按钮");
        QTest::keyClick(editor, Qt::Key_F8);
        QVERIFY(!b.panel->isVisible());
        QCOMPARE(editor->width(), fullWidth);
    }

    void aClickOpensAChapter_andTheListFollowsTheFolder()
    {
        BookGui b;
        b.chapter("第2章.txt", "第2章\r\n后来");
        b.chapter("第1章.txt", "第1章\r\n起初");
        showBook(*b.gui.app, b.bookDir.path());
        QTest::keyClick(b.window(), Qt::Key_F8);
        QTRY_COMPARE(b.rows(), 2);
        // The file for chapter 1 was written second, yet it comes first: the rows follow the
        // names, not the order the files were made.
        QCOMPARE(b.rowTitle(0), q("第1章"));
        QCOMPARE(b.panel->list()->topLevelItem(0)->text(1), QStringLiteral("4"));

        b.clickRow(1);
        // The file's CR LF shows as a single line break in the widget.
        QTRY_COMPARE(b.editor()->toPlainText(), q("第2章\n后来"));
        QVERIFY(b.editor()->isEnabled());
        QCOMPARE(b.gui.view().text("章节名称"), GbText::fromUtf8("第2章"));
        QTRY_VERIFY(b.rowTitle(1).contains(q("第2章")) && b.panel->list()->topLevelItem(1)->font(0).bold());

        // Files made and removed outside show up.
        const std::filesystem::path third = b.chapter("第3章.txt", "第3章\r\n");
        QTRY_COMPARE(b.rows(), 3);
        std::filesystem::remove(b.bookDir / std::filesystem::path("第1章.txt"));
        QTRY_COMPARE(b.rows(), 2);
        // With chapter 1 removed, the two rows left are chapters 2 and 3, so chapter 3 moves up to
        // row 1.
        QCOMPARE(b.rowTitle(1), q("第3章"));
        (void)third;
    }

    void ctrlS_savesInPlace_keepingCaretSelectionAndUndo()
    {
        BookGui b;
        const std::filesystem::path path = b.chapter("第1章.txt", "第1章\r\n");
        b.gui.view().userDropFiles({path});
        QPlainTextEdit* editor = b.editor();
        QTRY_VERIFY(editor->isEnabled());
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        commitText(editor, q("夜雨"));
        // Two separate commits, so undo later removes only the second one.
        commitText(editor, q("敲窗"));
        QTextCursor cursor = editor->textCursor();
        // In "第1章\n夜雨敲窗" the positions run 第 0, 1 1, 章 2, line break 3, 夜 4, so 5 to 7 selects 雨敲.
        cursor.setPosition(5);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);

        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        // The saved file has CR LF again, although the widget shows a bare line break.
        QCOMPARE(readBytes(path), gbk("第1章\r\n夜雨敲窗"));
        QVERIFY(editor->isEnabled());
        QCOMPARE(editor->textCursor().anchor(), 5);
        QCOMPARE(editor->textCursor().position(), 7);
        QVERIFY(b.gui.ui.messages.empty());
        QVERIFY(b.gui.view().statusPart("状态条1", 2).text.toUtf8().find("已保存") != std::string::npos);

        // The typing is still there to undo.
        QVERIFY(editor->document()->isUndoAvailable());
        editor->undo();
        QCOMPARE(editor->toPlainText(), q("第1章\n夜雨"));
        // The program's copy of the text keeps CR LF where the widget has a bare line break.
        QCOMPARE(b.gui.view().text("编辑框1"), GbText::fromUtf8("第1章\r\n夜雨"));
    }

    void ctrlShiftN_savesAndStartsTheNextChapter()
    {
        BookGui b;
        const std::filesystem::path path = b.chapter("第十二章 龙吟.txt", "第十二章 龙吟\r\n");
        b.gui.view().userDropFiles({path});
        QPlainTextEdit* editor = b.editor();
        QTRY_VERIFY(editor->isEnabled());
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        commitText(editor, q("完"));

        QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(readBytes(path), gbk("第十二章 龙吟\r\n完"));
        // The new chapter's heading is the number after twelve in the same numerals; the old
        // title's name part is not carried over.
        QCOMPARE(editor->toPlainText(), q("第十三章\n"));
        QVERIFY(editor->isEnabled());
        QCOMPARE(b.gui.view().text("章节名称"), GbText::fromUtf8("第十三章"));
        QVERIFY(b.gui.ui.messages.empty());
    }
};

PENLARK_GUI_TEST_MAIN(ChapterPanelTest)
#include "chapter_panel_test.moc"
