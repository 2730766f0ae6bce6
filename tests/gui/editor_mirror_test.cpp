// The model keeps the editor's text edit by edit instead of reading the whole text back at
// every keystroke. Whatever the user and the program do to the real widget, the model's
// text, its selection, the counts, the backup and the positions the program selects must be
// what reading everything afresh gives.
#include "gui_fixture.h"
#include "gui_main.h"
#include "platform/form_widgets.h"
#include "platform/qt_convert.h"
#include "stats/text_statistics.h"
#include "text/editor_index.h"
#include "text/editor_positions.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <random>

using namespace penlark;
using namespace penlark::test;

namespace {

constexpr const char* kEditor = "编辑框1";

GbText readBack(QPlainTextEdit* editor)
{
    const QString raw = editor->document()->toRawText();
    return textOfWidget(std::u16string_view(reinterpret_cast<const char16_t*>(raw.utf16()), static_cast<std::size_t>(raw.size())));
}

QString halfOf(std::size_t bytes)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.13g", static_cast<double>(bytes) / 2.0);
    return QString::fromLatin1(buffer);
}

// What the detailed count shows for the counts of the whole text.
QString detailedCountOf(const TextCounts& counts)
{
    return q("汉字数量：") + halfOf(counts.chineseBytes) + q("\r\n英文数量：") + QString::number(counts.letters) +
           q("\r\n符号数量：") + QString::number(counts.symbolBytes / 4) + q("\r\n数字数量：") +
           QString::number(counts.digits) + q("\r\n段落数：") + QString::number(counts.paragraphs) +
           q("\r\n您拥有了这个积分特权，达到10积分拥有完整的字数统计。");
}

QString randomWords(std::mt19937& random, int count)
{
    static const char* const words[] = {"春", "眠不觉晓", "，", "。", "a", "Spring ", "2015", " ", "\n", "写作",
                                        "😀", "ａ", "\t", "　", "€", "䶮", "\u00a0", "\u2028"};
    QString text;
    for (int i = 0; i < count; ++i) text += QString::fromUtf8(words[random() % std::size(words)]);
    return text;
}

// A document as the program writes it: mostly a writer's text, sometimes with bytes that do
// not come back from the widget as they were (lone line feeds, a stray lead byte, CR alone).
GbText randomDocument(std::mt19937& random)
{
    QString text = randomWords(random, static_cast<int>(random() % 120));
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    std::string bytes = fromQString(text).bytes();
    if (random() % 3 == 0 && !bytes.empty()) {
        static const char* const odd[] = {"\n", "\r", "\xD0\x0A", "\xD0", "\x81\x30", "\x80", "\xFF", "\xD0\x0D\x0A"};
        for (int k = 0; k < 3; ++k) bytes.insert(random() % bytes.size(), odd[random() % std::size(odd)]);
    }
    return GbText::fromBytes(bytes);
}

} // namespace

