// The window on the screen it is given: nothing of the toolbar, the status bar or any text is
// out of reach. Run on several screens (see CMakeLists.txt): the checks hold on each.
#include "gui_fixture.h"
#include "gui_main.h"
#include "view/layout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace penlark;
using namespace penlark::test;

namespace {

// Toolbar controls that each fit test requires to stay inside the window's client area.
constexpr const char* kToolbar[] = {"打开按钮", "章节名称提示", "章节名称", "开始书写按钮", "写日记", "录音按钮", "设置按钮"};

QString plain(QString text)
{
    // Drops CR so that a CRLF caption is measured with one line break, not two.
    text.remove(QLatin1Char('\r'));
    // "&N" marks a key; "&&" would be a real ampersand, which no form uses.
    return text.remove(QLatin1Char('&'));
}

// What of a control's own text would not show in its box, measured in the font the widget
// really has; empty when all of it shows.
QString clipping(const Control& control, QWidget* widget)
{
    // Measures in the widget's own font, which may differ from the application's.
    const QFontMetrics metrics(widget->font());
    const QRect room = widget->contentsRect();
    auto tooNarrow = [](int needed, int has) { return QStringLiteral("needs %1 px, has %2").arg(needed).arg(has); };

    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = qobject_cast<QLabel*>(widget);
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        // The rectangle is as wide as the room but 10000 px high, so wrapping may add lines and
        // only the real height counts. For example, a label 100 px wide whose single line needs
        // 130 px gives "needs 130 px, has 100".
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000), flags, plain(label->text()));
        if (needed.width() > room.width()) return tooNarrow(needed.width(), room.width());
        if (needed.height() > room.height()) return QStringLiteral("lines need %1 px high, has %2").arg(needed.height()).arg(room.height());
        return {};
    }
    case ControlKind::FlatButton:
    case ControlKind::PushButton: {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // A flat button breaks a caption that is too long for one line, as the form's buttons do.
        const int margin = control.kind == ControlKind::FlatButton ? 2 : 6;
        // The caption gets the button less margin on each side and 1 px top and bottom. For
        // example, an 80 px push button leaves 68 px.
        const QRect inside = widget->rect().adjusted(margin, 1, -margin, -1);
        // For a flat button, wrapping anywhere keeps the width within bounds, so the height check
        // is what catches a long caption.
        const int flags = control.kind == ControlKind::FlatButton ? Qt::TextWrapAnywhere : 0;
        const QRect needed = metrics.boundingRect(QRect(0, 0, inside.width(), 10000), flags, plain(button->text()));
        if (needed.width() > inside.width()) return tooNarrow(needed.width(), inside.width());
        if (needed.height() > inside.height()) return QStringLiteral("caption needs %1 px high, has %2").arg(needed.height()).arg(inside.height());
        return {};
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        // The size hint includes the box or circle beside the text, not just the caption.
        if (widget->sizeHint().width() > widget->width()) return tooNarrow(widget->sizeHint().width(), widget->width());
        if (metrics.height() > widget->height()) return QStringLiteral("too low");
        return {};
    case ControlKind::ComboBox: {
        auto* combo = qobject_cast<QComboBox*>(widget);
        int widest = 0;
        // The widest item decides; the style then adds the frame and arrow it draws around that
        // width.
        for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QSize needed =
            combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo);
        if (needed.width() > combo->width()) return tooNarrow(needed.width(), combo->width());
        return {};
    }
    case ControlKind::GroupBox: {
        const QString title = qobject_cast<QGroupBox*>(widget)->title();
        // An empty title is never checked. Otherwise 16 px is allowed beside the title's width.
        if (!title.isEmpty() && metrics.horizontalAdvance(title) + 16 > widget->width()) {
            return tooNarrow(metrics.horizontalAdvance(title) + 16, widget->width());
        }
        return {};
    }
    case ControlKind::EditBox: {
        auto* line = qobject_cast<QLineEdit*>(widget);
        if (line == nullptr) return {};  // multi-line boxes scroll
        // A frame takes 2 px on each side, and 4 px more is allowed for text margins. For example,
        // a framed box with 90 px of text needs 98 px.
        const int frame = line->hasFrame() ? 2 * 2 : 0;
        const int needed = metrics.horizontalAdvance(line->text()) + frame + 4;
        if (needed > line->width()) return tooNarrow(needed, line->width());
        if (metrics.height() + frame > line->height()) return QStringLiteral("text too high for the box");
        return {};
    }
    case ControlKind::TabControl: {
        auto* tabs = qobject_cast<QTabWidget*>(widget);
        // Only the tab bar's preferred width is compared; the pages are checked control by
        // control.
        if (tabs->tabBar()->sizeHint().width() > tabs->width()) return QStringLiteral("tabs wider than the control");
        return {};
    }
    // Other kinds have no caption to measure.
    default: return {};
    }
}

