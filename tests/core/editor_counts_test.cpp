// The counts kept from one edit to the next must be the counts of the whole text, whatever
// the edits, and so must the live count the handler shows.
#include "stats/editor_counts.h"
#include "stats/text_statistics.h"
#include "test_app.h"
#include "view/main_view.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace penlark {
namespace {

constexpr const char* kEditor = "编辑框1";

// A writer's text (Chinese, full-width punctuation, ASCII, CR LF), or now and then bytes of
// any kind, which the one-pass count cannot read and the collectors must.
std::string pieceOfText(std::mt19937& random, std::size_t characters, bool clean)
{
    static const char* const words[] = {"春眠", "不觉晓", "，", "。", "Spring ", "2015", " ", "\r\n", "写作", "！", "😀", "ａ", "\t", "　"};
    std::string utf8;
    for (std::size_t i = 0; i < characters; ++i) utf8 += words[random() % std::size(words)];
    std::string bytes = GbText::fromUtf8(utf8).bytes();
    if (!clean && !bytes.empty()) {
        for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    }
    return bytes;
}

void expectCountsOfWholeText(EditorCounts& counts, const View& view)
{
    const GbText& text = view.text(kEditor);
    ASSERT_EQ(counts.countsOf(view, kEditor), countText(text)) << text;
    ASSERT_EQ(counts.strippedBytesOf(view, kEditor), withoutLineBreaksAndSpaces(text).size()) << text;
}

TEST(KeptCounts, equalTheWholeCountAfterEveryKindOfEdit)
{
    std::mt19937 random(31);
    for (int round = 0; round < 30; ++round) {
        MainView view;
        view.indexTextInPieces(kEditor, 8 + random() % 64);
        EditorCounts counts;
        view.setText(kEditor, GbText::fromBytes(pieceOfText(random, random() % 200, random() % 4 != 0)));
        for (int edit = 0; edit < 40; ++edit) {
            const int size = static_cast<int>(view.text(kEditor).size());
            const int start = size == 0 ? 0 : static_cast<int>(random() % (size + 1));
            const int length = static_cast<int>(random() % 12);
            const GbText inserted = GbText::fromBytes(pieceOfText(random, random() % 5, random() % 8 != 0));
            switch (random() % 8) {
            case 0: view.setText(kEditor, GbText::fromBytes(pieceOfText(random, random() % 200, true))); break;
            case 1: view.userEditText(kEditor, view.text(kEditor) + inserted); break;
            case 2:  // the single replacement: cut, then paste
                view.setSelection(kEditor, start, length);
                view.replaceSelectedText(kEditor, inserted);
                break;
            case 3:  // a large paste
                view.userReplaceText(kEditor, start, 0, GbText::fromBytes(pieceOfText(random, 150, true)), start, 0);
                break;
            default: view.userReplaceText(kEditor, start, length, inserted, start, 0); break;
            }
            // Now and then a change goes by uncounted (a handler that did not run).
            if (random() % 5 == 0) continue;
            expectCountsOfWholeText(counts, view);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(KeptCounts, aTextOfTheFormsOwnIsCountedWhole)
{
    MainView view;
    EditorCounts counts;
    expectCountsOfWholeText(counts, view);  // the welcome text, never written
    view.setText(kEditor, "第一章\r\n"_gb);
    expectCountsOfWholeText(counts, view);
}

TEST(View, userReplaceTextChangesThePartThenRaisesTextChangedOnce)
{
    MainView view;
    view.setText(kEditor, "第一章\r\nabc"_gb);
    int runs = 0;
    GbText seen;
    int selStart = -1;
    view.on(kEditor, EventKind::TextChanged, [&](Event&) {
        ++runs;
        seen = view.text(kEditor);
        selStart = view.selStart(kEditor);
    });
    const std::uint64_t before = view.textRevision(kEditor).number;
    view.userReplaceText(kEditor, 8, 1, "写"_gb, 10, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, "第一章\r\n写bc"_gb);
    EXPECT_EQ(selStart, 10);
    const TextRevision& revision = view.textRevision(kEditor);
    EXPECT_EQ(revision.previous, before);
    EXPECT_TRUE(revision.spliced);
    EXPECT_EQ(revision.start, 8u);
    EXPECT_EQ(revision.removed, 1u);
    EXPECT_EQ(revision.inserted, 2u);
    // Out of range, it is cut to the text, and so is the selection.
    view.userReplaceText(kEditor, 50, 4, "!"_gb, 99, 5);
    EXPECT_EQ(view.text(kEditor), "第一章\r\n写bc!"_gb);
    EXPECT_EQ(view.selStart(kEditor), 13);
    EXPECT_EQ(view.selLength(kEditor), 0);
}

} // namespace
} // namespace penlark
