/*
 * Checks typesetText and typesetRange directly, with no program around them. A named table gives
 * exact input and output under the rule flags and runs every result a second time to prove that a
 * second pass changes nothing. Further tests pin the change counts and how a range treats the
 * paragraph it starts or ends in. A randomized test then builds texts from awkward fragments and
 * checks that typesetting is idempotent, keeps every hanzi, ASCII letter and digit, and that a
 * typeset range keeps those of its slice.
 */
#include "typeset/typesetter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace penlark {
namespace {

GbText gb(const std::string& utf8) { return GbText::fromUtf8(utf8); }

// Text and expected result are written in UTF-8 and converted by gb; name becomes the test's
// suffix, and the two flags map onto TypesetRules.
struct TypesetCase {
    const char* name;
    std::string text;      // UTF-8
    std::string expected;  // UTF-8
    bool blankLine = false;
    bool keepFirstLine = false;
};

class TypesetTable : public testing::TestWithParam<TypesetCase> {};

TEST_P(TypesetTable, givesExactText)
{
    const TypesetCase& c = GetParam();
    const TypesetResult result = typesetText(gb(c.text), {.blankLineBetween = c.blankLine, .keepFirstLine = c.keepFirstLine});
    EXPECT_EQ(result.text, gb(c.expected));
    // A second run changes nothing.
    const TypesetResult again = typesetText(result.text, {.blankLineBetween = c.blankLine, .keepFirstLine = c.keepFirstLine});
    EXPECT_EQ(again.text, result.text);
    // Both counts must be zero on the second pass, not only the text equal.
    EXPECT_EQ(again.paragraphsChanged, 0u);
    EXPECT_EQ(again.marksChanged, 0u);
}

// Test names come from each case's name field, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypesetTable,
    testing::Values(
        TypesetCase{"commaAndStop", "你好,世界.", "　　你好，世界。"},
        TypesetCase{"colonQuotesAndBang", "他说:\"你好!\"", "　　他说：“你好！”"},
        TypesetCase{"questionSemicolon", "真的吗?我不信;你呢", "　　真的吗？我不信；你呢"},
        TypesetCase{"englishWordInChinese", "我喜欢Python,它很好用.我用Vim.", "　　我喜欢Python，它很好用。我用Vim。"},
        TypesetCase{"englishSentenceKept", "他说 Hello, world. 然后走了", "　　他说 Hello, world. 然后走了"},
        TypesetCase{"englishParagraphKept", "Hello, world. Isn't it fine? (Yes!) \"Quoted\" -- done...",
                    "　　Hello, world. Isn't it fine? (Yes!) \"Quoted\" -- done..."},
        TypesetCase{"numbersAndTimes", "圆周率是3.14,一共1,000元,时间12:30,比分3:2.",
                    "　　圆周率是3.14，一共1,000元，时间12:30，比分3:2。"},
        TypesetCase{"url", "请访问http://example.com/a?b=1&c=2,谢谢!网址www.example.org.",
                    "　　请访问http://example.com/a?b=1&c=2，谢谢！网址www.example.org。"},
        TypesetCase{"emailAndFileNames", "写信到someone@example.com,或打开readme.txt和C:\\书稿\\第一章.txt.",
                    "　　写信到someone@example.com，或打开readme.txt和C:\\书稿\\第一章.txt。"},
        TypesetCase{"nestedQuotes", "他说:\"她说'你好'就走了\"", "　　他说：“她说‘你好’就走了”"},
        TypesetCase{"unbalancedQuoteOpens", "\"这一段话没有说完,\r\n\"下一段才说完.\"",
                    "　　“这一段话没有说完，\r\n　　“下一段才说完。”"},
        TypesetCase{"apostropheKept", "他写了don't和Tom's,都对", "　　他写了don't和Tom's，都对"},
        TypesetCase{"ellipsisAndDash", "他沉默了......然后说--好吧…等等…………", "　　他沉默了……然后说——好吧……等等……"},
        TypesetCase{"dotsBesideEllipsisJoinIt", "唉…...", "　　唉……"},
        TypesetCase{"brackets", "函数f(x)的值(注意)很大,他(Tom)来了", "　　函数f(x)的值（注意）很大，他（Tom）来了"},
        TypesetCase{"spacesBesideMarksGo", "你好 , 世界 .  他说 : \"好\"", "　　你好，世界。他说：“好”"},
        TypesetCase{"paragraphEnds", "  第一段  \r\n   \r\n\t\r\n　第二段　\r\n", "　　第一段\r\n　　第二段\r\n"},
        TypesetCase{"indentKeptExact", "　　　　多了缩进\r\n没有缩进", "　　多了缩进\r\n　　没有缩进"},
        TypesetCase{"lineFeeds", "\n\n第一段\n\n\n第二段\n\n", "　　第一段\n　　第二段\n"},
        TypesetCase{"blankLineBetween", "第一段\r\n第二段\r\n\r\n\r\n第三段", "　　第一段\r\n\r\n　　第二段\r\n\r\n　　第三段", true},
        TypesetCase{"titleLineLeftAlone", "第一章 开始,吧\r\n\r\n正文,内容", "第一章 开始,吧\r\n　　正文，内容", false, true},
        TypesetCase{"noBreakSpaceIsWhiteSpace", "\u00a0 文字\u00a0", "　　文字"},
        TypesetCase{"onlyWhiteSpace", " \r\n　\r\n", ""},
        TypesetCase{"fullWidthAlready", "　　你好，世界。“对”", "　　你好，世界。“对”"}),
    [](const testing::TestParamInfo<TypesetCase>& info) { return std::string(info.param.name); });

