/*
 * Finds the chapter and volume numbers in a chapter title, reads and writes Chinese and Arabic
 * numerals, and builds a sort key and the next chapter's title from those numbers. titleNumbers
 * walks the title for runs of one kind of numeral and values each run. It keeps only the runs
 * whose neighbours (第, 卷, a marker such as 章, a Latin word such as Chapter, or the title's start)
 * make them numbers. chapterSortKey and nextChapterTitle both build on that list. nextChapterTitle
 * writes the last number plus one in its own style, and falls back on the book's other titles when
 * the title has no number.
 */
#include "book/chapter_title.h"

#include <algorithm>
#include <array>

namespace penlark {

namespace {

// The largest value read or written, twelve nines. A twelve-digit Arabic run always fits under it,
// and adding one in nextChapterTitle stays far inside int64.
constexpr std::int64_t kLargestNumber = 999'999'999'999;

// A Chinese numeral's digit value (0-9) or unit (10, 100, 1000, 10000); -1 for neither.
int chineseDigit(char16_t c)
{
    switch (c) {
    case u'零': case u'〇': return 0;
    case u'一': case u'壹': return 1;
    case u'二': case u'贰': case u'两': return 2;
    case u'三': case u'叁': return 3;
    case u'四': case u'肆': return 4;
    case u'五': case u'伍': return 5;
    case u'六': case u'陆': return 6;
    case u'七': case u'柒': return 7;
    case u'八': case u'捌': return 8;
    case u'九': case u'玖': return 9;
    default: return -1;
    }
}

// Returns a unit's multiplier, or 0 (not -1 as chineseDigit does) for anything else, so callers
// test for a unit with "> 0".
int chineseUnit(char16_t c)
{
    switch (c) {
    case u'十': case u'拾': return 10;
    case u'百': case u'佰': return 100;
    case u'千': case u'仟': return 1000;
    case u'万': return 10000;
    default: return 0;
    }
}

// Decides the ChineseCapital style. 零, 〇, 两 and 万 are not in this set, so a run is capital only
// when it holds at least one of these characters.
bool isCapital(char16_t c) { return std::u16string_view(u"壹贰叁肆伍陆柒捌玖拾佰仟").find(c) != std::u16string_view::npos; }
bool isChineseNumeral(char16_t c) { return chineseDigit(c) >= 0 || chineseUnit(c) > 0; }
bool isArabic(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }
// Full-width digits lie above the ASCII ones, so one comparison picks which zero to subtract.
int arabicValue(char16_t c) { return c >= u'０' ? c - u'０' : c - u'0'; }
bool isSpace(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The words that make the number after them a chapter's or a volume's.
bool isMarkerAfter(char16_t c) { return std::u16string_view(u"章节回集卷部篇").find(c) != std::u16string_view::npos; }

// The Latin word that ends at `end` (a dot after it allowed), in small letters.
std::u16string latinWordBefore(std::u16string_view title, std::size_t end)
{
    // Steps over at most one dot, so for "Ch. 3" the word read is "ch". When no letters precede,
    // the word is empty and matches no marker.
    std::size_t begin = end;
    if (begin > 0 && title[begin - 1] == u'.') --begin;
    const std::size_t wordEnd = begin;
    while (begin > 0 && isAsciiLetter(title[begin - 1])) --begin;
    std::u16string word;
    for (std::size_t i = begin; i < wordEnd; ++i) {
        const char16_t c = title[i];
        word += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return word;
}

// Lower-case words only, because latinWordBefore has already folded the case. "no" lets "No. 5"
// count as a title number.
bool isLatinMarker(std::u16string_view word)
{
    static const std::array<std::u16string_view, 9> kWords = {u"chapter", u"ch", u"vol", u"volume", u"part",
                                                              u"book", u"episode", u"ep", u"no"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

bool isLatinVolume(std::u16string_view word)
{
    return word == u"vol" || word == u"volume" || word == u"book" || word == u"part";
}

char16_t previousNonSpace(std::u16string_view title, std::size_t start)
{
    while (start > 0 && isSpace(title[start - 1])) --start;
    // Gives u'\0' when only spaces, or nothing, stand before start, and no check in this file
    // treats that value as a marker.
    return start > 0 ? title[start - 1] : u'\0';
}

// Whether the number [start, end) numbers a volume (卷二, 第一卷, 第二部, Vol. 2) rather than a
// chapter.
bool isVolumeNumber(std::u16string_view title, std::size_t start, std::size_t end)
{
    // Traced for 第一卷: the character after 一 is 卷. For 卷二, the previous non-space character is 卷.
    // For "Vol. 2", the space is skipped and latinWordBefore steps over the dot to read "vol".
    const char16_t next = end < title.size() ? title[end] : u'\0';
    std::size_t before = start;
    while (before > 0 && isSpace(title[before - 1])) --before;
    return previousNonSpace(title, start) == u'卷' || next == u'卷' || next == u'部' ||
           isLatinVolume(latinWordBefore(title, before));
}

// Whether the run [start, end) of numerals is a chapter's or volume's number by what stands
// around it.
bool isTitleNumber(std::u16string_view title, std::size_t start, std::size_t end, bool arabic)
{
    // The marker after the run is checked first, so 第十二章 passes on 章 alone. Otherwise only the
    // nearest non-space character before the run decides. "Room 12" fails because "room" is not a
    // listed word.
    std::size_t before = start;
    while (before > 0 && isSpace(title[before - 1])) --before;
    const char16_t next = end < title.size() ? title[end] : u'\0';
    if (next != u'\0' && isMarkerAfter(next)) return true;
    if (before > 0) {
        const char16_t previous = title[before - 1];
        if (previous == u'第' || previous == u'卷') return true;
        return isLatinMarker(latinWordBefore(title, before));
    }
    // A number that opens the title: 12 标题, 012, 十二、标题.
    if (arabic) return true;
    // A Chinese run at the title's start counts only when the title ends there or a listed
    // separator follows. So 十二、标题 counts, but 三十六计 does not, because 计 follows.
    return next == u'\0' || next == u'、' || next == u'.' || next == u'．' || next == u'：' || next == u':';
}

// Pads on the left up to width, so 8 with width 3 gives "008". Width 0 pads nothing, and a longer
// number such as 1000 is never cut.
std::u16string renderArabic(std::int64_t value, NumeralStyle style, std::size_t width)
{
    std::u16string digits;
    for (const char c : std::to_string(value)) digits += static_cast<char16_t>(c);
    while (digits.size() < width) digits.insert(digits.begin(), u'0');
    if (style == NumeralStyle::FullWidth) {
        for (char16_t& c : digits) c = static_cast<char16_t>(c - u'0' + u'０');
    }
    return digits;
}

// Below ten thousand; `inner` when something stands before it (一万零一十, not 一万零十).
std::u16string chineseBelowTenThousand(std::int64_t value, bool inner, bool capital)
{
    // Walks thousands down to ones. `started` drops the 一 before 十 only when 十 leads, so 12 gives
    // 十二 but 112 gives 一百一十二. `zero` remembers skipped digits and writes a single 零 before the
    // next non-zero digit once text exists, so 1009 gives 一千零九 and 110 gives 一百一十. With `inner`,
    // rest 10 gives 零一十.
    const std::u16string_view digits = capital ? u"零壹贰叁肆伍陆柒捌玖" : u"零一二三四五六七八九";
    const std::u16string_view units = capital ? u"仟佰拾" : u"千百十";
    std::u16string text;
    bool started = inner;
    bool zero = false;
    std::int64_t divisor = 1000;
    for (int position = 3; position >= 0; --position, divisor /= 10) {
        const auto digit = static_cast<std::size_t>((value / divisor) % 10);
        if (digit == 0) {
            zero = zero || (!text.empty() || inner);
            continue;
        }
        if (zero && (!text.empty() || inner)) text += digits[0];
        zero = false;
        if (!(position == 1 && digit == 1 && !started)) text += digits[digit];
        if (position > 0) text += units[static_cast<std::size_t>(3 - position)];
        started = true;
    }
    return text;
}

// A prefix test only, so 序章 and 楔子一 both count, and so does any title beginning with 序.
bool isPrologue(std::u16string_view title)
{
    for (const std::u16string_view word : {u"序", u"楔子", u"引子", u"前言", u"引言"}) {
        if (title.starts_with(word)) return true;
    }
    return false;
}

} // namespace

// Without units the run is read digit by digit, so 二〇二四 gives 2024, and the overflow test comes
// before each multiply.
std::optional<std::int64_t> chineseNumeralValue(std::u16string_view numerals)
{
    if (numerals.empty() || numerals.size() > 24) return std::nullopt;
    const bool withUnits = std::any_of(numerals.begin(), numerals.end(), [](char16_t c) { return chineseUnit(c) > 0; });
    if (!withUnits) {
        std::int64_t value = 0;
        for (const char16_t c : numerals) {
            const int digit = chineseDigit(c);
            if (digit < 0 || value > kLargestNumber / 10) return std::nullopt;
            value = value * 10 + digit;
        }
        return value;
    }
    // `current` holds the pending digit. A unit below 万 adds current times unit to section, and a
    // bare unit counts once. 万 folds everything so far into total. Trace of 三万五千: 3, then total
    // 30000, then section 5000, giving 35000. For 一百零三, 零 is overwritten by 三, giving 103.
    std::int64_t total = 0;
    std::int64_t section = 0;
    int current = -1;
    for (const char16_t c : numerals) {
        if (const int digit = chineseDigit(c); digit >= 0) {
            current = digit;
            continue;
        }
        const int unit = chineseUnit(c);
        if (unit == 0) return std::nullopt;
        if (unit == 10000) {
            total = (total + section + std::max(current, 0)) * 10000;
            section = 0;
        } else {
            section += (current < 0 ? 1 : current) * unit;
        }
        current = -1;
        if (total > kLargestNumber) return std::nullopt;
    }
    return total + section + std::max(current, 0);
}

// Splits on 万 and recurses on the upper part. For 30005 the upper part gives 三万, and the rest 5 is
// written as inner, giving 三万零五. Zero and negative values give 零.
std::u16string chineseNumeral(std::int64_t value, bool capital)
{
    if (value <= 0) return u"零";
    if (value < 10000) return chineseBelowTenThousand(value, false, capital);
    std::u16string text = chineseNumeral(value / 10000, capital) + u"万";
    const std::int64_t rest = value % 10000;
    if (rest == 0) return text;
    return text + chineseBelowTenThousand(rest, true, capital);
}

std::vector<TitleNumber> titleNumbers(std::u16string_view title)
{
    std::vector<TitleNumber> numbers;
    std::size_t i = 0;
    while (i < title.size()) {
        // The run's first character fixes its kind. ASCII and full-width digits may mix inside one
        // Arabic run, but Chinese numerals end it.
        const bool arabic = isArabic(title[i]);
        if (!arabic && !isChineseNumeral(title[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < title.size() && (arabic ? isArabic(title[end]) : isChineseNumeral(title[end]))) ++end;
        const std::u16string_view run = title.substr(i, end - i);
        std::optional<std::int64_t> value;
        NumeralStyle style = NumeralStyle::Arabic;
        if (arabic) {
            // Runs longer than twelve digits get no value and are dropped, yet i still moves to
            // the run's end.
            if (run.size() <= 12) {
                std::int64_t v = 0;
                for (const char16_t c : run) v = v * 10 + arabicValue(c);
                value = v;
            }
            // The first digit alone decides between full-width and ASCII style.
            style = run.front() >= u'０' ? NumeralStyle::FullWidth : NumeralStyle::Arabic;
        } else {
            value = chineseNumeralValue(run);
            style = std::any_of(run.begin(), run.end(), isCapital) ? NumeralStyle::ChineseCapital : NumeralStyle::Chinese;
        }
        if (value && isTitleNumber(title, i, end, arabic)) {
            numbers.push_back({*value, i, end - i, style, isVolumeNumber(title, i, end)});
        }
        i = end;
    }
    return numbers;
}

// Examples: 第3章 gives [0,3], 卷一 第9章 gives [1,9], and 卷二 第3章 gives [2,3]. The vectors compare
// element by element, so plain chapters come before volume one.
ChapterSortKey chapterSortKey(std::u16string_view title)
{
    ChapterSortKey key;
    const std::vector<TitleNumber> numbers = titleNumbers(title);
    // A chapter without a volume stands as in volume 0: before the volumes, among its own.
    if (!numbers.empty() && !numbers.front().volume) key.numbers.push_back(0);
    for (const TitleNumber& number : numbers) key.numbers.push_back(number.value);
    // The defaulted comparison takes group first. A prologue counts as one only when the title
    // holds no number, since a title with a number is group 1.
    key.group = !key.numbers.empty() ? 1 : isPrologue(title) ? 0 : 2;
    key.name = std::u16string(title);
    return key;
}

std::u16string nextChapterTitle(std::u16string_view title, const std::vector<std::u16string>& bookTitles)
{
    const std::vector<TitleNumber> numbers = titleNumbers(title);
    if (!numbers.empty()) {
        const TitleNumber& last = numbers.back();
        const std::int64_t next = std::min(last.value + 1, kLargestNumber);
        // Keeps everything before the last number, then the new number, then at most one marker
        // character right after it. 第十二章 龙吟 gives 第十三章.
        std::u16string text(title.substr(0, last.start));
        switch (last.style) {
        case NumeralStyle::Chinese: text += chineseNumeral(next); break;
        case NumeralStyle::ChineseCapital: text += chineseNumeral(next, true); break;
        default: {
            // Zeros in front (007) are kept to the same width.
            const char16_t first = title[last.start];
            // Zeros are kept only when the old number starts with one and is longer than one
            // digit. 007 gives 008, while 0 gives 1.
            const bool padded = last.length > 1 && (first == u'0' || first == u'０');
            text += renderArabic(next, last.style, padded ? last.length : 0);
        }
        }
        const std::size_t after = last.start + last.length;
        if (after < title.size() && isMarkerAfter(title[after])) text += title[after];
        return text;
    }
    // No number of its own: the next after the book's last numbered chapter.
    const std::u16string* lastNumbered = nullptr;
    // Picks the greatest key in group 1, then recurses with an empty list. That title has numbers,
    // so the recursion ends in the first branch.
    ChapterSortKey lastKey;
    for (const std::u16string& other : bookTitles) {
        ChapterSortKey key = chapterSortKey(other);
        if (key.group == 1 && (lastNumbered == nullptr || key > lastKey)) {
            lastNumbered = &other;
            lastKey = std::move(key);
        }
    }
    if (lastNumbered != nullptr) return nextChapterTitle(*lastNumbered, {});
    if (isPrologue(title)) return u"第一章";
    // A space goes between only after a non-space ASCII character, so "Intro" gives "Intro 2" and
    // 尾声 gives 尾声2. An empty title gives "2".
    const bool latinEnd = !title.empty() && title.back() < 0x80 && !isSpace(title.back());
    return std::u16string(title) + (latinEnd ? u" 2" : u"2");
}

} // namespace penlark
