/*
 * Drives the real main window to check the record page and focus mode. Each test builds a
 * RecordGui, which opens a SQLite day store in the app's data folder, can seed it with a fixed
 * year, wraps it in a WritingRecord that the app points at, and then starts the window. The tests
 * type through the editor "编辑框1", press F9 or F11, and compare widgets, chart summaries, rendered
 * pixels and text layouts with expected values. One test compares the whole page with a stored
 * reference picture, and another uses two bare editors with no app at all.
 */
#include "gui_fixture.h"
#include "gui_main.h"
#include "history/record_page.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "platform/focus_mode.h"
#include "platform/qt_convert.h"
#include "platform/record_view.h"
#include "platform/spaced_text_layout.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>

using namespace penlark;
using namespace penlark::test;

namespace {

// What the page must look like, over the seeded year at the test's fixed date (the picture in
// docs/ is the real program's, made by scripts/screenshots.sh).
QString referencePicture() { return QStringLiteral(PENLARK_SOURCE_DIR "/tests/gui/record-page-reference.png"); }

// Compares two pictures the way a person would: in blocks of 4 × 4 pixels, so that a font's
// different smoothing passes while a missing chart, a shifted row or wrong colours do not.
double differingShare(const QImage& actual, const QImage& expected)
{
    // A size mismatch counts as the whole picture differing, so a resized page fails outright
    // instead of being compared in part.
    if (actual.size() != expected.size()) return 1.0;
    // Converting both pictures to RGB32 lets pixel() read comparable colours whatever format the
    // grab or the loaded file came in.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    constexpr int kBlock = 4;
    int blocks = 0;
    int differing = 0;
    // Only whole 4 × 4 blocks are compared. For a width of 10, blocks start at x = 0 and 4, and
    // columns 8 and 9 are never read.
    for (int y = 0; y + kBlock <= a.height(); y += kBlock) {
        for (int x = 0; x + kBlock <= a.width(); x += kBlock) {
            // sum[0] totals the actual picture's red, green and blue over the block, and sum[1]
            // does the same for the expected picture.
            int sum[2][3] = {};
            for (int dy = 0; dy < kBlock; ++dy) {
                for (int dx = 0; dx < kBlock; ++dx) {
                    const QRgb pa = a.pixel(x + dx, y + dy);
                    const QRgb pb = b.pixel(x + dx, y + dy);
                    sum[0][0] += qRed(pa), sum[0][1] += qGreen(pa), sum[0][2] += qBlue(pa);
                    sum[1][0] += qRed(pb), sum[1][1] += qGreen(pb), sum[1][2] += qBlue(pb);
                }
            }
            int worst = 0;
            // Dividing a channel's summed difference by the block's 16 pixels gives its average
            // difference. If every red value differs by 50, the sums differ by 800 and worst
            // becomes 50.
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
            ++blocks;
            // A block differs only when some channel's average moves by more than 40, so small
            // per-pixel smoothing differences that average out stay under it.
            if (worst > 40) ++differing;
        }
    }
    // The result is the fraction of compared blocks that differ. A picture too small for one block
    // yields 1.0, so it can never pass.
    return blocks == 0 ? 1.0 : static_cast<double>(differing) / blocks;
}

// A year of writing, the same every run: most days written, a goal of 1000 all year.
void seedYear(DayStore& store, DayNumber today)
{
    // The goal starts on the first seeded day, so every seeded day falls under it.
    store.setGoal({today - 380, 1000});
    std::vector<DayRow> rows;
    // A fixed seed with a linear congruential step gives the same rolls on every run, and the
    // reference picture depends on that.
    std::uint32_t state = 7;
    for (int back = 1; back <= 380; ++back) {
        state = state * 1103515245u + 12345u;
        // The bits above 16 are used because the low bits of such a generator repeat quickly; roll
        // is always 0 to 99.
        const int roll = static_cast<int>((state >> 16) % 100);
        // Rolls below 28 leave the day unwritten, so about 72 days in every 100 get a row.
        if (roll < 28) continue;
        // The first value grows with the square of the roll: a roll of 28 gives 40 + 784 / 4 =
        // 236, and a roll of 99 gives 40 + 9801 / 4 = 2490 with integer division. The second value
        // runs from 2280 to 6540.
        rows.push_back({today - back, {40 + roll * roll / 4, 600 + roll * 60, 1, 1}});
    }
    store.add(rows, {});
}

// Owns a started GUI together with the store and record behind its record page. Declaration order
// matters: gui is destroyed last, and store outlives record, which is built over *store.
struct RecordGui {
    GuiApp gui;
    std::unique_ptr<SqliteDayStore> store;
    std::unique_ptr<WritingRecord> record;
    QtRecordView* recordView = nullptr;

