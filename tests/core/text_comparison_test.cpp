/*
 * Tests of the version comparison: compareTexts splits two texts into Same, Removed and Added
 * pieces of whole characters, countChanges counts their characters, foldUnchanged turns distant
 * unchanged text into Skipped pieces, and replacementBetween finds the single byte edit a restore
 * applies. The helpers check results independently: spelled rebuilds both texts from the pieces,
 * and lcsLength gives the minimal number of changed characters. Random edits check that both texts
 * are spelled back, that neighbouring pieces never share a kind, and that within one paragraph the
 * comparison is shortest.
 */
#include "versions/text_comparison.h"
#include "versions/versions_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace penlark::test {
namespace {

using Kind = ComparisonPiece::Kind;

// Literals are written in UTF-8 here and turned into code page bytes, as the program holds them.
GbText utf8(const std::string& text) { return GbText::fromUtf8(text); }

// The two texts a comparison spells.
std::pair<GbText, GbText> spelled(const std::vector<ComparisonPiece>& pieces)
{
    // Removed pieces feed only the older text and Added only the newer; any other kind, Same or
    // Skipped, feeds both.
    GbText older, newer;
    for (const ComparisonPiece& piece : pieces) {
        if (piece.kind != Kind::Added) older += piece.text;
        if (piece.kind != Kind::Removed) newer += piece.text;
    }
    return {older, newer};
}

// Splits into characters using charLengthAt, so two- and four-byte characters stay whole; an empty
// text gives no characters.
std::vector<GbText> charactersOf(const GbText& text)
{
    std::vector<GbText> chars;
    for (std::size_t at = 0; at < text.size(); at += charLengthAt(text, at)) {
        chars.push_back(text.substr(at, charLengthAt(text, at)));
    }
    return chars;
}

// The length of a longest common subsequence of characters, by the textbook table.
std::size_t lcsLength(const GbText& a, const GbText& b)
{
    const std::vector<GbText> x = charactersOf(a), y = charactersOf(b);
    // Row and column 0 stand for empty prefixes and stay 0; for "ab" against "ba" the last cell is
    // 1.
    std::vector<std::vector<std::size_t>> table(x.size() + 1, std::vector<std::size_t>(y.size() + 1, 0));
    for (std::size_t i = 1; i <= x.size(); ++i) {
        for (std::size_t j = 1; j <= y.size(); ++j) {
            table[i][j] = x[i - 1] == y[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[x.size()][y.size()];
}

// Counts characters, not bytes, in the Removed and Added pieces only.
std::size_t changedCharacters(const std::vector<ComparisonPiece>& pieces)
{
    std::size_t changed = 0;
    for (const ComparisonPiece& piece : pieces) {
        if (piece.kind == Kind::Removed || piece.kind == Kind::Added) changed += charactersOf(piece.text).size();
    }
    return changed;
}

TEST(TextComparison, smallCases)
{
    EXPECT_TRUE(compareTexts({}, {}).empty());
    EXPECT_EQ(compareTexts(utf8("天地"), utf8("天地")), (std::vector<ComparisonPiece>{{Kind::Same, utf8("天地")}}));
    EXPECT_EQ(compareTexts({}, utf8("玄黄")), (std::vector<ComparisonPiece>{{Kind::Added, utf8("玄黄")}}));
    EXPECT_EQ(compareTexts(utf8("玄黄"), {}), (std::vector<ComparisonPiece>{{Kind::Removed, utf8("玄黄")}}));
    // A changed character inside a paragraph is found as that character, not the paragraph.
    EXPECT_EQ(compareTexts(utf8("第一章\r\n天地玄黄，宇宙洪荒。\r\n日月盈昃"), utf8("第一章\r\n天地玄青，宇宙洪荒。\r\n日月盈昃")),
              (std::vector<ComparisonPiece>{{Kind::Same, utf8("第一章\r\n天地玄")},
                                            {Kind::Removed, utf8("黄")},
                                            {Kind::Added, utf8("青")},
                                            {Kind::Same, utf8("，宇宙洪荒。\r\n日月盈昃")}}));
    // 啊 is B0 A1 and the full-width space A1 A1: a comparison of bytes would match halves.
    const std::vector<ComparisonPiece> halves = compareTexts(utf8("啊\xe3\x80\x80"), utf8("\xe3\x80\x80啊"));
    // Both characters are two bytes, so a piece made only of whole characters has twice as many
    // bytes as characters.
    for (const ComparisonPiece& piece : halves) {
        EXPECT_EQ(charactersOf(piece.text).size() * 2, piece.text.size()) << "whole characters only";
    }
    // A paragraph moved: one removed, one added, the rest the same.
    const std::vector<ComparisonPiece> moved =
        compareTexts(utf8("甲段\r\n乙段\r\n丙段\r\n"), utf8("乙段\r\n丙段\r\n甲段\r\n"));
    // Two removed and two added characters: the size of one moved two-character paragraph, not the
    // whole text.
    EXPECT_EQ(countChanges(moved).removed, 2u);
    EXPECT_EQ(countChanges(moved).added, 2u);
}

TEST(TextComparison, randomEdits_spellBothTexts_andAreShortestWithinAParagraph)
{
    // A fixed seed makes each failing round reproducible.
    std::mt19937 random(7);
    const std::vector<GbText> alphabet = {utf8("a"), utf8("b"), utf8("天"), utf8("地"), utf8("。"),
                                          utf8("\xf0\x9f\x98\x80"), utf8("\r\n")};
    for (int round = 0; round < 400; ++round) {
        // Even rounds leave out the last letter, "\r\n", so the text is one paragraph and the
        // shortest check applies.
        const bool oneParagraph = round % 2 == 0;
        const std::size_t letters = oneParagraph ? alphabet.size() - 1 : alphabet.size();
        auto randomText = [&](std::size_t length) {
            GbText text;
            for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % letters];
            return text;
        };
        const GbText older = randomText(random() % 40);
        std::vector<GbText> chars = charactersOf(older);
        for (int edit = static_cast<int>(random() % 6); edit > 0; --edit) {
            // An empty text can only take an insertion at 0; otherwise any place up to the end,
            // inclusive, is possible.
            const std::size_t at = chars.empty() ? 0 : random() % (chars.size() + 1);
            if (random() % 2 == 0 && at < chars.size()) {
                chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at), alphabet[random() % letters]);
            }
        }
        GbText newer;
        for (const GbText& c : chars) newer += c;

        const std::vector<ComparisonPiece> pieces = compareTexts(older, newer);
        EXPECT_EQ(spelled(pieces), std::make_pair(older, newer)) << older << " -> " << newer;
        // Neighbouring pieces never have the same kind: runs of one kind are merged.
        for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_NE(pieces[i].kind, pieces[i - 1].kind);
        if (oneParagraph) {
            // Minimal changed characters are the sizes of both texts minus twice the LCS; "ab" to
            // "ba" gives 2+2-2 = 2.
            const std::size_t common = lcsLength(older, newer);
            EXPECT_EQ(changedCharacters(pieces),
                      charactersOf(older).size() + charactersOf(newer).size() - 2 * common)
                << older << " -> " << newer;
        }
    }
}

TEST(TextComparison, longTextWithAFewChanges_findsJustThoseChanges)
{
    GbText older;
    // 5000 numbered paragraphs make a long text in which only two places change.
    for (int i = 0; i < 5000; ++i) older += utf8("第" + std::to_string(i) + "段，天地玄黄，宇宙洪荒。\r\n");
    GbText newer = older;
    newer.replace(newer.find(utf8("第2500段")), utf8("第2500段").size(), utf8("第二千五百段"));
    newer += utf8("尾声。");
    const std::vector<ComparisonPiece> pieces = compareTexts(older, newer);
    EXPECT_EQ(spelled(pieces), std::make_pair(older, newer));
    const ChangeCounts counts = countChanges(pieces);
    EXPECT_EQ(counts.removed, 4u);  // "2500"
    EXPECT_EQ(counts.added, 7u);    // "二千五百" and "尾声。"
}

TEST(TextComparison, foldKeepsContextAroundChanges)
{
    const GbText before = utf8(std::string(200, 'x'));
    const GbText after = utf8(std::string(200, 'y'));
    const std::vector<ComparisonPiece> folded =
        foldUnchanged({{Kind::Same, before}, {Kind::Added, utf8("新")}, {Kind::Same, after}}, 10);
    // Context 10 on each side: 200 unchanged characters become 190 skipped and 10 kept, the added
    // piece sits at index 2.
    ASSERT_EQ(folded.size(), 5u);
    EXPECT_EQ(folded[0], (ComparisonPiece{Kind::Skipped, utf8(std::string(190, 'x'))}));
    EXPECT_EQ(folded[1], (ComparisonPiece{Kind::Same, utf8(std::string(10, 'x'))}));
    EXPECT_EQ(folded[3], (ComparisonPiece{Kind::Same, utf8(std::string(10, 'y'))}));
    EXPECT_EQ(folded[4], (ComparisonPiece{Kind::Skipped, utf8(std::string(190, 'y'))}));

    const std::vector<ComparisonPiece> middle =
        foldUnchanged({{Kind::Removed, utf8("a")}, {Kind::Same, before}, {Kind::Added, utf8("b")}}, 10);
    ASSERT_EQ(middle.size(), 5u);
    EXPECT_EQ(middle[2].kind, Kind::Skipped);
    EXPECT_EQ(middle[2].text.size(), 180u);
    // No change at all: nothing is left out.
    EXPECT_EQ(foldUnchanged({{Kind::Same, before}}, 10).size(), 1u);
}

// The one edit a restore makes: the replaced bytes and the inserted ones.
struct ReplacementCase {
    const char* from;
    const char* to;
    std::size_t start;
    std::size_t length;
    const char* inserted;
};

class Replacement : public testing::TestWithParam<ReplacementCase> {};

TEST_P(Replacement, touchesOnlyWhatDiffers_wholeCharactersAndLineBreaks)
{
    const ReplacementCase& c = GetParam();
    const GbText from = utf8(c.from), to = utf8(c.to);
    const TextReplacement edit = replacementBetween(from, to);
    EXPECT_EQ(edit.start, c.start);
    EXPECT_EQ(edit.length, c.length);
    EXPECT_EQ(edit.inserted, utf8(c.inserted));
    GbText applied = from;
    // Applying the edit to the old text must give the new one exactly.
    applied.replace(edit.start, edit.length, edit.inserted);
    EXPECT_EQ(applied, to);
}

// When the texts are the same, start is the old text's byte size (8) and length is 0; in the CR
// case, the shared CR is replaced along with the LF that follows it, so no line break is split.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replacement,
    testing::Values(ReplacementCase{"天地玄黄", "天地玄黄", 8, 0, ""},       // the same: nothing
                    ReplacementCase{"天地玄黄", "天地青黄", 4, 2, "青"},     // one character
                    ReplacementCase{"", "第一章", 0, 0, "第一章"},           // from empty
                    ReplacementCase{"第一章", "", 0, 6, ""},                 // to empty
                    // 啊 (B0 A1) and 隆 (C2 A1) end in the same byte: no half character is kept.
                    ReplacementCase{"啊", "隆", 0, 2, "隆"},
                    ReplacementCase{"甲乙", "甲丙乙", 2, 0, "丙"},
                    ReplacementCase{"甲\r\n乙", "甲\r\n\r\n乙", 4, 0, "\r\n"},
                    // A CR the two share is not cut from the LF that follows it in one of them.
                    ReplacementCase{"甲\r\n乙", "甲\r丙", 2, 4, "\r丙"},
                    ReplacementCase{"甲\r\n乙", "甲乙", 2, 2, ""}));

} // namespace
} // namespace penlark::test
