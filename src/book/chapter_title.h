#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penlark {

// How a number in a title is written, so the next title writes its number the same way.
enum class NumeralStyle {
    Arabic,          // 12, or 012 with its zeros
    FullWidth,       // １２
    Chinese,         // 十二, 一百零三, 两百
    ChineseCapital,  // 拾贰
};

// A chapter or volume number found in a title: 第十二章, 卷二, Chapter 12, or a number that
// opens the title (12 标题, 十二、标题). Positions count UTF-16 units of the title.
struct TitleNumber {
    std::int64_t value = 0;
    std::size_t start = 0;
    std::size_t length = 0;
    NumeralStyle style = NumeralStyle::Arabic;
    bool volume = false;  // 卷二, 第一卷, Vol. 2
};

// The value of a run of Chinese numerals: with units (十二, 一百零三, 一千零九, 两千, 三万五千)
// or digit by digit (二〇二四); nothing when the run is not a number. 零 and 〇 are zero,
// 两 is two, capitals (壹贰拾佰仟) read as the ordinary ones.
std::optional<std::int64_t> chineseNumeralValue(std::u16string_view numerals);
// The ordinary way to write a number in Chinese: 十三, 一百一十, 一千零九; 0 is 零.
std::u16string chineseNumeral(std::int64_t value, bool capital = false);

// The chapter and volume numbers of a title, in order. A number inside the title's own words
// (一剑, 三十六计 without 第) is not one.
std::vector<TitleNumber> titleNumbers(std::u16string_view title);

// Where a title stands in its book: prologues first (序章, 楔子…), then titles with numbers
// by their numbers (卷二 第3章 after 卷一 第9章), then the rest; ties by name.
struct ChapterSortKey {
    int group = 0;
    std::vector<std::int64_t> numbers;
    std::u16string name;
    friend std::strong_ordering operator<=>(const ChapterSortKey&, const ChapterSortKey&) = default;
    friend bool operator==(const ChapterSortKey&, const ChapterSortKey&) = default;
};
ChapterSortKey chapterSortKey(std::u16string_view title);

// The title of the chapter after `title`: its last number plus one in the same style, the
// words after the number dropped (第十二章 龙吟 gives 第十三章, 第99章 gives 第100章). A title
// with no number follows the book's numbered titles (the next after the last of them); a
// prologue with none before it gives 第一章; anything else gets 2 appended.
std::u16string nextChapterTitle(std::u16string_view title, const std::vector<std::u16string>& bookTitles);

} // namespace penlark