class EditorMirrorTest : public QObject {
    Q_OBJECT

private slots:
    void modelStaysTheWidgetsTextReadBackThroughRandomEdits()
    {
        GuiApp gui;
        gui.start();
        gui.state().pointsBalance = 10;
        MainView& view = gui.view();
        view.setChecked("自动保存", true);
        view.setText("章节名称", "长篇"_gb);
        view.userClick("开始书写按钮");
        auto* editor = gui.widgetAs<QPlainTextEdit>(kEditor);
        auto* status = dynamic_cast<StatusBarWidget*>(gui.widget("状态条1"));
        const std::filesystem::path backup = gui.programDir / "长篇.txt";
        editor->setFocus();
        std::mt19937 random(1207);

        int steps = 0;
        QString lastKinds;
        for (int sequence = 0; sequence < 40; ++sequence) {
            view.setText(kEditor, randomDocument(random));
            std::uint64_t written = view.textRevision(kEditor).number;  // the program's last write
            for (int op = 0; op < 50; ++op, ++steps) {
                const int length = editor->document()->characterCount() - 1;
                const auto anywhere = [&] { return static_cast<int>(random() % static_cast<unsigned>(length + 1)); };
                QTextCursor cursor = editor->textCursor();
                const std::pair<int, int> caretBefore{cursor.anchor(), cursor.position()};
                const std::uint64_t revisionBefore = view.textRevision(kEditor).number;
                bool programSelected = false;
                const unsigned kind = random() % 14;
                lastKinds = lastKinds.right(40) + QString::number(kind) + QLatin1Char(' ');
                switch (kind) {
                case 0:
                case 1:
                    cursor.setPosition(anywhere());
                    if (random() % 2 == 0) cursor.setPosition(anywhere(), QTextCursor::KeepAnchor);
                    editor->setTextCursor(cursor);
                    break;
                case 2: QTest::keyClick(editor, static_cast<char>('a' + random() % 26)); break;
                case 3: commitText(editor, randomWords(random, 1 + static_cast<int>(random() % 3))); break;
                case 4: {
                    // An input method replacing what it wrote before the caret.
                    QInputMethodEvent event;
                    event.setCommitString(randomWords(random, 1), -static_cast<int>(random() % 3),
                                          static_cast<int>(random() % 3));
                    QApplication::sendEvent(editor, &event);
                    break;
                }
                case 5: QTest::keyClick(editor, random() % 2 ? Qt::Key_Backspace : Qt::Key_Delete); break;
                case 6: QTest::keyClick(editor, Qt::Key_Return); break;
                case 7:
                    QApplication::clipboard()->setText(randomWords(random, static_cast<int>(random() % 400)) +
                                                       (random() % 3 == 0 ? QStringLiteral("\r\n\u2029") : QString()) +
                                                       (random() % 3 == 0 ? QString(QChar(0xD800)) : QString()));
                    editor->paste();
                    break;
                case 8: editor->undo(); break;
                case 9: editor->redo(); break;
                case 10: {
                    // The replace window: a found stretch of whole characters, or the whole
                    // text, becomes the new text.
                    const GbText& before = view.text(kEditor);
                    // (Bytes put right after a stray lead byte pair with it in the model while
                    // the widget shows them apart, whoever keeps the positions: replacements
                    // keep to text without such bytes here.)
                    if (!survivesTheWidget(before.bytes())) break;
                    const int from = anywhere();
                    const int start = bytePositionOfWidget(before, from);
                    const int end = bytePositionOfWidget(before, from + static_cast<int>(random() % 4));
                    if (random() % 5 == 0) {
                        view.selectAll(kEditor);  // a replace-all as one edit of the whole text
                    } else {
                        view.setSelection(kEditor, start, end - start);
                    }
                    view.replaceSelectedText(kEditor, fromQString(randomWords(random, static_cast<int>(random() % 40))));
                    programSelected = true;
                    break;
                }
                case 11: {
                    // A find selects bytes: the widget must highlight exactly those characters.
                    const int size = static_cast<int>(view.text(kEditor).size());
                    const int start = static_cast<int>(random() % static_cast<unsigned>(size + 1));
                    view.setSelection(kEditor, start, static_cast<int>(random() % 8));
                    programSelected = true;
                    break;
                }
                case 12:
                    editor->selectAll();
                    if (random() % 2) commitText(editor, randomWords(random, 2));
                    break;
                default: QTest::keyClick(editor, Qt::Key_Left, random() % 2 ? Qt::ShiftModifier : Qt::NoModifier); break;
                }

                QCoreApplication::processEvents();
                const GbText& model = view.text(kEditor);
                if (programSelected) written = view.textRevision(kEditor).number;
                if (view.textRevision(kEditor).number != written) {
                    // The user edited since: the model is the widget's text read back.
                    QVERIFY2(model == readBack(editor), qPrintable(QStringLiteral("after operations ") + lastKinds));
                }
                const QTextCursor now = editor->textCursor();
                const int first = std::min(now.anchor(), now.position());
                const int last = std::max(now.anchor(), now.position());
                if (programSelected) {
                    // (The walking functions agree with the widget's reading on every byte
                    // sequence; the core tests prove it.)
                    const int selStart = view.selStart(kEditor);
                    QCOMPARE(first, widgetPositionOfByte(model, selStart));
                    QCOMPARE(last, widgetPositionOfByte(model, selStart + view.selLength(kEditor)));
                } else if (caretBefore != std::pair<int, int>{now.anchor(), now.position()} ||
                           revisionBefore != view.textRevision(kEditor).number) {
                    // The user moved the caret or edited: the model's selection is the widget's.
                    QVERIFY2(view.selStart(kEditor) == bytePositionOfWidget(model, first),
                             qPrintable(QStringLiteral("after operations ") + lastKinds));
                    QCOMPARE(view.selStart(kEditor) + view.selLength(kEditor), bytePositionOfWidget(model, last));
                }
                const TextCounts counts = countText(model);
                QCOMPARE(status->panelText(0), q("当前字数：  ") + QString::number(counts.strippedBytes / 2));
                QCOMPARE(toQString(view.text("高级字数统计")), detailedCountOf(counts));
                QCOMPARE(readBytes(backup), model.bytes());
            }
        }
        QCOMPARE(steps, 2000);
    }

    void hiddenDetailedCountShowsTheLatestTextWhenItsPageOpens()
    {
        GuiApp gui;
        gui.start();
        gui.state().pointsBalance = 10;
        MainView& view = gui.view();
        view.setText("章节名称", "长篇"_gb);
        view.userClick("开始书写按钮");
        auto* editor = gui.widgetAs<QPlainTextEdit>(kEditor);
        editor->setFocus();
        commitText(editor, q("写作abc"));
        auto* detailed = gui.widgetAs<QPlainTextEdit>("高级字数统计");
        QVERIFY(!detailed->isVisible());
        view.userLeftButtonDown("设置按钮");  // opens the settings panel
        view.setSelectedIndex("高级选择夹1", 1);
        QTRY_VERIFY(detailed->isVisible());
        QCOMPARE(detailed->toPlainText(), toQString(view.text("高级字数统计")).replace(q("\r\n"), q("\n")));
        QVERIFY(detailed->toPlainText().contains(q("英文数量：3")));
    }
};

PENLARK_GUI_TEST_MAIN(EditorMirrorTest)
#include "editor_mirror_test.moc"
