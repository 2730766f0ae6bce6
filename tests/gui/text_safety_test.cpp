// What a writer types survives on the real window: the keystroke backup never destroys a
// file it did not write, a session is kept for recovery, and closing without saving loses
// nothing.
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_convert.h"
#include "recovery/recovery.h"
#include "writing/document_encoding.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace penlark;
using namespace penlark::test;

namespace {

void typeTitleAndStart(GuiApp& gui, const char* title)
{
    auto* box = gui.widgetAs<QLineEdit>("章节名称");
    box->setFocus();
    commitText(box, q(title));
    QTest::mouseClick(gui.widgetAs<QPushButton>("开始书写按钮"), Qt::LeftButton);
}

void typeInEditor(GuiApp& gui, const char* text)
{
    auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    commitText(editor, q(text));
}

std::vector<std::filesystem::path> filesNamedLike(const std::filesystem::path& folder, const std::string& part)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

} // namespace

class TextSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // A chapter saved beside the program yesterday, and a same-named document opened from
    // elsewhere: the first backup of the session keeps the old file's content aside.
    void backupKeepsAFileItDidNotWriteAside_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("session started on the same title") << false;
        QTest::newRow("same-named document from another folder") << true;
    }
    void backupKeepsAFileItDidNotWriteAside()
    {
        QFETCH(bool, dropped);
        GuiApp gui;
        gui.settings.writeValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, "自动保存"_gb, "真"_gb);
        const std::string chapter = "第1章\r\n昨天写完的整整一章。"_gb.bytes();
        const std::filesystem::path besideProgram = gui.programDir / "第1章.txt";
        writeBytes(besideProgram, chapter);
        gui.start();
        QVERIFY(gui.view().checked("自动保存"));

        TempDir elsewhere;
        if (dropped) {
            writeBytes(elsewhere / "第1章.txt", "第1章\r\n另一份"_gb.bytes());
            gui.view().userDropFiles({elsewhere / "第1章.txt"});
        } else {
            typeTitleAndStart(gui, "第1章");
        }
        const auto kept = filesNamedLike(gui.programDir.path(), "原有文件");
        QCOMPARE(kept.size(), std::size_t{1});
        QCOMPARE(readBytes(kept[0]), chapter);
        QCOMPARE(gui.ui.messages.size(), std::size_t{1});
        QVERIFY(gui.ui.messages[0].find(GbText::fromUtf8(kept[0].string())) != GbText::npos);

        // From then on the file is the session's own backup: rewritten, no further word.
        typeInEditor(gui, "新的一句");
        QVERIFY(readBytes(besideProgram) == gui.view().text("编辑框1").bytes());
        QCOMPARE(gui.ui.messages.size(), std::size_t{1});
        QCOMPARE(filesNamedLike(gui.programDir.path(), "原有文件").size(), std::size_t{1});
    }

    // Typing in the real editor is kept in the recovery file a moment later; the next start
    // offers it back and saving it writes exactly the typed text.
    void sessionIsKeptAndOfferedBackAtTheNextStart()
    {
        std::string kept;
        {
            GuiApp gui;
            gui.start();
            typeTitleAndStart(gui, "第五章");
            typeInEditor(gui, "他推开门，");
            QVERIFY(!std::filesystem::exists(recoveryFilePath(*gui.app)));
            QVERIFY(gui.recoveryTimer.fire());
            kept = readBytes(recoveryFilePath(*gui.app));
        }
        QVERIFY(!kept.empty());

        GuiApp next;
        writeBytes(recoveryFilePath(*next.app), kept);
        next.ui.answers.push_back(answer::Yes);
        next.start();
        QVERIFY(next.ui.messages[0].startsWith("上次的文本没有保存，要恢复吗？"_gb));
        auto* editor = next.widgetAs<QPlainTextEdit>("编辑框1");
        QCOMPARE(editor->toPlainText(), q("第五章\n他推开门，"));
        QVERIFY(editor->isEnabled());
        QCOMPARE(next.widgetAs<QLineEdit>("章节名称")->text(), q("第五章"));
        typeInEditor(next, "屋里没有人。");
        next.ui.dialogAnswers.push_back(next.programDir / "第五章.txt");
        QTest::mouseClick(next.widgetAs<QPushButton>("开始书写按钮"), Qt::LeftButton);
        QCOMPARE(readBytes(next.programDir / "第五章.txt"), "第五章\r\n他推开门，屋里没有人。"_gb.bytes());
        QVERIFY(!std::filesystem::exists(recoveryFilePath(*next.app)));
    }

    // The question comes once the window shows, centred over it, and says when the text was
    // kept and how long it is.
    void recoveryOfferIsCentredOverTheShownWindow()
    {
        GuiApp next;
        writeBytes(recoveryFilePath(*next.app), formatRecoveryRecord({"第六章"_gb, "第六章\r\n雨"_gb, {},
                                                                     DocumentEncoding::CodePage936, false, false}));
        next.ui.realMessageBoxes = true;
        bool windowShown = false;
        QPoint boxCentre;
        QString text;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            if (!text.isEmpty()) {  // the second box: where the text went
                box->button(QMessageBox::Ok)->click();
                return;
            }
            windowShown = next.binding->window()->isVisible();
            boxCentre = box->frameGeometry().center();
            text = box->text();
            box->button(QMessageBox::No)->click();
        });
        poll.start(20);
        next.start();
        poll.stop();
        QVERIFY(windowShown);
        const QPoint windowCentre = next.binding->window()->frameGeometry().center();
        QVERIFY2((boxCentre - windowCentre).manhattanLength() < 40,
                 qPrintable(QStringLiteral("box at %1,%2, window at %3,%4")
                                .arg(boxCentre.x()).arg(boxCentre.y()).arg(windowCentre.x()).arg(windowCentre.y())));
        QVERIFY(text.contains(q("共 4 字")));
        QVERIFY(text.contains(q("最后备份于 ")));
        QCOMPARE(filesNamedLike(next.programDir.path(), "未恢复的文本").size(), std::size_t{1});
    }

    // Closing the window during a text and cancelling the save still closes the program, but
    // the text comes back at the next start.
    void closingWithoutSavingKeepsTheText_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("new text, save dialog cancelled") << false;
        QTest::newRow("opened document, 取消 at the overwrite question") << true;
    }
    void closingWithoutSavingKeepsTheText()
    {
        QFETCH(bool, loaded);
        GuiApp gui;
        gui.start();
        if (loaded) {
            writeBytes(gui.programDir / "旧文.txt", "旧文"_gb.bytes());
            gui.view().userDropFiles({gui.programDir / "旧文.txt"});
            gui.ui.answers.push_back(answer::Cancel);
        } else {
            typeTitleAndStart(gui, "新文");
        }
        typeInEditor(gui, "刚写的一句");
        gui.binding->window()->close();
        QVERIFY(gui.binding->destroyed());
        const std::optional<RecoveryRecord> kept = parseRecoveryRecord(readBytes(recoveryFilePath(*gui.app)));
        QVERIFY(kept.has_value());
        QVERIFY(kept->text.endsWith("刚写的一句"_gb));
        if (loaded) QCOMPARE(readBytes(gui.programDir / "旧文.txt"), "旧文"_gb.bytes());
    }
};

PENLARK_GUI_TEST_MAIN(TextSafetyTest)
#include "text_safety_test.moc"
