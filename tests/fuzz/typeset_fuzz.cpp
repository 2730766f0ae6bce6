// Typesetting any bytes, over the whole text and over any stretch of whole characters: it never
// fails, and on text that decodes cleanly it keeps every hanzi, letter and digit in order and
// changes nothing the second time.
#include "fuzz_support.h"

#include "text/gb_text.h"
#include "typeset/typesetter.h"

#include <algorithm>
#include <string>

using namespace penlark;

namespace {

// The hanzi, ASCII letters and digits of a text, in order: what typesetting may never touch.
std::u16string lettersOf(const GbText& text)
{
    std::u16string kept;
    for (const char16_t c : text.toUtf16()) {
        const bool letter = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (letter || (c >= 0x4E00 && c <= 0x9FFF)) kept += c;
    }
    return kept;
}

// The first character boundary at or after `position`, never between CR and LF: as the editor
// selects.
std::size_t boundaryAt(const std::string& bytes, std::size_t position)
{
    std::size_t at = 0;
    while (at < position && at < bytes.size()) at += charLengthAt(bytes, at);
    at = std::min(at, bytes.size());
    if (at > 0 && at < bytes.size() && bytes[at - 1] == '\r' && bytes[at] == '\n') ++at;
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const TypesetRules rules{.blankLineBetween = input.ConsumeBool(), .keepFirstLine = input.ConsumeBool()};
    const bool asUtf8 = input.ConsumeBool();
    std::size_t from = input.ConsumeIntegral<std::uint16_t>();
    std::size_t to = input.ConsumeIntegral<std::uint16_t>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    // As typed or pasted (UTF-8 made into the program's text), or as a file's raw bytes.
    const GbText text = asUtf8 ? GbText::fromUtf8(rest) : GbText::fromBytes(rest);
    const std::string& bytes = text.bytes();
    const bool clean = GbText::fromUtf16(text.toUtf16()) == text;

    const TypesetResult whole = typesetText(text, rules);
    if (clean) {
        FUZZ_CHECK(lettersOf(whole.text) == lettersOf(text));
        const TypesetResult again = typesetText(whole.text, rules);
        FUZZ_CHECK(again.text == whole.text);
        FUZZ_CHECK(again.marksChanged == 0);
    }

    if (from > to) std::swap(from, to);
    from = boundaryAt(bytes, from);
    to = std::max(from, boundaryAt(bytes, to));
    const TypesetResult part = typesetRange(text, from, to - from, rules);
    if (clean) FUZZ_CHECK(lettersOf(part.text) == lettersOf(text.substr(from, to - from)));
    return 0;
}