    explicit RecordGui(bool seeded)
    {
        // The store file lives in the app's data folder and shares the fixture's clock, so its
        // days line up with the record's idea of today.
        store = std::make_unique<SqliteDayStore>(gui.app->folders.data / SqliteDayStore::kFileName, gui.clock);
        // Seeding happens before the WritingRecord is constructed over the store.
        if (seeded) seedYear(*store, dayNumberOf(gui.clock.now()));
        record = std::make_unique<WritingRecord>(*store, gui.clock);
        // The app is given the record before gui.start(), so the window built at start can reach
        // it.
        gui.app->record = record.get();
        gui.start();
        // This pointer is valid only while gui.window lives, and the destructor resets that
        // window.
        recordView = &gui.window->recordView();
    }
    ~RecordGui()
    {
        // The window is torn down first, while record and store still exist. The app's pointer is
        // then cleared, so nothing points at the record once the members are destroyed.
        gui.window.reset();
        gui.app->record = nullptr;
    }
    QPlainTextEdit* editor() { return gui.widgetAs<QPlainTextEdit>("编辑框1"); }
    // Starts a writing session as a user would: it types the chapter title into "章节名称" and clicks
    // "开始书写按钮".
    void startSession(const char* title)
    {
        gui.view().userEditText("章节名称", GbText::fromUtf8(title));
        gui.view().userClick("开始书写按钮");
    }
};

} // namespace

class RecordViewTest : public QObject {
    Q_OBJECT

private slots:
    // Uses a seeded year plus a session today. It checks the page's widgets, then its pixels
    // against the reference picture, then that F9 closes the page again.
    void f9ShowsTheRecordPageAsItShouldLook()
    {
        RecordGui r(true);
        r.gui.settings.writeValue(SettingsLocation::ProgramDirectory, "写作记录"_gb, "每日目标"_gb, "1000"_gb);
        r.record->settingsLoaded = false;  // read again at the next use
        r.startSession("第一章");
        // The ten characters committed here (four, a comma, four, a full stop) become the today
        // count of 10 checked below.
        commitText(r.editor(), q("天地玄黄，宇宙洪荒。"));
        QTest::keyClick(r.editor(), Qt::Key_F9);

        QWidget* panel = r.gui.widget("关于");
        QVERIFY(panel->isVisible());
        QCOMPARE(r.gui.widgetAs<QTabWidget>("高级选择夹1")->currentIndex(), kRecordPage);
        QVERIFY(r.recordView->chart()->isVisible());
        QCOMPARE(r.recordView->chart()->summary().goal, 1000);
        QCOMPARE(r.recordView->chart()->summary().todayCharacters, 10);
        QVERIFY(r.gui.widgetAs<QLabel>("记录合计")->text().contains(q("万字")));
        QVERIFY(r.gui.widgetAs<QLabel>("记录连续")->text().startsWith(q("今日 10字（目标 1000字）　当前连续 ")));

        // Pending events are processed so that the page finishes layout and painting before it is
        // grabbed.
        QCoreApplication::processEvents();
        const QImage shot = panel->grab().toImage();
        saveScreenshot(panel, "record-page");
        // When PENLARK_UPDATE_PICTURES is set, the grab overwrites the reference before it is
        // loaded, so on that run the picture is compared with itself.
        if (qEnvironmentVariableIsSet("PENLARK_UPDATE_PICTURES")) shot.save(referencePicture());
        const QImage expected(referencePicture());
        QVERIFY2(!expected.isNull(), "tests/gui/record-page-reference.png is missing");
        const double share = differingShare(shot, expected);
        // Fails when 4% or more of the 4 × 4 blocks differ, and reports the share to one decimal.
        QVERIFY2(share < 0.04, qPrintable(QStringLiteral("%1% of the page differs").arg(share * 100, 0, 'f', 1)));

        // F9 again closes the page.
        QTest::keyClick(r.editor(), Qt::Key_F9);
        QVERIFY(!panel->isVisible());
    }

