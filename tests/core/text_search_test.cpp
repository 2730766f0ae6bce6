// The search routines over code page 936 bytes: forward, backward and replace-all.
#include "aids/text_search.h"

#include "replace_all.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

// Takes bytes as they are, for byte patterns that UTF-8 literals cannot spell.
GbText bytes(const char* raw) { return GbText::fromBytes(raw); }

// One search case: from is a byte offset and expected is the byte offset of the hit, or -1 for
// none.
struct SearchCase {
    const char* label;
    GbText text;
    GbText term;
    int from;  // start (forward) or limit (backward)
    bool matchCase;
    int expected;
};

// Names each parameterised case by its label in test output.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.label; }

class SearchForward : public ::testing::TestWithParam<SearchCase> {};

// The hit is the first one at or after from that starts at a character boundary and matches the
// term in whole characters.
TEST_P(SearchForward, findsTheFirstHitAtACharacterStart)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(searchForward(c.text, c.term, c.from, c.matchCase), c.expected);
}

// 丄 is 81 41 and 乤 81 61: their second bytes look like 'A' and 'a'.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchForward,
    ::testing::Values(
        SearchCase{"caseless finds the capital first", "Abc abc"_gb, "abc"_gb, 0, false, 0},
        SearchCase{"matching case skips it", "Abc abc"_gb, "abc"_gb, 0, true, 4},
        SearchCase{"term in capitals, caseless", "xx abc"_gb, "ABC"_gb, 0, false, 3},
        SearchCase{"start at a hit", "aaaa"_gb, "aa"_gb, 2, false, 2},
        SearchCase{"start at the end", "aaaa"_gb, "aa"_gb, 4, false, -1},
        SearchCase{"start past the end", "aaaa"_gb, "aa"_gb, 9, false, -1},
        SearchCase{"term longer than the rest", "aaaa"_gb, "aa"_gb, 3, false, -1},
        SearchCase{"negative start is the beginning", "ab"_gb, "a"_gb, -5, false, 0},
        SearchCase{"empty term", "ab"_gb, GbText(), 0, false, -1},
        SearchCase{"empty text", GbText(), "a"_gb, 0, false, -1},
        SearchCase{"double-byte term", "ab中文中"_gb, "中"_gb, 4, false, 6},
        SearchCase{"bytes across a character boundary", "中文"_gb, "形"_gb, 0, false, -1},
        SearchCase{"second byte like a letter is no character", bytes("\x81\x41" "A"), "A"_gb, 0, true, 2},
        SearchCase{"second bytes never fold", bytes("\x81\x61"), bytes("\x81\x41"), 0, false, -1},
        SearchCase{"same double-byte character, caseless", bytes("x\x81\x41"), bytes("\x81\x41"), 0, false, 1},
        SearchCase{"euro sign is one byte", bytes("\x80" "a"), "a"_gb, 0, false, 1},
        SearchCase{"full-width letters do not fold", "Ａ"_gb, "ａ"_gb, 0, false, -1},
        SearchCase{"across a line break", "ab\r\ncd"_gb, "b\r\nc"_gb, 0, false, 1}));

// A four-byte character is never split: its last two bytes are no hit, and after "a" and the
// emoji, "b" is at 1+4 = 5.
TEST(SearchForward, neverStartsInsideAFourByteCharacter)
{
    const GbText emoji = "😀"_gb;
    ASSERT_EQ(emoji.size(), 4u);
    EXPECT_EQ(searchForward(emoji, emoji.substr(2), 0, true), -1);
    EXPECT_EQ(searchForward("a"_gb + emoji + "b"_gb, "b"_gb, 0, true), 5);
    EXPECT_EQ(searchForward("a"_gb + emoji, emoji, 0, true), 1);
}

// from is a limit: a hit must end at or before it.
class SearchBackward : public ::testing::TestWithParam<SearchCase> {};

// Returns the start of the last hit ending within the limit, or -1.
TEST_P(SearchBackward, findsTheLastHitWithinTheLimit)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(searchBackward(c.text, c.term, c.from, c.matchCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchBackward,
    ::testing::Values(SearchCase{"hit ending at the limit", "abcabc"_gb, "abc"_gb, 3, false, 0},
                      SearchCase{"last of two", "abcabc"_gb, "abc"_gb, 6, false, 3},
                      SearchCase{"second not wholly inside", "abcabc"_gb, "abc"_gb, 5, false, 0},
                      SearchCase{"limit zero", "abcabc"_gb, "abc"_gb, 0, false, -1},
                      SearchCase{"negative limit", "abc"_gb, "abc"_gb, -1, false, -1},
                      SearchCase{"limit past the end", "abcabc"_gb, "abc"_gb, 99, false, 3},
                      SearchCase{"matching case", "abcABC"_gb, "abc"_gb, 6, true, 0},
                      SearchCase{"caseless", "abcABC"_gb, "abc"_gb, 6, false, 3},
                      SearchCase{"overlapping hits, the last start", "aaaa"_gb, "aa"_gb, 4, false, 2},
                      SearchCase{"bytes across a character boundary", "中文"_gb, "形"_gb, 4, false, -1},
                      SearchCase{"double-byte", "中文中文"_gb, "文"_gb, 7, false, 2}));

// One replace-all case: every hit of term in text becomes replacement, with matchCase as in the
// searches.
struct ReplaceCase {
    const char* label;
    GbText text;
    GbText term;
    GbText replacement;
    bool matchCase;
    GbText expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.label; }

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

// Hits are taken from the left and each scan resumes after the inserted text, so "aaa" with "aa"
// gives "ba" and an inserted "aa" is not matched again.
TEST_P(ReplaceAll, replacesLeftToRightWithoutOverlap)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(replaceAllOccurrences(c.text, c.term, c.replacement, c.matchCase), c.expected);
}

// An empty term changes nothing, and a term whose bytes span two characters is not replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    ::testing::Values(ReplaceCase{"every hit", "a1a1"_gb, "a"_gb, "bb"_gb, false, "bb1bb1"_gb},
                      ReplaceCase{"no overlap", "aaa"_gb, "aa"_gb, "b"_gb, false, "ba"_gb},
                      ReplaceCase{"replacement not scanned again", "ab"_gb, "a"_gb, "aa"_gb, false, "aab"_gb},
                      ReplaceCase{"caseless", "abc ABC"_gb, "abc"_gb, "x"_gb, false, "x x"_gb},
                      ReplaceCase{"matching case", "abc ABC"_gb, "abc"_gb, "x"_gb, true, "x ABC"_gb},
                      ReplaceCase{"empty replacement deletes", "a-b-c"_gb, "-"_gb, GbText(), false, "abc"_gb},
                      ReplaceCase{"empty term", "abc"_gb, GbText(), "x"_gb, false, "abc"_gb},
                      ReplaceCase{"empty text", GbText(), "a"_gb, "x"_gb, false, GbText()},
                      ReplaceCase{"nothing found", "abc"_gb, "z"_gb, "x"_gb, false, "abc"_gb},
                      ReplaceCase{"Chinese", "中文中"_gb, "中"_gb, "Z"_gb, false, "Z文Z"_gb},
                      ReplaceCase{"not across characters", "中文"_gb, "形"_gb, "x"_gb, false, "中文"_gb},
                      ReplaceCase{"other character with a letter-like byte", bytes("\x81\x61\x81\x41"),
                                  bytes("\x81\x41"), "x"_gb, false, bytes("\x81\x61" "x")}));

} // namespace
} // namespace penlark::test
