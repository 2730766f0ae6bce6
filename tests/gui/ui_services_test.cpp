/*
 * Tests QtUiServices, through which the program shows message boxes, file dialogs, progress and a
 * tray icon, along with its filter conversion and icon drawing. Modal dialogs block the call that
 * opens them, so a test arms a QTimer::singleShot first. The timer fires inside the dialog's event
 * loop, reads what the dialog shows, and presses a button or closes it. The call then returns and
 * its result is compared. Some tests attach the services to a started main window; others use a
 * bare instance.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_convert.h"
#include "platform/user_folders.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace penlark;
using namespace penlark::test;

namespace {

// Presses a button of the next message box once it is open.
void answerNextBox(QMessageBox::StandardButton button, QString* seenTitle = nullptr, QString* seenText = nullptr,
                   QMessageBox::Icon* seenIcon = nullptr, QList<QMessageBox::StandardButton>* seenButtons = nullptr)
{
    // The lambda copies the pointers; the caller's variables stay alive because messageBox blocks
    // until the box is answered.
    QTimer::singleShot(50, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no message box is modal when the timer fires, nothing is recorded or pressed.
        if (box == nullptr) return;
        if (seenTitle != nullptr) *seenTitle = box->windowTitle();
        if (seenText != nullptr) *seenText = box->text();
        if (seenIcon != nullptr) *seenIcon = box->icon();
        if (seenButtons != nullptr) {
            // Each button is recorded as its standard code, so the test can check how many buttons
            // there are.
            for (QAbstractButton* each : box->buttons()) seenButtons->append(box->standardButton(each));
        }
        box->button(button)->click();
    });
}

} // namespace

class UiServicesTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxShowsExactButtonsAndReturnsTheirCodes_data()
    {
        // flags holds the program's mb codes, press the Qt button to click, expected the program's
        // answer code that button must map back to, and buttonCount how many buttons the box must
        // show.
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("buttonCount");
        QTest::newRow("ok") << mb::Ok << int(QMessageBox::Ok) << answer::Ok << 1;
        QTest::newRow("ok-cancel, cancel") << mb::OkCancel << int(QMessageBox::Cancel) << answer::Cancel << 2;
        QTest::newRow("yes-no-cancel, yes") << mb::YesNoCancel << int(QMessageBox::Yes) << answer::Yes << 3;
        QTest::newRow("yes-no-cancel, no") << mb::YesNoCancel << int(QMessageBox::No) << answer::No << 3;
        // Adding an icon flag to the button flags must not change the button set.
        QTest::newRow("yes-no, no") << (mb::YesNo | mb::IconQuestion) << int(QMessageBox::No) << answer::No << 2;
    }

    void messageBoxShowsExactButtonsAndReturnsTheirCodes()
    {
        QFETCH(int, flags);
        QFETCH(int, press);
        QFETCH(int, expected);
        QFETCH(int, buttonCount);
        QtUiServices ui;
        QString title;
        QString text;
        QList<QMessageBox::StandardButton> buttons;
        answerNextBox(QMessageBox::StandardButton(press), &title, &text, nullptr, &buttons);
        // The call blocks until the timer presses the button, and it returns the program's code,
        // not Qt's.
        QCOMPARE(ui.messageBox("保存成功！"_gb, flags, "Penlark"_gb), expected);
        QCOMPARE(title, q("Penlark"));
        QCOMPARE(text, q("保存成功！"));
        QCOMPARE(buttons.size(), buttonCount);
    }

    void messageBoxWithoutTitleUsesTheDefaultTitleAndIcon()
    {
        QtUiServices ui;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerNextBox(QMessageBox::Ok, &title, nullptr, &icon);
        // With an empty title, the box falls back to "信息：" and, because of IconInformation, shows
        // the information icon.
        ui.messageBox("完成"_gb, mb::Ok | mb::IconInformation, {});
        QCOMPARE(title, q("信息："));
        QCOMPARE(icon, QMessageBox::Information);
    }

    void dialogFiltersBecomeQtFilters()
    {
        // Each "description（pattern）|pattern|" entry, separated by \r\n, becomes Qt's "description
        // (pattern)". The full-width bracketed pattern is dropped and the pattern after the bar is
        // appended in ASCII brackets.
        const QStringList filters = qtFilters(
            "——下拉选择文件种类——|*.txt|\r\n文本文档（*.txt）|*.txt|\r\nPenlark文档（*.plk）|*.plk|\r\n音乐文件（*.wav）|*.wav|"_gb);
        QCOMPARE(filters, QStringList({q("——下拉选择文件种类—— (*.txt)"), q("文本文档 (*.txt)"),
                                       q("Penlark文档 (*.plk)"), q("音乐文件 (*.wav)")}));
        QCOMPARE(qtFilters("Penlark录音（*.wav）|*.wav|"_gb), QStringList({q("Penlark录音 (*.wav)")}));
        // Only a bracketed pattern goes; other brackets in a description stay.
        QCOMPARE(qtFilters("文档(草稿)|*.txt;*.plk|"_gb), QStringList({q("文档(草稿) (*.txt *.plk)")}));
        // A description that already ends in its ASCII pattern is not given the pattern twice.
        QCOMPARE(qtFilters("Text (*.txt)|*.txt|"_gb), QStringList({q("Text (*.txt)")}));
    }

    // Qt's own dialogs and buttons read in Chinese once its translations are loaded: the
    // overwrite question names 是/否/取消 and its buttons say so.
    void qtTranslationsGiveChineseButtonsAndDialogs()
    {
        QVERIFY2(loadQtChineseTranslations(*QCoreApplication::instance()), "qtbase_zh_CN.qm is not installed");
        QtUiServices ui;
        QStringList texts;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            // Ampersands that mark keyboard accelerators are removed before the texts are
            // compared.
            for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                texts << box->button(button)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(ui.messageBox("是否覆盖？是/否/取消"_gb, mb::YesNoCancel | mb::IconQuestion, "Penlark"_gb), answer::Cancel);
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts[0].startsWith(q("是")), qPrintable(texts[0]));
        QVERIFY2(texts[1].startsWith(q("否")), qPrintable(texts[1]));
        QVERIFY2(texts[2].startsWith(q("取消")), qPrintable(texts[2]));

        // The file dialog's own words: no English label or button is left.
        QStringList labels;
        // The file dialog gets its own timer; rejecting the dialog makes saveFileDialog return no
        // path.
        QTimer::singleShot(100, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            for (auto* label : dialog->findChildren<QLabel*>()) labels << label->text();
            for (auto* button : dialog->findChildren<QPushButton*>()) labels << button->text();
            dialog->reject();
        });
        TempDir folder;
        FileDialogRequest request;
        request.initialDirectory = folder.path();
        request.filter = "文本文档（*.txt）|*.txt|"_gb;
        QVERIFY(!ui.saveFileDialog(request).has_value());
        QVERIFY(!labels.isEmpty());
        // Any of these untranslated Qt strings among the labels fails the test, and the failure
        // prints every label collected.
        for (const QString& text : {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("&Save"),
                                    QStringLiteral("Cancel"), QStringLiteral("Files of type:")})
            QVERIFY2(!labels.contains(text), qPrintable(labels.join(QLatin1Char('|'))));
        QVERIFY2(labels.contains(q("取消")), qPrintable(labels.join(QLatin1Char('|'))));
    }

    void saveDialogProposesNameInFolderAndAddsDefaultExtension()
    {
        TempDir folder;
        QtUiServices ui;
        // Accepting without typing keeps the proposed name as it stands.
        QTimer::singleShot(100, [] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr) static_cast<QDialog*>(dialog)->accept();
        });
        FileDialogRequest request;
        request.initialDirectory = folder.path();
        request.proposedName = "第一章";
        request.filter = "文本文档（*.txt）|*.txt|\r\nPenlark文档（*.plk）|*.plk|"_gb;
        request.defaultExtension = "txt"_gb;
        const auto chosen = ui.saveFileDialog(request);
        QVERIFY(chosen.has_value());
        // The proposed name "第一章" gains the default extension txt inside the starting folder.
        QCOMPARE(pathToQString(*chosen), pathToQString(folder / "第一章.txt"));
    }

    void timersKeepFiringWhileAMessageBoxIsOpen()
    {
        GuiApp gui;
        gui.start();
        int ticks = 0;
        gui.view().on("时钟2", EventKind::Timer, [&](Event&) { ++ticks; });
        // The timer ticks every 20 ms while the box stays open for about 300 ms, so at least 3
        // ticks show that it runs under the box's modal loop.
        gui.view().setInterval("时钟2", 20);
        QtUiServices real;
        // Attached to the started window and its view, instead of being used bare.
        real.setMainWindow(gui.binding->window(), &gui.view());
        QTimer::singleShot(300, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        real.messageBox("请稍候"_gb, mb::Ok, "Penlark"_gb);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    void progressShowsOnlyForATaskThatOutlastsAMomentAndEndsWithIt()
    {
        GuiApp gui;
        gui.start();
        QtUiServices real;
        real.setMainWindow(gui.binding->window(), &gui.view());
        // Counts the visible top-level progress dialogs.
        auto bars = [] {
            int shown = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) shown += qobject_cast<QProgressDialog*>(w) && w->isVisible();
            return shown;
        };
        // At 1 of 10, just after the task starts, no dialog appears yet.
        real.showProgress("正在导出……"_gb, 1, 10);
        QCOMPARE(bars(), 0);
        // After half a second the task has outlasted the moment, so the next update shows one
        // dialog.
        QTest::qWait(500);
        real.showProgress("正在导出……"_gb, 5, 10);
        QCOMPARE(bars(), 1);
        // Reaching the maximum closes the dialog; QTRY allows the close to finish in a later event
        // pass.
        real.showProgress("正在导出……"_gb, 10, 10);
        QTRY_COMPARE(bars(), 0);
    }

    void withoutNotificationAreaTheProgramRunsWithoutIcon()
    {
        QtUiServices ui;
        ui.setTrayIcon(Picture::ProgramIcon, "Penlark—你的原创写作助手"_gb);
        // The icon exists exactly when the system reports a notification area.
        QCOMPARE(ui.trayIcon() != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
        // Picture::None removes the icon again.
        ui.setTrayIcon(Picture::None, {});
    }

    void iconsAreDrawn()
    {
        for (Picture picture : {Picture::Microphone, Picture::MicrophoneRecording, Picture::Tools, Picture::Wrench,
                                Picture::ProgramIcon, Picture::Padlock, Picture::Folder}) {
            const QImage image = pixmapOf(picture, QSize(64, 64)).toImage();
            QVERIFY(!image.isNull());
            // A grey square with a white glyph: both colours appear.
            bool grey = false;
            bool white = false;
            // Every other pixel in each direction is sampled; grey must be exactly 0x80 in all
            // three channels, and white must be above 0xF0 in all three.
            for (int y = 0; y < image.height(); y += 2) {
                for (int x = 0; x < image.width(); x += 2) {
                    const QColor c = image.pixelColor(x, y);
                    grey = grey || (c.red() == 0x80 && c.green() == 0x80 && c.blue() == 0x80);
                    white = white || (c.red() > 0xF0 && c.green() > 0xF0 && c.blue() > 0xF0);
                }
            }
            QVERIFY(grey);
            // The folder picture is exempt from the white check.
            QVERIFY(white || picture == Picture::Folder);
        }
    }
};

PENLARK_GUI_TEST_MAIN(UiServicesTest)
#include "ui_services_test.moc"