    // Painted at scale 2: today's outline on its cell, the current month named even when it
    // began this week, and an empty chart with no top to its axis.
    void chartDetailsAtScaleTwo()
    {
        RecordGui r(false);
        // A parentless chart sized by hand, so its pixels do not depend on any layout.
        auto chart = std::make_unique<RecordChart>(*r.gui.app, nullptr);  // the page's size, no layout
        chart->resize(572, 200);
        const QColor outline(0xE0, 0x60, 0x20);
        // Renders at a device pixel ratio of 2 into an image twice the chart's size. The ratio is
        // then reset to 1, so the coordinates used below address device pixels.
        auto paint = [&](DayNumber today, const DayMap& days) {
            chart->setSummary(summarize(days, today, {}));
            QImage image(chart->size() * 2, QImage::Format_RGB32);
            image.setDevicePixelRatio(2);
            chart->render(&image);
            image.setDevicePixelRatio(1);
            return image;
        };
        // Returns true if any pixel in the area, edges included, is not pure white.
        auto inkIn = [](const QImage& image, const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (image.pixelColor(x, y) != Qt::white) return true;
                }
            }
            return false;
        };

        // Tuesday 1 September 2015: September began in the last column.
        const DayNumber today = dayNumberOf(2015, 9, 1);
        // Two bars: one for today and one for 40 days back.
        const QImage image = paint(today, {{today, {500, 0, 1, 0}}, {today - 40, {900, 0, 1, 0}}});
        QRect box;
        // Every pixel of the outline colour in the top 92 logical rows (184 device rows) is merged
        // into one bounding box.
        for (int y = 0; y < 92 * 2; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == outline) box |= QRect(x, y, 1, 1);
            }
        }
        QCOMPARE(box.size(), QSize(18, 18));  // the 9-pixel cell, twice
        // Even left and top edges mean the outline starts on a whole logical pixel, not half of
        // one.
        QCOMPARE(box.left() % 2, 0);
        QCOMPARE(box.top() % 2, 0);
        // All 18 pixels along each of the four edges must carry the outline colour, so the outline
        // is unbroken.
        for (int i = 0; i < 18; ++i) {
            for (const QPoint at : {QPoint(box.left() + i, box.top()), QPoint(box.left() + i, box.bottom()),
                                    QPoint(box.left(), box.top() + i), QPoint(box.right(), box.top() + i)}) {
                QCOMPARE(image.pixelColor(at), outline);
            }
        }
        // The centre is not outline-coloured, so only the border is drawn over the cell.
        QVERIFY(image.pixelColor(box.center()) != outline);
        // The strip runs from 4 device pixels left of the outline box to the right edge and covers
        // the top 24 device rows.
        QVERIFY2(inkIn(image, QRect(box.left() - 4, 0, image.width() - box.left() + 4, 24)), "no name over this month");
        // The scale area is 36 × 12 logical pixels at logical y 98, doubled here into device
        // pixels.
        QVERIFY2(inkIn(image, QRect(0, (96 + 2) * 2, 36 * 2, 12 * 2)), "a chart with bars has its scale");

        // Nothing in the last thirty days and no goal: the axis has no top label.
        const QImage empty = paint(today, {{today - 40, {900, 0, 1, 0}}});
        // Same area as above. The only day lies 40 days back, outside the last thirty, and no goal
        // is set, so the area must stay white.
        QVERIFY2(!inkIn(empty, QRect(0, (96 + 2) * 2, 36 * 2, 12 * 2)), "an empty chart labels its top");
    }

    void focusModeLeavesTextCaretAndSelectionAsTheyWere()
    {
        RecordGui r(false);
        r.startSession("第二章");
        QPlainTextEdit* editor = r.editor();
        QString text;
        // 200 numbered lines make the document long enough that positions 1234 to 1300 fall well
        // inside it.
        for (int line = 0; line < 200; ++line) text += q("第") + QString::number(line) + q("行，春眠不觉晓，处处闻啼鸟。\n");
        commitText(editor, text);
        QTextCursor cursor = editor->textCursor();
        // The anchor and the position are set separately, so both the selection's extent and its
        // direction are checked on return.
        cursor.setPosition(1234);
        cursor.setPosition(1300, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QCoreApplication::processEvents();
        const QString before = editor->toPlainText();
        const GbText modelBefore = r.gui.view().text("编辑框1");
        // The parent, the geometry and the editor's place among its siblings relative to the panel
        // "关于" are saved, so the return trip can be compared with them.
        QWidget* home = editor->parentWidget();
        const QRect homeGeometry = editor->geometry();
        const int panelIndex = home->children().indexOf(r.gui.widget("关于"));
        const int editorIndex = home->children().indexOf(editor);

        QTest::keyClick(editor, Qt::Key_F11);
        FocusMode* focus = r.recordView->focusMode();
        QVERIFY(focus->active());
        // While focus mode is active, the editor is reparented into the FocusMode widget, which
        // becomes its top-level window.
        QCOMPARE(editor->window(), static_cast<QWidget*>(focus));
        QCOMPARE(focus->geometry(), r.gui.binding->window()->screen()->geometry());
        // The editor is centred within one pixel and is narrower than the screen, so margins
        // surround it.
        QVERIFY(std::abs(editor->geometry().center().x() - focus->width() / 2) <= 1);
        QVERIFY(editor->width() < focus->width());
        QCOMPARE(editor->textCursor().anchor(), 1234);
        QCOMPARE(editor->textCursor().position(), 1300);
        QCOMPARE(editor->toPlainText(), before);
        // The editor's background matches the focus window's, so the margins and the text area
        // read as one surface.
        QCOMPARE(editor->palette().color(QPalette::Base), focus->palette().color(QPalette::Window));
        const QList<QLabel*> corner = focus->findChildren<QLabel*>();
        QCOMPARE(corner.size(), 1);
        // The single corner label starts with the text of the status bar's first part.
        QVERIFY(corner[0]->text().startsWith(toQString(r.gui.view().statusPart("状态条1", 0).text)));

        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!focus->active());
        QCOMPARE(editor->parentWidget(), home);
        QCOMPARE(editor->geometry(), homeGeometry);
        // Only the relative order of editor and panel among home's children is compared, because
        // that order decides which one paints above the other.
        QCOMPARE(home->children().indexOf(editor) < home->children().indexOf(r.gui.widget("关于")),
                 editorIndex < panelIndex);
        QCOMPARE(editor->toPlainText(), before);
        QCOMPARE(r.gui.view().text("编辑框1"), modelBefore);
        QCOMPARE(editor->textCursor().anchor(), 1234);
        QCOMPARE(editor->textCursor().position(), 1300);
        QVERIFY(!focus->isVisible());
    }

    void focusModeSpacesTheLinesAndPutsThemBack()
    {
        RecordGui r(false);
        // A spacing setting of 200 makes each line take twice its height.
        r.gui.settings.writeValue(SettingsLocation::ProgramDirectory, "写作记录"_gb, "专注行距"_gb, "200"_gb);
        r.record->settingsLoaded = false;
        r.startSession("第四章");
        QPlainTextEdit* editor = r.editor();
        // A one-line paragraph, and one of 120 characters that wraps in any column.
        commitText(editor, q("一行。\n") + q("春眠不觉晓处处闻啼鸟").repeated(12) + q("\n末行。"));
        QTextDocument* document = editor->document();
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        // Block 0 is the session's first line; blocks 1 and 2 are the short paragraph and the
        // wrapping paragraph just committed.
        const QTextBlock shortBlock = document->findBlockByNumber(1);
        const QTextBlock longBlock = document->findBlockByNumber(2);
        QTextCursor selection = editor->textCursor();
        selection.setPosition(5);
        selection.setPosition(40, QTextCursor::KeepAnchor);
        editor->setTextCursor(selection);
        QCoreApplication::processEvents();
        const qreal shortHeight = layout->blockBoundingRect(shortBlock).height();
        const qreal longHeight = layout->blockBoundingRect(longBlock).height();
        const int caretHeight = editor->cursorRect().height();
        const QString text = editor->toPlainText();
        const GbText modelText = r.gui.view().text("编辑框1");
        // Undo steps, the modified flag and a contentsChange spy together catch any edit focus
        // mode might make to the document instead of only to its layout.
        const int undoSteps = document->availableUndoSteps();
        const bool modified = document->isModified();
        // At least one undo step must already exist, so an unchanged count is meaningful.
        QVERIFY(undoSteps > 0);
        QSignalSpy changes(document, &QTextDocument::contentsChange);

        QTest::keyClick(editor, Qt::Key_F11);
        QVERIFY(r.recordView->focusMode()->active());
        QCoreApplication::processEvents();
        // Each line now takes twice its height; the caret stays as tall as the text.
        QVERIFY(std::abs(layout->blockBoundingRect(shortBlock).height() - 2 * shortHeight) <= 1);
        QCOMPARE(editor->cursorRect().height(), caretHeight);
        const QTextLayout* lines = longBlock.layout();
        // The first line starts below the block's top by the extra space, which at 200 equals one
        // line height.
        const qreal extra = lines->lineAt(0).y();
        QVERIFY(std::abs(extra - shortHeight) <= 1);
        QVERIFY(lines->lineCount() >= 3);
        for (int k = 1; k < lines->lineCount(); ++k) {
            // Each later line starts one line height plus the extra space below the previous
            // line's start.
            QCOMPARE(lines->lineAt(k).y() - lines->lineAt(k - 1).y(), lines->lineAt(k - 1).height() + extra);
        }
        // A block's height is therefore its line count times (line height + extra). With 20-pixel
        // lines and 20 extra, three lines give 120.
        QCOMPARE(layout->blockBoundingRect(longBlock).height(), lines->lineCount() * (lines->lineAt(0).height() + extra));

        // A click on a line, or in the space nearer to it, lands on its characters; Up and
        // Down go from line to line.
        const auto caretAt = [&](int position) {
            QTextCursor cursor(document);
            cursor.setPosition(position);
            return editor->cursorRect(cursor);
        };
        // Three characters into the third and the second visual lines of the long block.
        const int third = longBlock.position() + lines->lineAt(2).textStart() + 3;
        const int second = longBlock.position() + lines->lineAt(1).textStart() + 3;
        const QRect onThird = caretAt(third);
        const int x = onThird.x() + 2;
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(x, onThird.center().y()));
        QCOMPARE(editor->textCursor().position(), third);
        // A click 2 pixels above the line falls in the gap but nearer the third line, so it still
        // lands on the third line.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(x, onThird.top() - 2));
        QCOMPARE(editor->textCursor().position(), third);
        // A click extra − 2 pixels above the line's top falls near the top of the gap, just under
        // the second line, so it lands on the second line.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(x, onThird.top() - static_cast<int>(extra) + 2));
        QCOMPARE(editor->textCursor().position(), second);
        QCOMPARE(editor->cursorForPosition(QPoint(x, caretAt(second).center().y())).position(), second);
        // Down and Up move by whole visual lines across the gaps and keep the column.
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(editor->textCursor().position(), third);
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(editor->textCursor().position(), second);

        // The saved selection is set again before leaving, because the clicks and arrow keys moved
        // the caret.
        editor->setTextCursor(selection);
        QTest::keyClick(editor, Qt::Key_F11);
        QVERIFY(!r.recordView->focusMode()->active());
        // Heights must return exactly, not within a pixel, so the plain layout is fully back.
        QCOMPARE(layout->blockBoundingRect(shortBlock).height(), shortHeight);
        QCOMPARE(layout->blockBoundingRect(longBlock).height(), longHeight);
        QCOMPARE(editor->cursorRect().height(), caretHeight);
        QCOMPARE(editor->toPlainText(), text);
        QCOMPARE(r.gui.view().text("编辑框1"), modelText);
        QCOMPARE(editor->textCursor().anchor(), 5);
        QCOMPARE(editor->textCursor().position(), 40);
        QCOMPARE(document->availableUndoSteps(), undoSteps);
        QCOMPARE(document->isModified(), modified);
        // No contentsChange was emitted at all: entering and leaving changed only the layout.
        QCOMPARE(changes.count(), 0);
    }

    // With no extra space, SpacedTextLayout must match QPlainTextEdit's own layout exactly, even
    // for text set before the window is shown.
    void withNoSpaceTheLayoutIsThePlainOne_evenForTextSetBeforeTheWindowShows()
    {
        QWidget window;
        window.resize(900, 400);
        QPlainTextEdit plain(&window);
        QPlainTextEdit spaced(&window);
        SpacedTextLayout* layout = SpacedTextLayout::install(&spaced);
        QString text;
        // Each line repeats the 12-character phrase 1 to 4 times, giving 12 to 48 characters, so
        // some lines wrap in a 440-pixel editor and some do not.
        for (int line = 0; line < 40; ++line) text += q("春眠不觉晓，处处闻啼鸟。").repeated(1 + line % 4) + QChar(u'\n');
        QFont font = window.font();
        font.setPointSize(16);
        for (QPlainTextEdit* edit : {&plain, &spaced}) {
            edit->setFocusPolicy(Qt::NoFocus);  // no caret in either picture
            // The two editors sit side by side, each 440 wide, so both wrap at the same width.
            edit->setGeometry(edit == &plain ? 0 : 450, 0, 440, 400);
            edit->setFont(font);
            edit->setPlainText(text);
        }
        window.show();
        // Waiting for exposure lets both editors lay out and set their scroll ranges before they
        // are compared.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The installed layout must still be the document's; setting the text did not replace it.
        QCOMPARE(spaced.document()->documentLayout(), static_cast<QAbstractTextDocumentLayout*>(layout));
        QCOMPARE(spaced.verticalScrollBar()->value(), plain.verticalScrollBar()->value());
        QCOMPARE(spaced.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
        for (QTextBlock a = plain.document()->firstBlock(), b = spaced.document()->firstBlock(); a.isValid();
             a = a.next(), b = b.next()) {
            // Blocks are walked in step; both documents hold the same text, so they have the same
            // number of blocks.
            QCOMPARE(layout->blockBoundingRect(b), plain.document()->documentLayout()->blockBoundingRect(a));
        }
        QCOMPARE(spaced.grab().toImage(), plain.grab().toImage());
    }

    void typingAndShortcutsWorkInsideFocusMode()
    {
        RecordGui r(false);
        r.startSession("第三章");
        QPlainTextEdit* editor = r.editor();
        r.gui.view().userClick("专注模式按钮");
        FocusMode* focus = r.recordView->focusMode();
        QVERIFY(focus->active());
        editor->moveCursor(QTextCursor::End);
        commitText(editor, q("落霞与孤鹜齐飞"));
        QCOMPARE(r.gui.view().text("编辑框1"), GbText::fromUtf8("第三章\r\n落霞与孤鹜齐飞"));
        // The line typed is spaced like the rest, 160% of its height by default.
        auto* spaced = dynamic_cast<SpacedTextLayout*>(editor->document()->documentLayout());
        QVERIFY(spaced != nullptr);
        // By default the extra space is 60% of a line's height, rounded: a 25-pixel line gives
        // qRound(15.0) = 15.
        const int extra = qRound(spaced->textLineHeight() * 0.6);
        QVERIFY(extra > 0);
        QCOMPARE(spaced->extraLineSpace(), extra);
        // The newly typed last block also starts the extra space below its top.
        QCOMPARE(editor->document()->lastBlock().layout()->lineAt(0).y(), qreal(extra));
        // The status bar counts all ten characters: three from the title and seven typed.
        QCOMPARE(r.gui.view().statusPart("状态条1", 0).text, GbText::fromUtf8("当前字数：  10"));
        // QTRY_COMPARE gives the corner label time to catch up with the status bar.
        QTRY_COMPARE(focus->findChildren<QLabel*>().at(0)->text(), q("当前字数：  10"));
        QTest::keyClick(editor, Qt::Key_F2);  // an ordinary shortcut of the editor
        QCOMPARE(r.gui.view().fontSize("编辑框1"), 25.0);
        // Once the font change is laid out, the extra space is recomputed from the new line
        // height.
        QTRY_COMPARE(spaced->extraLineSpace(), qRound(spaced->textLineHeight() * 0.6));  // in step with the font
        QVERIFY(spaced->extraLineSpace() != extra);
        // The record counts only the seven typed characters, not the title.
        QCOMPARE(r.record->today().characters, 7);
        // Waits until the record's timer has added at least one second while the editor sits in
        // the focus window.
        QTRY_VERIFY(r.record->today().seconds >= 1);  // the record's own timer runs in the window
        QTest::keyClick(editor, Qt::Key_F11);
        QVERIFY(!focus->active());
        QCOMPARE(r.gui.view().text("编辑框1"), GbText::fromUtf8("第三章\r\n落霞与孤鹜齐飞"));
    }
};

PENLARK_GUI_TEST_MAIN(RecordViewTest)
#include "record_view_test.moc"
