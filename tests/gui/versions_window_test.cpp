/*
 * Drives the versions window end to end. A helper starts the program with a version history kept
 * in an SQLite store in its data folder. The test then saves over a chapter, opens the history
 * with Ctrl+Shift+H, and checks how the comparison marks text. It also restores the old version
 * and undoes the restore. The helper must hand the history to the program before starting it, and
 * take it back before its own members are freed.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_convert.h"
#include "platform/versions_view.h"
#include "versions/sqlite_version_store.h"
#include "versions/version_history.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace penlark;
using namespace penlark::test;

namespace {

// Members are built in the order declared, so gui exists before the constructor reads its folders
// and clock. They are destroyed in reverse, so history and store go before gui.
struct VersionsGui {
    GuiApp gui;
    std::unique_ptr<SqliteVersionStore> store;
    std::unique_ptr<VersionHistory> history;
    // Relies on gui being declared above, since this initialiser reads its program folder.
    std::filesystem::path document = gui.programDir / "第一章.txt";

    VersionsGui()
    {
        store = std::make_unique<SqliteVersionStore>(gui.app->folders.data / SqliteVersionStore::kFileName, gui.clock);
        history = std::make_unique<VersionHistory>(*store);
        gui.app->versions = history.get();
        gui.start();
    }
    // Clears the program's pointer before history is freed, while gui is still alive.
    ~VersionsGui() { gui.app->versions = nullptr; }
    QPlainTextEdit* editor() const { return gui.widgetAs<QPlainTextEdit>("编辑框1"); }
    QWidget* inWindow(const char* name) const
    {
        return gui.ui.bindingOf(*gui.app->versionsWindow)->widget(name);
    }
    void open()
    {
        // Queues the document as the answer to the next file dialog, so the click below opens it
        // without a real dialog.
        gui.ui.dialogAnswers.push_back(document);
        QTest::mouseClick(gui.widget("打开按钮"), Qt::LeftButton);
    }
};

} // namespace

class VersionsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A chapter saved over keeps its old text; 历史版本 shows it against the editor's, restores
    // it as one edit, and Ctrl+Z in the editor gives the writer's text back.
    void savedOver_thenRestored_thenUndone()
    {
        VersionsGui t;
        // Written as GB text with a CRLF line break; the editor shows it with a plain newline.
        writeBytes(t.document, GbText::fromUtf8("第一章\r\n天地玄黄，宇宙洪荒。").bytes());
        t.open();
        QTextCursor end(t.editor()->document());
        end.movePosition(QTextCursor::End);
        t.editor()->setTextCursor(end);
        commitText(t.editor(), q("日月盈昃。"));
        t.gui.ui.answers.push_back(answer::Yes);  // over the opened document
        QTest::mouseClick(t.gui.widget("开始书写按钮"), Qt::LeftButton);
        QCOMPARE(t.gui.view().text("章节名称"), GbText());

        t.open();
        const QString saved = q("第一章\n天地玄黄，宇宙洪荒。日月盈昃。");
        QCOMPARE(t.editor()->toPlainText(), saved);
        t.editor()->setFocus();
        // Ctrl+Shift+H opens the history window.
        QTest::keyClick(t.editor(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(t.gui.app->versionsWindow);
        QVERIFY(QTest::qWaitForWindowExposed(t.inWindow("版本列表")->window()));

        auto* list = qobject_cast<QListWidget*>(t.inWindow("版本列表"));
        QVERIFY(list != nullptr);
        // One version only: the text that was there before the save.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentRow(), 0);
        QTextEdit* comparison = t.gui.window->versionsView().comparisonWidget();
        QVERIFY(comparison != nullptr);
        QCOMPARE(comparison->toPlainText(), saved);
        // The added sentence is marked as added, the rest is plain.
        const QTextBlock second = comparison->document()->findBlockByNumber(1);
        QTextBlock::iterator fragments = second.begin();
        QCOMPARE(fragments.fragment().text(), q("天地玄黄，宇宙洪荒。"));
        ++fragments;
        QCOMPARE(fragments.fragment().text(), q("日月盈昃。"));
        // A background brush other than the default is what marks the fragment as added.
        QVERIFY(fragments.fragment().charFormat().background() != QBrush());
        saveScreenshot(t.inWindow("版本列表")->window(), "versions-window");

        QTest::mouseClick(qobject_cast<QPushButton*>(t.inWindow("恢复按钮")), Qt::LeftButton);
        QCOMPARE(t.editor()->toPlainText(), q("第一章\n天地玄黄，宇宙洪荒。"));
        // The view keeps GB text with CRLF, while the editor's plain text uses a newline.
        QCOMPARE(t.gui.view().text("编辑框1"), GbText::fromUtf8("第一章\r\n天地玄黄，宇宙洪荒。"));

        // One Ctrl+Z is enough because the restore went in as a single edit.
        QTest::keyClick(t.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(t.editor()->toPlainText(), saved);
        QCOMPARE(t.gui.view().text("编辑框1"), GbText::fromUtf8("第一章\r\n天地玄黄，宇宙洪荒。日月盈昃。"));

        // Choosing the row again compares with what the editor holds now.
        QCOMPARE(comparison->toPlainText(), q("第一章\n天地玄黄，宇宙洪荒。"));
        // Going to -1 and back makes the current row really change, so the comparison is built
        // again.
        list->setCurrentRow(-1);
        list->setCurrentRow(0);
        QCOMPARE(comparison->toPlainText(), saved);
    }
};

PENLARK_GUI_TEST_MAIN(VersionsWindowTest)
#include "versions_window_test.moc"
