// The real window under a real window manager (openbox, started by run-with-openbox.sh on a
// screen of its own): the frame it adds must fit on the screen too, and the focus goes where
// the window manager sends it. Run on 1366 x 768 and at scale 2 on 1920 x 1080.
#include "aids/find_window.h"
#include "gui_fixture.h"
#include "gui_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace penlark;
using namespace penlark::test;

namespace {

constexpr QSize kFormSize(1119, 838);

QString describe(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    return QStringLiteral("frame %1x%2 at %3,%4 (client %5x%6) on %7x%8")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(window->width())
        .arg(window->height())
        .arg(area.width())
        .arg(area.height());
}

// The screen's available area, with a pixel to spare at a scale where the window manager's
// odd device pixels round to a whole one.
QRect usableArea(const QWidget* window)
{
    const int slack = window->devicePixelRatio() > 1 ? 1 : 0;
    return window->screen()->availableGeometry().adjusted(-slack, -slack, slack, slack);
}

// Once the window manager has framed the window and the window has been fitted to that frame.
bool framedInside(const QWidget* window)
{
    return window->frameGeometry() != window->geometry() && usableArea(window).contains(window->frameGeometry());
}

// The status bar, with the count and the clock, is on the screen.
bool statusBarShows(GuiApp& gui)
{
    QWidget* status = gui.widget("状态条1");
    const QRect onScreen(status->mapToGlobal(QPoint(0, 0)), status->size());
    return status->isVisible() && usableArea(gui.binding->window()).contains(onScreen);
}

// A key pressed on the real keyboard: it goes wherever the window manager put the focus.
void pressKey(const char* key)
{
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}) != 0) {
        qFatal("xdotool could not press %s (scripts/install-deps.sh --tests installs it)", key);
    }
}

// For a failure's message: which window is modal, which is active, which widget has the focus.
QString whereTheFocusIs()
{
    auto name = [](const QObject* object) {
        if (object == nullptr) return QStringLiteral("none");
        const auto* widget = qobject_cast<const QWidget*>(object);
        return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
               (widget != nullptr ? widget->windowTitle() : QString());
    };
    return QStringLiteral("modal: %1; active: %2; focus: %3")
        .arg(name(QApplication::activeModalWidget()), name(QApplication::activeWindow()), name(QApplication::focusWidget()));
}

// The window that has the keyboard in the X server's own view.
WId keyboardWindow()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    xdotool.waitForFinished();
    return static_cast<WId>(xdotool.readAllStandardOutput().trimmed().toULongLong());
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunIsTheFormsSizeWhereItFits_elseTheLargestThatFitsCentred()
    {
        GuiApp gui;
        gui.start();
        QWidget* window = gui.binding->window();
        QTRY_VERIFY2_WITH_TIMEOUT(framedInside(window), qPrintable(describe(window)), 10000);
        QTest::qWait(300);  // nothing moves it out again
        QVERIFY2(framedInside(window), qPrintable(describe(window)));

        const QRect area = window->screen()->availableGeometry();
        const QSize margins = window->frameGeometry().size() - window->size();
        const QSize room = area.size() - margins;
        QCOMPARE(window->size(), kFormSize.boundedTo(room));
        if (kFormSize.boundedTo(room) != kFormSize) {
            const QPoint offset = window->frameGeometry().center() - area.center();
            QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1, qPrintable(describe(window)));
        }
        QTRY_COMPARE(gui.view().height("MainWindow"), window->height());
        QVERIFY2(statusBarShows(gui), qPrintable(describe(window)));
        saveScreenshot(window, qPrintable(QStringLiteral("first-run-%1x%2").arg(area.width()).arg(area.height())));
    }

    void restoredAfterMaximising_orFromBeyondTheScreen_fitsWithItsFrame()
    {
        // What a maximised window left behind.
        std::string saved;
        {
            GuiApp first;
            first.start();
            QWidget* window = first.binding->window();
            QTRY_VERIFY_WITH_TIMEOUT(framedInside(window), 10000);
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            QTRY_COMPARE(first.view().width("MainWindow"), window->width());
            window->close();
            saved = readBytes(first.programDir / "setting.ini");
        }
        QVERIFY(GbText::fromBytes(saved).toUtf8().find("最大化=真") != std::string::npos);

        const std::string beyond = GbText::fromUtf8("[文本设置]\r\n文本颜色=白色\r\n[软件设置]\r\n高度=3000\r\n宽度=4000\r\n"
                                                    "左边=900\r\n顶边=700\r\n")
                                       .bytes();
        for (const std::string& settings : {saved, beyond}) {
            GuiApp gui;
            writeBytes(gui.programDir / "setting.ini", settings);
            gui.start();
            QWidget* window = gui.binding->window();
            if (settings == saved) {
                QTRY_VERIFY(window->isMaximized());
                QVERIFY2(statusBarShows(gui), qPrintable(describe(window)));
                window->showNormal();
            }
            QTRY_VERIFY2_WITH_TIMEOUT(framedInside(window), qPrintable(describe(window)), 10000);
            QTest::qWait(300);
            QVERIFY2(framedInside(window), qPrintable(describe(window)));
            QVERIFY2(statusBarShows(gui), qPrintable(describe(window)));
        }
    }

    void enterAfterNotFoundSearchesAgain_andNeverReachesTheChapter()
    {
        GuiApp gui;
        gui.ui.realMessageBoxes = true;
        gui.start();
        QWidget* main = gui.binding->window();
        QTRY_VERIFY_WITH_TIMEOUT(framedInside(main), 10000);
        gui.view().userEditText("章节名称", "第一章"_gb);
        gui.view().userClick("开始书写按钮");
        auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
        editor->appendPlainText(q("雨下了一整夜。"));
        const GbText before = gui.view().text("编辑框1");

        // Every "找不到" box is answered with Enter on the real keyboard, as a writer would.
        QStringList answered;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->property("answered").toBool() || QApplication::activeWindow() != box) return;
            box->setProperty("answered", true);
            answered << box->windowTitle() + QLatin1Char('|') + box->text();
            pressKey("Return");
        });
        answerer.start(50);

        openFindWindow(*gui.app);
        QWidget* find = gui.ui.bindingOf(*gui.app->findWindow)->window();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), find, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(keyboardWindow(), find->winId(), 10000);
        auto* box = qobject_cast<QLineEdit*>(gui.ui.bindingOf(*gui.app->findWindow)->widget("编辑框1"));
        commitText(box, q("风"));

        for (int search = 1; search <= 2; ++search) {
            pressKey("Return");
            QTRY_VERIFY2_WITH_TIMEOUT(answered.size() == search, qPrintable(whereTheFocusIs()), 10000);
            QCOMPARE(answered.back(), q("记事本|找不到 “风”"));
            // Back in the find window, ready for the next Enter.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), find, 10000);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QTRY_COMPARE_WITH_TIMEOUT(keyboardWindow(), find->winId(), 10000);
        }
        QTest::qWait(200);
        QCOMPARE(gui.view().text("编辑框1"), before);
        QCOMPARE(gui.view().selStart("编辑框1"), static_cast<int>(before.size()));
    }
};

PENLARK_GUI_TEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
