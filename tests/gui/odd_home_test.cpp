// The first start in a home nothing can be written to: the real window, typed text readable.
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/user_folders.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>

using namespace penlark;
using namespace penlark::test;

namespace fs = std::filesystem;

class OddHomeTest : public QObject {
    Q_OBJECT

    TempDir scratch_;

private slots:
    void initTestCase()
    {
        // Root writes into a read-only folder, so the home is a file: nothing can be made
        // under it, which is what a read-only home (or XDG_CONFIG_HOME naming a file) gives.
        std::ofstream(scratch_ / "home") << "stands where the home folder would be";
        qputenv("HOME", QByteArray::fromStdString((scratch_ / "home").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((scratch_ / "home" / ".config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((scratch_ / "home" / ".local" / "share").string()));
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void firstStartShowsTypedTextReadably_andSaysOnceWhatCannotBeKept()
    {
        // As main.cpp decides it, for a program folder that cannot be written.
        const AppFolders folders = resolveAppFolders("/proc");
        QCOMPARE(folders.settings, scratch_ / "home" / ".config" / "penlark");
        QCOMPARE(folders.documents, fs::temp_directory_path());
        GuiApp gui(folders);
        gui.start();

        QCOMPARE(gui.ui.messages.size(), std::size_t{1});
        const QString told = QString::fromUtf8(gui.ui.messages[0].toUtf8());
        QVERIFY2(told.contains(q("设置")) && told.contains(q("写作记录")), qPrintable(told));

        auto* title = gui.widgetAs<QLineEdit>("章节名称");
        auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
        auto* caption = gui.widgetAs<QLabel>("章节名称提示");
        title->setFocus();
        commitText(title, q("第一章"));
        QTest::mouseClick(gui.widgetAs<QPushButton>("开始书写按钮"), Qt::LeftButton);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        commitText(editor, q("天色将晚，看得见这些字。"));
        QCOMPARE(editor->toPlainText(), q("第一章\n天色将晚，看得见这些字。"));

        // The first run's white, held though it could not be stored, on the black background.
        const QPalette palette = editor->palette();
        QCOMPARE(palette.color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(palette.color(QPalette::Text), QColor(Qt::white));
        QVERIFY(caption->palette().color(QPalette::WindowText) != gui.binding->window()->palette().color(QPalette::Window));
        saveScreenshot(gui.binding->window(), "odd-home");

        // Nothing was made where it could not be.
        QVERIFY(fs::is_regular_file(scratch_ / "home"));
        QCOMPARE(gui.ui.messages.size(), std::size_t{1});
    }
};

PENLARK_GUI_TEST_MAIN(OddHomeTest)
#include "odd_home_test.moc"
