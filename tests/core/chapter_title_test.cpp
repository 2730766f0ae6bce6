/*
 * Tests the chapter-title helpers. These read and write Chinese numerals, build the sort key that
 * puts titles in book order, find the numbers a title counts by, and propose the next chapter's
 * title. Each test runs a table of cases. utf8Of turns UTF-16 text into UTF-8 so that failing
 * cases print readably and strings compare through EXPECT_EQ.
 */
#include "book/chapter_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace penlark {
namespace {

// Encodes each char16_t on its own as one, two or three UTF-8 bytes; surrogate pairs are not
// combined, so only text below 0x10000 comes out as standard UTF-8.
std::string utf8Of(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // For example 0x4E00 gives 0xE4, then (0x4E00 >> 6) & 0x3F = 0x38 as 0xB8, then 0x80.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(ChineseNumerals, readAndWrittenBothWays)
{
    struct Case {
        std::u16string text;
        std::int64_t value;
    };
    const Case cases[] = {
        {u"零", 0},        {u"十", 10},           {u"十二", 12},          {u"二十", 20},        {u"九十九", 99},
        {u"一百", 100},    {u"一百零三", 103},    {u"一百一十", 110},     {u"一千零九", 1009},  {u"一千零一十", 1010},
        {u"两千", 2000},   {u"三千五百二十一", 3521}, {u"一万零五", 10005}, {u"一万一千", 11000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chineseNumeralValue(c.text), c.value) << utf8Of(c.text);
        // 两千 reads as 2000, but 2000 is written with another spelling, so only reading is checked
        // for it.
        if (c.text != u"两千") {
            EXPECT_EQ(utf8Of(chineseNumeral(c.value)), utf8Of(c.text)) << c.value;
        }
    }
    // Digit by digit, the other spellings, and what is not a number.
    EXPECT_EQ(chineseNumeralValue(u"二〇二四"), 2024);
    EXPECT_EQ(chineseNumeralValue(u"两百"), 200);
    EXPECT_EQ(chineseNumeralValue(u"壹佰零叁"), 103);
    EXPECT_EQ(chineseNumeralValue(u"十二章"), std::nullopt);
    // The second argument asks for the formal digits.
    EXPECT_EQ(chineseNumeral(103, true), u"壹佰零叁");
}

TEST(ChapterOrder, aBookInAnyOrderSortsByItsNumbers)
{
    // Book order, as a writer would list the chapters.
    const std::vector<std::u16string> expected = {
        u"序章 风起",     u"楔子",         u"第1章 开端",      u"第二章",          u"第3章",
        u"第十章 归来",   u"第十一章",     u"Chapter 12",      u"第十二章 两人",   u"第99章",
        u"第100章",       u"第一百零三章", u"第一百一十章",    u"第一千零九章",    u"第两千章",
        u"卷二 第3章",    u"卷二 第10章",  u"卷三 第一章",     u"后记",            u"番外 一剑",
    };
    std::vector<std::u16string> shuffled = expected;
    // A fixed seed gives the same five shuffles on each run, and every round must sort back to
    // exactly the expected order.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<std::u16string> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return chapterSortKey(a) < chapterSortKey(b); });
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(utf8Of(sorted[i]), utf8Of(expected[i])) << "position " << i;
        }
    }
}

TEST(ChapterOrder, numbersInTheTitlesOwnWordsAreNotChapterNumbers)
{
    struct Case {
        std::u16string title;
        std::vector<std::int64_t> numbers;
    };
    // 12 after 第 counts while 三十六 in the words after it does not; a number opening the title
    // counts, and full-width digits are read.
    const Case cases[] = {
        {u"第十二章 三十六计", {12}},
        {u"一剑封喉", {}},
        {u"2024年的雪", {2024}},  // a number that opens the title counts
        {u"十二、归来", {12}},
        {u"ch.7 the end", {7}},
        {u"卷二第3章", {2, 3}},
        {u"第１２章", {12}},
        {u"chapterless", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> found;
        for (const TitleNumber& number : titleNumbers(c.title)) found.push_back(number.value);
        EXPECT_EQ(found, c.numbers) << utf8Of(c.title);
    }
}

TEST(NextChapterTitle, followsTheStyleOfTheTitle)
{
    struct Case {
        std::u16string title;
        std::u16string next;
    };
    const Case cases[] = {
        {u"第十二章", u"第十三章"},
        {u"第十二章 龙吟", u"第十三章"},
        {u"第99章", u"第100章"},
        {u"第一百零九章", u"第一百一十章"},
        {u"第九章", u"第十章"},
        {u"第十九回", u"第二十回"},
        {u"第九百九十九章", u"第一千章"},
        {u"卷二 第3章 夜", u"卷二 第4章"},
        {u"Chapter 12: Rain", u"Chapter 13"},
        {u"第007章", u"第008章"},
        {u"第０９章", u"第１０章"},
        {u"第拾贰章", u"第拾叁章"},
        {u"12 归来", u"13"},
    };
    // With an empty book, the next title comes from the title alone: digits, zero padding,
    // full-width and formal numerals are kept, and the words after the number are dropped.
    for (const Case& c : cases) EXPECT_EQ(utf8Of(nextChapterTitle(c.title, {})), utf8Of(c.next)) << utf8Of(c.title);
}

TEST(NextChapterTitle, aTitleWithoutANumberFollowsTheBook)
{
    const std::vector<std::u16string> book = {u"序章", u"第一章 起", u"第三章 转", u"第二章 承", u"后记"};
    // 后记 has no number, so the next title follows the book's highest number, 第三章, even though 第三章
    // is listed before 第二章.
    EXPECT_EQ(utf8Of(nextChapterTitle(u"后记", book)), utf8Of(u"第四章"));
    EXPECT_EQ(utf8Of(nextChapterTitle(u"序章", {u"序章"})), utf8Of(u"第一章"));
    // With no number anywhere, 2 is appended, after a space for the Latin title.
    EXPECT_EQ(utf8Of(nextChapterTitle(u"读书笔记", {})), utf8Of(u"读书笔记2"));
    EXPECT_EQ(utf8Of(nextChapterTitle(u"notes", {})), "notes 2");
}

} // namespace
} // namespace penlark