// Every shown control that shows a caption lies wholly inside what holds it, and its caption
// fits.
QStringList clippedControls(const View& view, FormBinding& binding)
{
    QStringList problems;
    for (const Control& control : view.controls()) {
        QWidget* widget = binding.widget(control.name);
        // Controls with no widget, the window itself and the status bar are skipped.
        if (widget == nullptr || control.kind == ControlKind::Window || control.kind == ControlKind::StatusBar) continue;
        // Hidden controls are skipped, so callers must show panels and pages before calling.
        if (!widget->isVisible()) continue;
        // Lists and multi-line boxes scroll their contents, so they are spared only the
        // containment check below; their caption check still runs.
        const bool scrolls = control.kind == ControlKind::ListView ||
                             (control.kind == ControlKind::EditBox && control.multiLine);
        const QString where = QString::fromStdString(view.windowName() + " / " + control.name) + QStringLiteral(": ");
        // geometry() is in the parent's coordinates, so it is compared with the parent's own
        // rectangle.
        if (!scrolls && !widget->parentWidget()->rect().contains(widget->geometry())) {
            problems << where + QStringLiteral("reaches outside what holds it");
        }
        if (const QString clipped = clipping(control, widget); !clipped.isEmpty()) problems << where + clipped;
    }
    return problems;
}

// window refers to the program's pointer and is read only after the click, so a window the click
// created is seen. Returns null when no window exists, or when the window is never exposed.
FormBinding* openTool(GuiApp& gui, const char* launcher, const std::unique_ptr<View>& window)
{
    gui.view().userClick(launcher);
    if (!window) return nullptr;
    FormBinding* binding = gui.ui.bindingOf(*window);
    if (binding != nullptr && !QTest::qWaitForWindowExposed(binding->window())) return nullptr;
    return binding;
}

// Inside the window's client area, not covered by anything but its own children.
bool reachable(QWidget* window, QWidget* widget)
{
    // Maps the widget's origin through any nesting into the window's coordinates.
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->rect().contains(inWindow) && widget->isVisible();
}

