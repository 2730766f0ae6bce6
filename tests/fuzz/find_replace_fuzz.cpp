// Find and replace against a naive reference that steps through the text one character at
// a time and compares whole characters, folding only ASCII letters that stand alone. The
// reference finds its characters with a decoder of its own, so a boundary fault in the
// program's is not shared by the check.
#include "fuzz_support.h"

#include "aids/text_search.h"
#include "replace_all.h"

#include <string>
#include <vector>

using namespace penlark;

namespace {

unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Code page 936 as extended by GB 18030: a byte below 0x81, or 0xFF, stands alone; a lead byte
// 0x81..0xFE takes the next byte with it, or the next three when they read digit, lead, digit;
// a lead byte at the very end stands alone.
std::size_t referenceLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto isLead = [&](std::size_t k) { return byte(k) >= 0x81 && byte(k) <= 0xFE; };
    const auto isDigit = [&](std::size_t k) { return byte(k) >= '0' && byte(k) <= '9'; };
    if (!isLead(at) || at + 1 == text.size()) return 1;
    if (at + 4 <= text.size() && isDigit(at + 1) && isLead(at + 2) && isDigit(at + 3)) return 4;
    return 2;
}

std::vector<std::size_t> characterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += referenceLength(text, i)) {
        FUZZ_CHECK(charLengthAt(text, i) == referenceLength(text, i));
        starts.push_back(i);
    }
    return starts;
}

bool naiveMatch(const std::string& text, const std::string& term, std::size_t at, bool matchCase)
{
    if (term.empty() || at + term.size() > text.size()) return false;
    std::size_t i = at;
    while (i < at + term.size()) {
        const std::size_t length = referenceLength(text, i);
        if (i + length > at + term.size()) return false;  // a hit covers whole characters
        for (std::size_t k = 0; k < length; ++k) {
            const auto have = static_cast<unsigned char>(text[i + k]);
            const auto want = static_cast<unsigned char>(term[i + k - at]);
            const bool letter = length == 1 && have < 0x80;
            if (have != want && (matchCase || !letter || folded(have) != folded(want))) return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool matchCase = input.ConsumeBool();
    const std::string term = input.ConsumeRandomLengthString(12);
    const std::string replacement = input.ConsumeRandomLengthString(12);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const GbText gbText = GbText::fromBytes(text);
    const GbText gbTerm = GbText::fromBytes(term);

    const std::vector<std::size_t> starts = characterStarts(text);
    std::vector<std::size_t> hits;
    for (const std::size_t at : starts) {
        if (naiveMatch(text, term, at, matchCase)) hits.push_back(at);
        // An empty term matches anywhere here; the searches below never find one.
        if (!term.empty()) {
            FUZZ_CHECK(termMatchesAt(gbText, gbTerm, static_cast<int>(at), matchCase) ==
                       naiveMatch(text, term, at, matchCase));
        }
    }

    // From every character start (and the end): the next hit forward, the last one before.
    std::vector<std::size_t> positions = starts;
    positions.push_back(text.size());
    for (const std::size_t from : positions) {
        int forward = -1;
        for (const std::size_t hit : hits) {
            if (hit >= from) {
                forward = static_cast<int>(hit);
                break;
            }
        }
        int backward = -1;
        for (const std::size_t hit : hits) {
            if (hit + term.size() <= from) backward = static_cast<int>(hit);
        }
        FUZZ_CHECK(searchForward(gbText, gbTerm, static_cast<int>(from), matchCase) == forward);
        FUZZ_CHECK(searchBackward(gbText, gbTerm, static_cast<int>(from), matchCase) == backward);
    }

    // Replace-all: left to right, hits never overlap, the replacement is not scanned again.
    std::string expected;
    if (term.empty()) {
        expected = text;
    } else {
        std::size_t i = 0;
        while (i < text.size()) {
            if (naiveMatch(text, term, i, matchCase)) {
                expected += replacement;
                i += term.size();
            } else {
                const std::size_t length = referenceLength(text, i);
                expected.append(text, i, length);
                i += length;
            }
        }
    }
    FUZZ_CHECK(replaceAllOccurrences(gbText, gbTerm, GbText::fromBytes(replacement), matchCase).bytes() == expected);
    return 0;
}