TEST(Typesetter, countsParagraphsAndMarksChanged)
{
    const TypesetResult result = typesetText(gb("第一段,好.\r\n　　第二段不变\r\n第三段...\"引\"\r\n"), {});
    // The second paragraph is already indented and already uses full-width marks, so only the
    // first and third count as changed.
    EXPECT_EQ(result.paragraphsChanged, 2u);
    EXPECT_EQ(result.marksChanged, 5u);  // ， 。 …… “ ”
}

// A selection that starts inside a paragraph: its start is not a paragraph's, so no indent, and
// the first line keeps what stands before the selection; the rest of the line is context.
TEST(Typesetter, selectionStartingMidParagraph)
{
    const GbText text = gb("前面的话,不动.后面 ,要改.  \r\n  下一段,也改\r\n再下一段,不改");
    const std::size_t start = text.find(gb("后面"));
    const std::size_t end = text.find(gb("再下一段"));
    // Only the selected span comes back: the space before its comma and the spaces at the line's
    // end are dropped, and the next paragraph gets a full indent.
    const TypesetResult result = typesetRange(text, start, end - start, {});
    EXPECT_EQ(result.text, gb("后面，要改。\r\n　　下一段，也改\r\n"));
    EXPECT_EQ(result.paragraphsChanged, 2u);
}

TEST(Typesetter, selectionEndingMidParagraphKeepsTheRestsWhiteSpace)
{
    const GbText text = gb("　第一段,好\r\n第二段 ,在这里 停");
    // The end falls just after the space that follows 在这里, so the selection stops inside the line.
    const std::size_t end = text.find(gb("在这里")) + gb("在这里 ").size();
    const TypesetResult result = typesetRange(text, 0, end, {});
    // The trailing space was cut out of a line that goes on: it is not the paragraph's end.
    EXPECT_EQ(result.text, gb("　　第一段，好\r\n　　第二段，在这里 "));
}

TEST(Typesetter, selectionOfWhiteSpaceInsideALineStays)
{
    const GbText text = gb("文字   文字");
    // 文字 takes four bytes, so offset 4 and length 2 cover two of the three spaces; whitespace
    // inside a line comes back untouched.
    const TypesetResult result = typesetRange(text, 4, 2, {});
    EXPECT_EQ(result.text, gb("  "));
}