// A message box shows its title in a window manager's title bar, beside the window's icon
// and its buttons, and the whole of its text.
QStringList messageBoxProblems(const QMessageBox& box)
{
    QStringList problems;
    // Measured in bold, which is wider than the regular face.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // Room for the icon and buttons beside the title. For example, a title 60 px wide in bold
    // needs a box at least 180 px wide.
    constexpr int kTitleBarButtonsAndIcon = 120;
    const int titleNeeds = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsAndIcon;
    if (box.windowTitle().isEmpty()) problems << QStringLiteral("no title");
    if (box.width() < titleNeeds) problems << QStringLiteral("title needs %1 px, box has %2").arg(titleNeeds).arg(box.width());
    const QRect area = box.screen()->availableGeometry();
    if (box.width() > area.width()) problems << QStringLiteral("wider than the screen");
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        if (!box.rect().contains(QRect(label->mapTo(&box, QPoint(0, 0)), label->size()))) {
            problems << QStringLiteral("text reaches outside the box");
        }
        const QRect room = label->contentsRect();
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        // A very tall rectangle, so a wrapping label is judged by the height its lines really
        // take.
        const QRect needed = QFontMetrics(label->font()).boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text());
        if (needed.width() > room.width() || needed.height() > room.height()) {
            problems << QStringLiteral("text needs %1x%2, has %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height());
        }
    }
    return problems;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptionFitsItsBoxInEveryForm()
    {
        GuiApp gui;
        gui.start();
        // Everything the form hides at first is shown once: each page of the settings panel,
        // the WAV panel, the folder tool's lock panel.
        MainView& view = gui.view();
        // These panels start hidden; without showing them, clippedControls would skip their
        // controls.
        view.setVisible("wav播放器", true);
        view.setVisible("关于", true);
        // The sound's times at their longest.
        view.setVisible("录音时长", true);
        // The longest times these labels are given here, so their widths are checked at their
        // worst.
        view.setText("录音时长", "1:02:03"_gb);
        view.setText("wav进度", "59:59 / 59:59"_gb);
        QStringList problems;
        const int pages = gui.widgetAs<QTabWidget>("高级选择夹1")->count();
        QVERIFY(pages >= 8);  // the form's seven and the record's, and any added beside them
        for (int page = 0; page < pages; ++page) {
            // Selecting a page and processing events lets layout and visibility settle before
            // anything is measured.
            view.setSelectedIndex("高级选择夹1", page);
            QCoreApplication::processEvents();
            problems << clippedControls(view, *gui.binding);
        }
        // Each tool window is opened by its own launcher, then measured in its own binding.
        for (const auto& [launcher, window] :
             {std::pair{"添加时间1", &gui.app->findWindow}, std::pair{"添加时间2", &gui.app->replaceWindow},
              std::pair{"文件加密器按钮", &gui.app->cloakWindow}}) {
            FormBinding* binding = openTool(gui, launcher, *window);
            QVERIFY2(binding != nullptr, launcher);
            problems << clippedControls(**window, *binding);
        }
        saveScreenshot(gui.widget("wav播放器"), "wav-panel");
        saveScreenshot(gui.ui.bindingOf(*gui.app->findWindow)->window(), "find-window");
        saveScreenshot(gui.ui.bindingOf(*gui.app->replaceWindow)->window(), "replace-window");
        // The lock panel can be shown only now, after the folder tool's window exists.
        gui.app->cloakWindow->setVisible("分组框2", true);
        problems << clippedControls(*gui.app->cloakWindow, *gui.ui.bindingOf(*gui.app->cloakWindow));
        // Controls outside the tab control are measured once per page, so the same problem would
        // otherwise repeat.
        problems.removeDuplicates();
        // Every problem is printed before the single check fails.
        for (const QString& problem : problems) qWarning("%s", qPrintable(problem));
        QVERIFY2(problems.isEmpty(), "captions clipped, listed above");
    }

    void messageBoxesShowTheirTitleAndTheirWholeText()
    {
        GuiApp gui;
        gui.start();
        // Real services rather than the scripted answers, so genuine message boxes are laid out
        // and shown.
        QtUiServices real;
        real.setMainWindow(gui.binding->window(), &gui.view());
        const std::pair<const char*, const char*> boxes[] = {
            {"保存成功！", "Penlark"},
            {"文件已经保存", "Penlark"},
            {"找不到 “风”", "记事本"},
            {"文件夹已隐藏", "信息："},
            {"保存失败，文件没有写入：\r\n/home/writer/文档/一部很长的小说/第一百二十三章 在很远很远的地方等待春天的人.txt\r\n"
             "Permission denied",
             "Penlark"},
            {"上次的文本没有保存，要恢复吗？\r\n标题：第一章\r\n最后保存：2015年9月1日 21:07，共 12345 字\r\n"
             "选“是”恢复到编辑框；选“否”另存到文档文件夹；选“取消”下次再问。",
             "Penlark"},
        };
        for (const auto& [text, title] : boxes) {
            QStringList problems;
            bool inspected = false;
            // messageBox blocks in the box's own event loop; a zero timer runs inside it to
            // inspect and close the box. If QTRY_VERIFY gives up, the lambda returns early and
            // inspected stays false.
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Lets pending layout events run before the box is measured.
                QTest::qWait(50);
                problems = messageBoxProblems(*box);
                // Screenshots are named by the first four characters of the text.
                saveScreenshot(box, qPrintable(QStringLiteral("message-%1").arg(QString::fromUtf8(text).left(4))));
                inspected = true;
                // Clicking Ok ends the modal loop, so messageBox returns.
                box->button(QMessageBox::Ok)->click();
            });
            real.messageBox(GbText::fromUtf8(text), mb::Ok | mb::IconInformation, GbText::fromUtf8(title));
            // Fails when the timer never found a modal message box.
            QVERIFY2(inspected, text);
            QVERIFY2(problems.isEmpty(), qPrintable(QString::fromUtf8(text) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
        }
    }

    void fileDialogsOpenLargeEnoughForNamesSizesAndDates_withinTheScreen()
    {
        GuiApp gui;
        gui.start();
        QtUiServices real;
        real.setMainWindow(gui.binding->window(), &gui.view());
        FileDialogRequest request;
        request.initialDirectory = gui.programDir.path();
        request.filter = "文本文档（*.txt）|*.txt|"_gb;
        // Covers the open dialog first, then the save dialog.
        for (const bool save : {false, true}) {
            QSize size;
            QRect frame;
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr);
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                size = dialog->size();
                frame = dialog->frameGeometry();
                dialog->reject();
            });
            save ? real.saveFileDialog(request) : real.openFileDialog(request);
            // On a small screen it takes what the screen has, frame and all.
            const QSize room = gui.binding->window()->screen()->availableGeometry().size() - (frame.size() - size);
            const QRect area = gui.binding->window()->screen()->availableGeometry();
            QVERIFY2(size.width() >= std::min(800, room.width()) && size.height() >= std::min(500, room.height()),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
            // The frame, not only the client area, must lie within the available area.
            QVERIFY(area.contains(frame));
        }
    }

    void neverSmallerThanWhatKeepsTheToolbarAndStatusBarInReach()
    {
        GuiApp gui;
        gui.start();
        QWidget* window = gui.binding->window();
        // Asks for a size below the minimum; the window should refuse to shrink past it.
        window->resize(200, 150);
        // Waits until the view has been told the width the window really took.
        QTRY_COMPARE(gui.view().width("MainWindow"), window->width());
        QVERIFY(window->width() >= kMinimumWindowWidth);
        QVERIFY(window->height() >= kMinimumWindowHeight);
        for (const char* name : kToolbar) QVERIFY2(reachable(window, gui.widget(name)), name);
        QWidget* status = gui.widget("状态条1");
        QVERIFY(reachable(window, status));
        // The status bar's last row is the window's last row, so it sits flush at the bottom.
        QCOMPARE(status->geometry().bottom() + 1, window->height());
        // The settings panel, with its "确定", fits between the toolbar and the status bar.
        gui.view().userLeftButtonDown("设置按钮");
        QVERIFY(reachable(window, gui.widget("关于")));
        // The settings panel ends above the status bar's top edge.
        QVERIFY(gui.widget("关于")->geometry().bottom() < status->y());
        QVERIFY(reachable(window, gui.widget("保存设置")));
    }

    void firstStartFitsTheScreenItIsGiven()
    {
        GuiApp gui;
        gui.start();
        QWidget* window = gui.binding->window();
        // The available screen differs from run to run, so each check is relative to it.
        const QRect screen = window->screen()->availableGeometry();
        QTRY_VERIFY2(screen.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                               .arg(window->width())
                                                                               .arg(window->height())
                                                                               .arg(screen.width())
                                                                               .arg(screen.height())));
        QTRY_COMPARE(gui.view().width("MainWindow"), window->width());
        for (const char* name : kToolbar) QVERIFY2(reachable(window, gui.widget(name)), name);
        QWidget* status = gui.widget("状态条1");
        QVERIFY(reachable(window, status));
        QCOMPARE(status->geometry().bottom() + 1, window->height());
        gui.view().userLeftButtonDown("设置按钮");
        QVERIFY(reachable(window, gui.widget("保存设置")));
        saveScreenshot(window, qPrintable(QStringLiteral("fit-%1x%2").arg(screen.width()).arg(screen.height())));
    }

    void placeOffEveryScreenComesBackOnOne()
    {
        GuiApp gui;
        writeBytes(gui.programDir / "setting.ini",
                   GbText::fromUtf8("[软件设置]\r\n高度=5000\r\n宽度=9000\r\n左边=-30000\r\n顶边=40000\r\n").bytes());
        gui.start();
        QWidget* window = gui.binding->window();
        QTRY_VERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        for (const char* name : kToolbar) QVERIFY2(reachable(window, gui.widget(name)), name);
        // Where it came back is what the next start restores.
        const QPoint at = window->pos();
        // Closing writes the window's place into the settings file, which is read back below.
        window->close();
        QCOMPARE(gui.setting("软件设置", "左边"), textFromInt(at.x()));
        QCOMPARE(gui.setting("软件设置", "顶边"), textFromInt(at.y()));
    }

    void closedMaximisedComesBackMaximised()
    {
        GuiApp gui;
        writeBytes(gui.programDir / "setting.ini",
                   GbText::fromUtf8("[软件设置]\r\n高度=700\r\n宽度=900\r\n左边=10\r\n顶边=20\r\n最大化=真\r\n").bytes());
        gui.start();
        QWidget* window = gui.binding->window();
        QTRY_VERIFY(window->isMaximized());
        QCOMPARE(gui.view().window().windowState, WindowState::Maximised);
        window->close();
        QCOMPARE(gui.setting("软件设置", "最大化"), "真"_gb);
        // The normal position is kept even while maximised, so restoring from maximised has a
        // place to return to.
        QCOMPARE(gui.setting("软件设置", "左边"), "10"_gb);
    }

    void toolWindowsOpenCentredOverTheMainWindowReadyToType()
    {
        GuiApp gui;
        gui.start();
        // A previous search text, so each tool window opens with text already in its box.
        gui.state().lastSearchText = "风"_gb;
        QWidget* main = gui.binding->window();
        // Moves the main window by odd amounts, so a window centred by default placement alone
        // would not pass.
        main->move(main->x() + 37, main->y() + 23);
        const QPoint centre = main->frameGeometry().center();
        for (const auto& [launcher, window] :
             {std::pair{"添加时间1", &gui.app->findWindow}, std::pair{"添加时间2", &gui.app->replaceWindow},
              std::pair{"文件加密器按钮", &gui.app->cloakWindow}}) {
            FormBinding* binding = openTool(gui, launcher, *window);
            QVERIFY2(binding != nullptr, launcher);
            const QPoint offset = binding->window()->frameGeometry().center() - centre;
            // Up to 4 px of drift is allowed for frame sizes and rounding.
            QVERIFY2(offset.manhattanLength() <= 4, launcher);
        }

        // Ctrl+F on the open find window: its search box, the text selected, even after an edit.
        FormBinding* find = gui.ui.bindingOf(*gui.app->findWindow);
        auto* box = qobject_cast<QLineEdit*>(find->widget("编辑框1"));
        QCOMPARE(box->text(), q("风"));
        // Clicking the option moves focus off the box, and the selection is then cleared, so
        // Ctrl+F has both to restore.
        QTest::mouseClick(find->widget("选择框1"), Qt::LeftButton);
        box->deselect();
        QTest::keyClick(find->widget("选择框1"), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(find->window()->focusWidget(), box);
        QCOMPARE(box->selectedText(), q("风"));

        // Ctrl+H there brings the replace window, its search box selected; Escape closes it.
        QTest::keyClick(box, Qt::Key_H, Qt::ControlModifier);
        FormBinding* replace = gui.ui.bindingOf(*gui.app->replaceWindow);
        auto* replaceBox = qobject_cast<QLineEdit*>(replace->widget("编辑框1"));
        QCOMPARE(replace->window()->focusWidget(), replaceBox);
        QCOMPARE(replaceBox->selectedText(), q("风"));
        QTest::keyClick(replaceBox, Qt::Key_Escape);
        // Escape closes the replace window outright, and the program's pointer to it becomes null.
        QVERIFY(gui.app->replaceWindow == nullptr);

        // Escape on the find window hides it; the text typed and not searched is dropped.
        commitText(box, q("雨"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!find->window()->isVisible());
        QCOMPARE(box->text(), q("风"));
    }
};

PENLARK_GUI_TEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
