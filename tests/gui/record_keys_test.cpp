#include "gui_fixture.h"
#include "gui_main.h"
#include "history/record_page.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "platform/focus_mode.h"
#include "platform/qt_convert.h"
#include "platform/record_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <random>

using namespace penlark;
using namespace penlark::test;

namespace {

// The program in its real window with the record and focus mode, no session yet.
struct Program {
    GuiApp gui;
    std::unique_ptr<SqliteDayStore> store;
    std::unique_ptr<WritingRecord> record;
    QtRecordView* recordView = nullptr;

    Program()
    {
        store = std::make_unique<SqliteDayStore>(gui.app->folders.data / SqliteDayStore::kFileName, gui.clock);
        record = std::make_unique<WritingRecord>(*store, gui.clock);
        gui.app->record = record.get();
        gui.start();
        recordView = &gui.window->recordView();
    }
    ~Program()
    {
        gui.window.reset();
        gui.app->record = nullptr;
    }
    QPlainTextEdit* editor() { return gui.widgetAs<QPlainTextEdit>("编辑框1"); }
    QLineEdit* title() { return gui.widgetAs<QLineEdit>("章节名称"); }
    QWidget* mainWindow() { return gui.binding->window(); }
    FocusMode* focus() { return recordView->focusMode(); }
    // Where the keys go now: the focus widget of the window on top, as a window system would.
    QWidget* keyTarget()
    {
        QWidget* window = focus()->isVisible() ? static_cast<QWidget*>(focus()) : mainWindow();
        return window->focusWidget() != nullptr ? window->focusWidget() : window;
    }
    // Whatever the mode, the text is the model's and lives in exactly one place.
    void checkWhole(const char* when)
    {
        const bool inFocus = focus()->active();
        QVERIFY2(focus()->isVisible() == inFocus, when);
        QVERIFY2((editor()->window() == focus()) == inFocus, when);
        QVERIFY2(editor()->isVisible(), when);
        QVERIFY2(editor()->toPlainText() == toQString(gui.view().text("编辑框1")).replace(q("\r\n"), q("\n")), when);
    }
};

} // namespace

class RecordKeysTest : public QObject {
    Q_OBJECT

private slots:
    void f9WorksFromAnywhereInTheMainWindow_sessionOrNot()
    {
        Program p;
        QWidget* panel = p.gui.widget("关于");
        QVERIFY(!p.editor()->isEnabled());
        QTest::keyClick(p.title(), Qt::Key_F9);
        QVERIFY(panel->isVisible());
        QCOMPARE(p.gui.widgetAs<QTabWidget>("高级选择夹1")->currentIndex(), kRecordPage);
        QTest::keyClick(p.gui.widget("每日目标"), Qt::Key_F9);  // a box on the page itself
        QVERIFY(!panel->isVisible());
        QTest::keyClick(p.mainWindow(), Qt::Key_F9);  // no widget with the focus
        QVERIFY(panel->isVisible());

        // From focus mode, the page comes with the main window.
        QTest::keyClick(p.mainWindow(), Qt::Key_F9);
        p.gui.view().userEditText("章节名称", GbText::fromUtf8("第一章"));
        p.gui.view().userClick("开始书写按钮");
        QTest::keyClick(p.editor(), Qt::Key_F11);
        QVERIFY(p.focus()->active());
        QTest::keyClick(p.editor(), Qt::Key_F9);
        QVERIFY(!p.focus()->active());
        QVERIFY(panel->isVisible());
        p.checkWhole("after F9 in focus mode");
    }

    void f11BeforeASession_takesTheTitle_andEnterStartsWritingThere()
    {
        Program p;
        QTest::keyClick(p.title(), Qt::Key_F11);
        QVERIFY(p.focus()->active());
        QCOMPARE(p.title()->window(), static_cast<QWidget*>(p.focus()));
        QVERIFY(p.title()->isVisible());
        QCOMPARE(p.focus()->focusWidget(), static_cast<QWidget*>(p.title()));
        QVERIFY(!p.title()->placeholderText().isEmpty());

        commitText(p.keyTarget(), q("第五章"));
        QCOMPARE(p.gui.view().text("章节名称"), GbText::fromUtf8("第五章"));
        QTest::keyClick(p.keyTarget(), Qt::Key_Return);
        QVERIFY(p.editor()->isEnabled());
        QTRY_COMPARE(p.title()->window(), p.mainWindow());  // home again once the session began
        QVERIFY(p.focus()->active());
        QCOMPARE(p.keyTarget(), static_cast<QWidget*>(p.editor()));
        p.editor()->moveCursor(QTextCursor::End);
        commitText(p.keyTarget(), q("山高月小"));
        QCOMPARE(p.gui.view().text("编辑框1"), GbText::fromUtf8("第五章\r\n山高月小"));

        QTest::keyClick(p.keyTarget(), Qt::Key_Escape);
        QVERIFY(!p.focus()->active());
        QCOMPARE(p.title()->window(), p.mainWindow());
        QVERIFY(p.title()->placeholderText().isEmpty());
        QCOMPARE(p.mainWindow()->focusWidget(), static_cast<QWidget*>(p.editor()));
        p.checkWhole("after Escape");

        // Leaving before a title was typed: the title box takes the keys in the main window.
        p.gui.view().userClick("放弃编辑");  // two questions, answered OK by default
        QVERIFY(!p.editor()->isEnabled());
        QTest::keyClick(p.title(), Qt::Key_F11);
        QCOMPARE(p.title()->window(), static_cast<QWidget*>(p.focus()));
        QTest::keyClick(p.keyTarget(), Qt::Key_F11);
        QVERIFY(!p.focus()->active());
        QCOMPARE(p.mainWindow()->focusWidget(), static_cast<QWidget*>(p.title()));
    }