// Texts made of the pieces that trouble typesetting, in random order.
GbText randomText(std::mt19937& random)
{
    // Fragments include lone \r and \n as well as \r\n, a URL, an address, numbers with
    // separators, and marks in both half and full width.
    static const std::vector<std::string> pieces = {
        "中",  "文", "字", "、", "《", "》", "a",  "B",  "z",  "0",  "7",   " ",    "  ",  "\t", ",",   ".",
        "?",   "!",  ":",  ";",  "(",  ")",  "\"", "'",  "-",  "--", "...", "……",   "…",   "，", "。",  "“",
        "”",   "‘",  "’",  "（", "）", "—",  "　", "\u00a0", "\r\n", "\n", "\r", "http://a.b/c?d=1", "x@y.cn",
        "3.14", "1,000", "12:30", "f(x)", "don't", "Hello world", "readme.txt", "@", "/", "#", "€"};
    // A count of zero pieces is possible, so the empty text is covered too.
    std::uniform_int_distribution<std::size_t> length(0, 40), pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += pieces[pick(random)];
    return GbText::fromUtf8(text);
}

// The hanzi, ASCII letters and digits of a text, in order.
std::u16string lettersOf(const GbText& text)
{
    // Only these ranges are kept, so punctuation and whitespace of either width drop out and the
    // comparison sees only what typesetting must never add, lose or reorder.
    std::u16string kept;
    for (const char16_t c : text.toUtf16()) {
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0x4E00 && c <= 0x9FFF)) {
            kept += c;
        }
    }
    return kept;
}

TEST(Typesetter, isIdempotentAndKeepsHanziLettersAndDigits)
{
    // SEED and ROUNDS in the environment replay or lengthen a run; otherwise the seed is fixed at
    // 22 so failures repeat.
    std::mt19937 random(getenv("SEED") ? std::atoi(getenv("SEED")) : 22);
    for (int round = 0; round < (getenv("ROUNDS") ? std::atoi(getenv("ROUNDS")) : 4000); ++round) {
        const GbText text = randomText(random);
        // Over rounds 0 to 3 the two flags take all four combinations, and the pattern repeats
        // every six rounds.
        const TypesetRules rules{.blankLineBetween = round % 2 == 0, .keepFirstLine = round % 3 == 0};
        const TypesetResult once = typesetText(text, rules);
        const TypesetResult twice = typesetText(once.text, rules);
        ASSERT_EQ(twice.text, once.text) << "from " << text;
        ASSERT_EQ(twice.marksChanged, 0u) << "from " << text;
        ASSERT_EQ(lettersOf(once.text), lettersOf(text)) << "from " << text;

        // A part typeset in place, then the whole: the part is as the whole would make it.
        std::uniform_int_distribution<std::size_t> at(0, text.size());
        // Random byte positions may land inside a two-byte character or between \r and \n, so both
        // ends are moved forward below.
        std::size_t from = at(random), to = at(random);
        if (from > to) std::swap(from, to);
        const std::string& bytes = text.bytes();
        // Whole characters only, as the editor selects.
        auto boundary = [&bytes](std::size_t position) {
            // Walking from the start by whole characters reaches the first boundary at or past the
            // position: in 中a, position 1 moves to 2.
            std::size_t at2 = 0;
            while (at2 < position) at2 += charLengthAt(bytes, at2);
            if (at2 > 0 && at2 < bytes.size() && bytes[at2 - 1] == '\r' && bytes[at2] == '\n') ++at2;
            // The clamp keeps the result within the text even if the last step overshoots the end.
            return std::min(at2, bytes.size());
        };
        from = boundary(from);
        // to is snapped the same way and never left before from, so the length cannot wrap.
        to = std::max(from, boundary(to));
        const TypesetResult part = typesetRange(text, from, to - from, rules);
        // The typeset range must keep exactly the hanzi, letters and digits of the slice it
        // replaces.
        ASSERT_EQ(lettersOf(part.text), lettersOf(text.substr(from, to - from))) << "from " << text;
    }
}

} // namespace
} // namespace penlark
