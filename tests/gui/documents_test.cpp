// Files dropped on the real window: the document shows as text in the editor widget, and
// saving over it writes it back in its own encoding.
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/qt_audio.h"
#include "platform/qt_convert.h"
#include "platform/qt_file_watcher.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace penlark;
using namespace penlark::test;

namespace {

// What a file manager delivers: file URLs, dropped in the middle of the window.
void dropFiles(QWidget* window, const std::vector<std::filesystem::path>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths) urls.push_back(QUrl::fromLocalFile(pathToQString(path)));
    data.setUrls(urls);
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT

private slots:
    void droppedUtf8DocumentShowsAsTextAndIsSavedBackAsUtf8()
    {
        GuiApp gui;
        gui.start();
        const std::filesystem::path path = gui.programDir / "第1章.草稿.txt";
        writeBytes(path, "第一行\n第二行 😀\n");

        dropFiles(gui.binding->window(), {path});
        auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
        QCOMPARE(gui.widgetAs<QLineEdit>("章节名称")->text(), q("第1章"));
        QCOMPARE(editor->toPlainText(), q("第一行\n第二行 😀\n"));
        QVERIFY(editor->isEnabled());
        QVERIFY(gui.ui.messages.empty());

        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        commitText(editor, q("第三行"));
        gui.ui.answers.push_back(answer::Yes);
        QTest::mouseClick(gui.widgetAs<QPushButton>("开始书写按钮"), Qt::LeftButton);
        QCOMPARE(readBytes(path), std::string("第一行\n第二行 😀\n第三行"));
        QVERIFY(gui.ui.messages.back() == "文件已经保存"_gb);
    }

    // A named pipe waits for a writer when opened: chosen in the open dialog, as a document or
    // as a WAV file, it is refused at once and the window goes on answering.
    void pipeChosenWithTheOpenButtonIsRefusedAndTheWindowStaysResponsive()
    {
        GuiApp gui;
        gui.start();
        QtAudio audio;
        gui.app->audio = &audio;
        const std::filesystem::path document = gui.programDir / "管道.txt";
        const std::filesystem::path sound = gui.programDir / "管道.wav";
        QCOMPARE(::mkfifo(document.c_str(), 0600), 0);
        QCOMPARE(::mkfifo(sound.c_str(), 0600), 0);

        // Should anything block, the run fails here instead of hanging until the time limit.
        std::promise<void> finished;
        std::thread watchdog([done = finished.get_future()]() mutable {
            if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
                std::fprintf(stderr, "blocked on a named pipe\n");
                std::abort();
            }
        });
        for (const auto& pipe : {document, sound}) {
            gui.ui.dialogAnswers.push_back(pipe);
            QTest::mouseClick(gui.widget("打开按钮"), Qt::LeftButton);
        }
        // The player refuses one by itself too, should the path turn into a pipe after the check.
        const bool playerRefused = !audio.openMedia(sound).ok();
        QTest::qWait(50);
        finished.set_value();
        watchdog.join();

