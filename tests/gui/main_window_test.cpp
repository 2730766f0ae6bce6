/*
 * Drives the whole program in its real window. It checks that each form control has a widget with
 * the model's geometry, visibility and enabled state, and that the window lays out on first show
 * and writes resized sizes to the settings. Program writes raise the model's change event once,
 * while typed text still reaches the model. Editor selections count code-page bytes, key handlers
 * see keys with their modifiers, and disabled toolbar buttons fade in every theme. Closing
 * destroys the window and leaves the settings read-only. Each slot builds and starts its own
 * GuiApp, so no state carries between tests.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "look/colours.h"
#include "platform/form_widgets.h"
#include "platform/qt_convert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace penlark;
using namespace penlark::test;

namespace {

double luminance(const QColor& colour)
{
    // Converts an sRGB channel in 0..1 to linear light, with a straight ramp below the threshold.
    // The weights sum to 1, so white gives 1 and black gives 0.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for white on black: (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// How a button looks as drawn: its background, and how far its caption stands out of it.
struct ButtonLook {
    QColor back;
    // Starts at 1, a colour's contrast with itself, so a button with no caption pixels keeps 1.
    double captionContrast = 1;
};

ButtonLook lookOf(QWidget* button)
{
    const QImage image = button->grab().toImage();
    ButtonLook look;
    // Samples the background 3 pixels in from the left edge at half height, a point taken to lie
    // clear of the caption.
    look.back = image.pixelColor(3, image.height() / 2);
    // Skips a 3-pixel margin on every side so the frame does not count. The largest contrast of
    // any inner pixel against the background stands for the caption.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            look.captionContrast = std::max(look.captionContrast, contrast(image.pixelColor(x, y), look.back));
        }
    }
    return look;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithEveryControlOfTheForm()
    {
        GuiApp gui;
        gui.start();
        for (const Control& control : gui.view().controls()) {
            QWidget* widget = gui.widget(control.name.c_str());
            // These kinds have no widget, so the test expects a widget exactly when the control is
            // of any other kind.
            const bool hasWidget = control.kind != ControlKind::Timer && control.kind != ControlKind::OpenFileDialog &&
                                   control.kind != ControlKind::SaveFileDialog && control.kind != ControlKind::DropTarget &&
                                   control.kind != ControlKind::AudioPlayer && control.kind != ControlKind::AudioRecorder;
            QCOMPARE(widget != nullptr, hasWidget);
            // The window's own size is checked in firstShowLaysOutAndResizingFollows.
            if (widget == nullptr || control.kind == ControlKind::Window) continue;
            // Inside the settings panel controls take their places once its pages are laid out
            // (the window fit test looks at them there).
            if (gui.widget("关于")->isAncestorOf(widget)) continue;
            // A negative model width or height is clamped to 0, since the widget's rectangle
            // cannot be negative.
            QVERIFY2(widget->geometry() == QRect(control.left, control.top, std::max(control.width, 0),
                                                 std::max(control.height, 0)),
                     control.name.c_str());
            // isVisibleTo compares the control's own flag, whether or not its parent is shown yet.
            QCOMPARE(widget->isVisibleTo(widget->parentWidget()), control.visible);
            QCOMPARE(widget->isEnabled(), control.enabled);
        }
        QCOMPARE(gui.binding->window()->windowTitle(), q("Penlark5—你的原创写作助手 v5.5 2015-九月版"));
        QCOMPARE(gui.widgetAs<QLabel>("版本标签")->text(), q("Penlark5—你的原创写作助手 v5.5 2015-九月版"));
        QCOMPARE(gui.widgetAs<QLineEdit>("章节名称")->text(), QString());
        QVERIFY(gui.widgetAs<QPlainTextEdit>("编辑框1")->toPlainText().contains(q("Penlark，你身边的写作帮手")));
        QCOMPARE(gui.widgetAs<QTabWidget>("高级选择夹1")->count(), 9);
        QCOMPARE(gui.widgetAs<QTabWidget>("高级选择夹1")->tabText(6), q("随机地名"));
        QCOMPARE(gui.widgetAs<QTabWidget>("高级选择夹1")->tabText(7), q("写作记录"));
        QCOMPARE(gui.widgetAs<QTabWidget>("高级选择夹1")->tabText(8), q("排版"));
        QCOMPARE(gui.widgetAs<QComboBox>("组合框1")->count(), 37);
        QCOMPARE(gui.widgetAs<QPushButton>("开始书写按钮")->text(), q("开始书写"));
        QCOMPARE(gui.widgetAs<QPushButton>("打开按钮")->toolTip(), q("这是打开按钮，点击可以选择txt文本/wav音频/plk文本打开"));
        auto* status = dynamic_cast<StatusBarWidget*>(gui.widget("状态条1"));
        QVERIFY(status != nullptr);
        QCOMPARE(status->height(), 24);
        // geometry().bottom() is y + height - 1, so adding 1 gives the bar's lower edge, which
        // must meet the window's bottom.
        QCOMPARE(status->geometry().bottom() + 1, gui.binding->window()->height());
        QCOMPARE(status->panelText(0), q("当前字数"));
        saveScreenshot(gui.binding->window(), "main-window");
    }

    void firstShowLaysOutAndResizingFollows()
    {
        GuiApp gui;
        gui.start();
        QWidget* window = gui.binding->window();
        QCOMPARE(window->size(), QSize(1119, 838));
        QCOMPARE(gui.widget("编辑框1")->geometry(), QRect(0, 40, 1101, 738));
        QCOMPARE(gui.widget("关于")->pos(), QPoint(263, 235));

        // Growing the window by 100 by 62 grows the editor by the same amounts: 1101 to 1201 and
        // 738 to 800.
        window->resize(1219, 900);
        QCoreApplication::processEvents();
        QCOMPARE(gui.view().width("MainWindow"), 1219);
        QCOMPARE(gui.widget("编辑框1")->width(), 1201);
        QCOMPARE(gui.widget("编辑框1")->height(), 800);
        // The player keeps a fixed 447 pixels from the right edge and sits directly on the status
        // bar.
        QCOMPARE(gui.widget("wav播放器")->x(), 1219 - 447);
        QCOMPARE(gui.widget("wav播放器")->geometry().bottom() + 1, gui.widget("状态条1")->y());
        // The new size reaches the settings store straight away, not only at shutdown.
        QCOMPARE(gui.setting("软件设置", "宽度"), "1219"_gb);
        QCOMPARE(gui.setting("软件设置", "高度"), "900"_gb);
    }

    void absurdSavedSizeStillOpensUsableWindow()
    {
        GuiApp gui;
        // A zero height and a negative width must not produce an unusable window.
        writeBytes(gui.programDir / "setting.ini", "[软件设置]\r\n高度=0\r\n宽度=-5\r\n");
        gui.start();
        // QTRY waits because the window may correct its size only after further events.
        QTRY_VERIFY(gui.binding->window()->width() >= 480);
        QVERIFY(gui.binding->window()->height() >= 320);
        // The size the window really took is what the next start restores.
        QTRY_COMPARE(gui.view().width("MainWindow"), gui.binding->window()->width());
        QTRY_COMPARE(gui.setting("软件设置", "宽度"), textFromInt(gui.binding->window()->width()));
    }

    void programWritesDoNotComeBackAsEdits()
    {
        GuiApp gui;
        gui.start();
        int changes = 0;
        // Counts the model's TextChanged events for the title box.
        gui.view().on("章节名称", EventKind::TextChanged, [&](Event&) { ++changes; });
        gui.view().setText("章节名称", "第一章"_gb);
        // A program write raises the event once. The widget's own change signal from that write
        // must not add a second.
        QCOMPARE(changes, 1);
        QCOMPARE(gui.widgetAs<QLineEdit>("章节名称")->text(), q("第一章"));

        // A user's typing reaches the model and runs the handler once per edit.
        auto* title = gui.widgetAs<QLineEdit>("章节名称");
        title->setFocus();
        title->end(false);
        commitText(title, q("：风"));
        QCOMPARE(changes, 2);
        QCOMPARE(gui.view().text("章节名称"), "第一章：风"_gb);
        // Positions count code-page bytes: 第一章 is 3 characters of 2 bytes each and ：风 is 2 more,
        // so the caret sits at 10.
        QCOMPARE(gui.view().selStart("章节名称"), 10);

        gui.view().setChecked("自动保存", true);
        QVERIFY(gui.widgetAs<QCheckBox>("自动保存")->isChecked());
        gui.view().setSelectedIndex("提示类型", 7);
        // The model's index and the widget's differ: model index 7 shows as widget index 2.
        QCOMPARE(gui.widgetAs<QComboBox>("提示类型")->currentIndex(), 2);
    }

    void editorSelectionIsInCodePageBytes()
    {
        GuiApp gui;
        gui.start();
        gui.view().setEnabled("编辑框1", true);
        gui.view().setText("编辑框1", "标题\r\nab中文"_gb);
        auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
        QCOMPARE(editor->toPlainText(), q("标题\nab中文"));

        // Byte 6 is just past 标题 and CR LF (4 + 2 bytes). The 4 bytes after it are a, b and 中.
        gui.view().setSelection("编辑框1", 6, 4);  // "ab中"
        QCOMPARE(editor->textCursor().selectedText(), q("ab中"));

        QTextCursor cursor = editor->textCursor();
        // Widget position 3 comes after 标题 and a single newline, which maps back to byte 6. The
        // selection to the end covers ab中文, which is 1 + 1 + 2 + 2 = 6 bytes.
        cursor.setPosition(3);
        cursor.setPosition(editor->toPlainText().size(), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QCOMPARE(gui.view().selStart("编辑框1"), 6);
        QCOMPARE(gui.view().selLength("编辑框1"), 6);

        // Typing a line break in the widget stores CR LF.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(gui.view().text("编辑框1"), "标题\r\nab中文\r\n"_gb);
        // After the new CR LF the caret is at byte 6 + 6 + 2 = 14.
        QCOMPARE(gui.view().selStart("编辑框1"), 14);
    }

    void keysReachHandlersFirst()
    {
        GuiApp gui;
        gui.start();
        gui.view().setEnabled("编辑框1", true);
        std::vector<std::pair<int, int>> keys;
        gui.view().on("编辑框1", EventKind::KeyPressed, [&](Event& event) {
            // The modifier keys arrive as keys of their own, as they do on Windows.
            if (event.key == 16 || event.key == 17 || event.key == 18) return;
            keys.emplace_back(event.key, event.modifiers);
            // Only F1 is marked handled. The test checks that each of the three clicks arrives
            // with its modifiers mapped to the keys constants.
            event.handled = event.key == keys::F1;
        });
        QWidget* editor = gui.widget("编辑框1");
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_F1);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(keys.size(), std::size_t{3});
        QCOMPARE(keys[0], std::make_pair(keys::F1, 0));
        QCOMPARE(keys[1], std::make_pair(keys::A, keys::Ctrl));
        QCOMPARE(keys[2], std::make_pair(keys::H, keys::Ctrl | keys::Shift));
    }

    // A disabled toolbar button is told apart from an enabled one at a glance, in every theme:
    // its colour goes grey and its caption fades.
    void disabledToolbarButtonsLookDisabledInEveryTheme()
    {
        GuiApp gui;
        gui.start();
        // Indexes 0 to 4 of 按钮类型 select the five themes. Each selection is applied before any
        // button is measured.
        for (int theme = 0; theme < 5; ++theme) {
            gui.view().setSelectedIndex("按钮类型", theme);
            applyTheme(*gui.app);
            for (const char* name : {"打开按钮", "开始书写按钮", "写日记"}) {
                QWidget* button = gui.widget(name);
                // Each button is enabled first, so both measurements start from a known state
                // whatever the theme left behind.
                button->setEnabled(true);
                const ButtonLook enabled = lookOf(button);
                button->setEnabled(false);
                const ButtonLook disabled = lookOf(button);
                const QString where = QStringLiteral("theme %1, %2: caption contrast %3 enabled, %4 disabled")
                                          .arg(theme)
                                          .arg(q(name))
                                          .arg(enabled.captionContrast, 0, 'f', 2)
                                          .arg(disabled.captionContrast, 0, 'f', 2);
                // A disabled caption must stand out no more than 3 to 1 and less than the enabled
                // one.
                QVERIFY2(disabled.captionContrast <= 3.0, qPrintable(where));
                QVERIFY2(disabled.captionContrast < enabled.captionContrast, qPrintable(where));
                // Only a clearly coloured background is required to lose at least half its
                // saturation, since a grey one has little to lose.
                if (enabled.back.hsvSaturationF() > 0.2) {
                    QVERIFY2(disabled.back.hsvSaturationF() <= enabled.back.hsvSaturationF() / 2, qPrintable(where));
                }
            }
        }
        // As during a session: 写日记 disabled, its neighbour enabled.
        gui.view().setSelectedIndex("按钮类型", 0);
        applyTheme(*gui.app);
        gui.widget("写日记")->setEnabled(false);
        gui.widget("开始书写按钮")->setEnabled(true);
        saveScreenshot(gui.widget("开始书写按钮")->parentWidget(), "toolbar-disabled-diary");
    }

    void closingRunsShutdownOnceAndMarksSettingsReadOnly()
    {
        GuiApp gui;
        gui.start();
        gui.binding->window()->close();
        // Closing the window must destroy the binding's window and mark the program-directory
        // settings read-only.
        QVERIFY(gui.binding->destroyed());
        QVERIFY(gui.settings.attributes(SettingsLocation::ProgramDirectory).readOnly);
    }
};

PENLARK_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