    // Focus mode toggled over and over while the text changes by typing, by the program and
    // by keys that reach the main window because the window manager has not handed the focus
    // over (or would not): every keystroke lands in the text, Escape always brings it back.
    void togglingWhileTheTextChanges_losesNothing_andEscapeAlwaysReturns()
    {
        Program p;
        p.gui.view().userEditText("章节名称", GbText::fromUtf8("第六章"));
        p.gui.view().userClick("开始书写按钮");
        QString expected = q("第六章\n");
        std::mt19937 random(20);
        for (int step = 0; step < 120; ++step) {
            const std::string when = "step " + std::to_string(step);
            p.editor()->moveCursor(QTextCursor::End);
            switch (random() % 7) {
            case 0: QTest::keyClick(p.keyTarget(), Qt::Key_F11); break;
            case 1:  // in focus mode, the window manager kept the main window's focus
                QTest::keyClick(p.focus()->active() ? p.mainWindow() : p.keyTarget(), Qt::Key_X);
                expected += QLatin1Char('x');
                break;
            case 2:  // Escape where the writer is, or where the window system left the focus
                QTest::keyClick(random() % 2 == 0 ? p.keyTarget() : p.mainWindow(), Qt::Key_Escape);
                QVERIFY2(!p.focus()->active(), when.c_str());
                break;
            case 3:
                commitText(p.keyTarget(), q("春"));
                expected += q("春");
                break;
            case 4:  // a change by the program (a date stamp does the same)
                p.gui.view().setText("编辑框1", p.gui.view().text("编辑框1") + GbText::fromUtf8("秋"));
                expected += q("秋");
                break;
            case 5:  // the window is resized while the editor is away
                p.mainWindow()->resize(900 + static_cast<int>(random() % 200), 700);
                break;
            default:  // a message box of the main window was answered: the main window is active
                p.mainWindow()->activateWindow();
                // At once, not only by the retries that follow entering.
                if (p.focus()->active()) QTRY_VERIFY2_WITH_TIMEOUT(p.focus()->isActiveWindow(), when.c_str(), 200);
                break;
            }
            QCoreApplication::processEvents();
            p.checkWhole(when.c_str());
            QCOMPARE(p.editor()->toPlainText(), expected);
        }
        if (p.focus()->active()) QTest::keyClick(p.mainWindow(), Qt::Key_Escape);
        QVERIFY(!p.focus()->active());
        QCOMPARE(p.editor()->parentWidget()->window(), p.mainWindow());
        QCOMPARE(p.editor()->geometry().width(), p.gui.view().width("编辑框1"));
        p.checkWhole("at the end");
    }

    void todaysProgressShowsOnTheToolbarRowAndInFocusModesCorner()
    {
        Program p;
        auto* progress = p.gui.widgetAs<QLabel>("今日进度");
        QVERIFY(progress != nullptr);
        p.gui.view().timerFired("写作记录时钟");
        QVERIFY2(!progress->isVisible(), "no goal and nothing written: nothing to show");

        p.gui.view().setText("每日目标", GbText::fromUtf8("1000"));
        p.gui.view().userClick("记录设定按钮");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), q("今日 0 / 1000字"));
        p.gui.view().userEditText("章节名称", GbText::fromUtf8("第七章"));
        p.gui.view().userClick("开始书写按钮");
        p.editor()->moveCursor(QTextCursor::End);
        commitText(p.editor(), q("白日依山尽黄河入海流"));
        p.gui.view().timerFired("写作记录时钟");
        QCOMPARE(progress->text(), q("今日 10 / 1000字"));
        // Beside the settings picture, whole inside the window, in the title's colours.
        const QRect settings = p.gui.widget("设置按钮")->geometry();
        QVERIFY(progress->geometry().left() > settings.right());
        // and after the recording time's place, which it never covers.
        QVERIFY(progress->geometry().left() > p.gui.widget("录音时长")->geometry().right());
        QVERIFY(progress->geometry().right() < p.mainWindow()->width());
        QVERIFY(progress->fontMetrics().horizontalAdvance(progress->text()) <= progress->width());
        QCOMPARE(progress->palette().color(QPalette::WindowText),
                 p.gui.widget("章节名称提示")->palette().color(QPalette::WindowText));

        QTest::keyClick(p.editor(), Qt::Key_F11);
        QLabel* corner = p.focus()->findChildren<QLabel*>().at(0);
        QTRY_VERIFY(corner->text().endsWith(q("今日 10 / 1000字")));
        QTest::keyClick(p.editor(), Qt::Key_F11);

        // A window too narrow for it leaves it out rather than cut.
        p.mainWindow()->resize(700, 600);
        QTRY_COMPARE(p.gui.view().width("MainWindow"), 700);
        QVERIFY(!progress->isVisible());
        p.mainWindow()->resize(1119, 838);
        QTRY_VERIFY(progress->isVisible());
    }
};

PENLARK_GUI_TEST_MAIN(RecordKeysTest)
#include "record_keys_test.moc"