        QCOMPARE(gui.ui.messages.size(), std::size_t{2});
        for (const GbText& message : gui.ui.messages) QVERIFY(message.find("不是一个普通文件"_gb) != GbText::npos);
        QVERIFY(playerRefused);
        auto* title = gui.widgetAs<QLineEdit>("章节名称");
        QVERIFY(title->isEnabled());
        title->setFocus();
        commitText(title, q("第一章"));
        QCOMPARE(title->text(), q("第一章"));
        QVERIFY(gui.state().documentPath.empty());
    }

    // A name that gives no title is refused, and must not become the target of the next
    // new text's save.
    void documentWithoutTitleIsRefusedAndNeverOverwritten()
    {
        for (const char* name : {".notes.txt", ".txt"}) {
            GuiApp gui;
            gui.start();
            const std::filesystem::path path = gui.programDir / name;
            writeBytes(path, "old notes");
            dropFiles(gui.binding->window(), {path});
            QCOMPARE(gui.ui.messages.size(), std::size_t{1});  // asks for a title
            auto* title = gui.widgetAs<QLineEdit>("章节名称");
            QVERIFY(title->isEnabled());

            title->setFocus();
            commitText(title, q("新章"));
            auto* start = gui.widgetAs<QPushButton>("开始书写按钮");
            QTest::mouseClick(start, Qt::LeftButton);
            auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
            QCOMPARE(editor->toPlainText(), q("新章\n"));
            editor->setFocus();
            editor->moveCursor(QTextCursor::End);
            commitText(editor, q("正文"));
            gui.ui.answers.push_back(answer::Yes);  // would overwrite, were it asked
            gui.ui.dialogAnswers.push_back(gui.programDir / "新章.txt");
            QTest::mouseClick(start, Qt::LeftButton);

            QCOMPARE(gui.ui.saveRequests.size(), std::size_t{1});
            QCOMPARE(readBytes(path), std::string("old notes"));
            QCOMPARE(readBytes(gui.programDir / "新章.txt"), "新章\r\n正文"_gb.bytes());
            QVERIFY(gui.ui.messages.back() == "保存成功！"_gb);
        }
    }

    void twoFilesDroppedTogetherAreRefused()
    {
        GuiApp gui;
        gui.start();
        writeBytes(gui.programDir / "a.txt", "a");
        writeBytes(gui.programDir / "b.txt", "b");
        dropFiles(gui.binding->window(), {gui.programDir / "a.txt", gui.programDir / "b.txt"});
        QCOMPARE(gui.ui.messages.size(), std::size_t{1});
        QVERIFY(gui.ui.messages[0] == "目前仅支持txt/plk文本和wav音频文件拖拽。"_gb);
        QVERIFY(gui.widgetAs<QLineEdit>("章节名称")->isEnabled());
    }

    // Another program changes the open document, by renaming a new version over it or by
    // rewriting it in place: the real watcher tells the writer while writing, and saving
    // keeps both versions, or overwrites with the other version set aside.
    void documentChangedOnDiskIsToldAndNeitherVersionIsLost()
    {
        struct Case {
            bool byRename;
            bool keepBoth;
        };
        for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
            QtFileWatcher watcher;
            GuiApp gui;
            gui.app->documentWatcher = &watcher;
            gui.start();
            const std::filesystem::path path = gui.programDir / "第一章.txt";
            const std::string theirs = GbText::fromUtf8("第一章\r\n同步来的版本").bytes();
            writeBytes(path, GbText::fromUtf8("第一章\r\n原来的").bytes());
            dropFiles(gui.binding->window(), {path});
            auto* editor = gui.widgetAs<QPlainTextEdit>("编辑框1");
            editor->setFocus();
            editor->moveCursor(QTextCursor::End);
            commitText(editor, q("我写的"));

            if (c.byRename) {
                writeBytes(gui.programDir / ".sync-part", theirs);
                std::filesystem::rename(gui.programDir / ".sync-part", path);
            } else {
                writeBytes(path, theirs);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!gui.ui.messages.empty(), 5000);
            QVERIFY(gui.ui.messages[0].startsWith("您正在编辑的文件刚被其他程序改动了"_gb));
            QCOMPARE(editor->toPlainText(), q("第一章\n原来的我写的"));

            gui.ui.answers.push_back(answer::Yes);  // the form's overwrite question
            gui.ui.answers.push_back(c.keepBoth ? answer::Yes : answer::No);
            QTest::mouseClick(gui.widgetAs<QPushButton>("开始书写按钮"), Qt::LeftButton);
            const std::string ours = GbText::fromUtf8("第一章\r\n原来的我写的").bytes();
            const std::filesystem::path copy = gui.programDir / "第一章 冲突副本 20150901-080503.txt";
            const std::filesystem::path aside = gui.programDir / "第一章 原有版本 20150901-080503.txt";
            QCOMPARE(readBytes(path), c.keepBoth ? theirs : ours);
            QCOMPARE(readBytes(c.keepBoth ? copy : aside), c.keepBoth ? ours : theirs);
            QVERIFY(!std::filesystem::exists(c.keepBoth ? aside : copy));
            QVERIFY(gui.widgetAs<QLineEdit>("章节名称")->isEnabled());
            QCOMPARE(gui.ui.messages.size(), std::size_t{4});
        }
    }
};

PENLARK_GUI_TEST_MAIN(DocumentsTest)
#include "documents_test.moc"
