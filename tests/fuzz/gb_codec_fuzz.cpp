// The codec's round trips over any input: whatever a writer can type (any Unicode text but
// the private-use area, which code page 936 shares with real characters) comes back
// unchanged through code page 936 and through UTF-8; any bytes decode to text that then
// survives the round trip; and no conversion comes back empty from a non-empty input.
#include "fuzz_support.h"

#include "text/gb_codec.h"
#include "text/gb_text.h"

#include <string>

using namespace penlark;

namespace {

// Valid UTF-16 from the fuzzer's numbers: surrogates only in pairs, no private use.
std::u16string typedText(FuzzedDataProvider& input)
{
    std::u16string text;
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 256);
    for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        // Mostly the Basic Multilingual Plane, where Chinese text lives.
        char32_t c = input.ConsumeBool() ? input.ConsumeIntegralInRange<char32_t>(0, 0xFFFF)
                                         : input.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000)) c = 0x4E2D;
        if (c >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        const std::u16string typed = typedText(input);
        const std::string gb = encodeGbFromUtf16(typed);
        FUZZ_CHECK(gb.size() >= typed.size());
        FUZZ_CHECK(decodeGbToUtf16(gb) == typed);
        FUZZ_CHECK(gbRoundTrips(gb));
        const std::string utf8 = utf8FromUtf16(typed);
        FUZZ_CHECK(utf8.size() >= typed.size());
        FUZZ_CHECK(utf16FromUtf8(utf8) == typed);
        FUZZ_CHECK(GbText::fromUtf8(utf8).bytes() == gb);
        FUZZ_CHECK(GbText::fromBytes(gb).toUtf8() == utf8);
        // Every character the editor steps over decodes on its own to what it decodes to in place.
        std::u16string pieces;
        for (std::size_t i = 0; i < gb.size(); i += charLengthAt(gb, i)) {
            pieces += decodeGbToUtf16(std::string_view(gb).substr(i, charLengthAt(gb, i)));
        }
        FUZZ_CHECK(pieces == typed);
    } else {
        const std::string bytes = input.ConsumeRemainingBytesAsString();
        const std::u16string decoded = decodeGbToUtf16(bytes);
        FUZZ_CHECK(decoded.empty() == bytes.empty());
        FUZZ_CHECK(decoded.size() <= bytes.size());
        const std::string again = encodeGbFromUtf16(decoded);
        FUZZ_CHECK(decodeGbToUtf16(again) == decoded);
        FUZZ_CHECK(gbRoundTrips(again));
        FUZZ_CHECK(gbRoundTrips(bytes) == (again == bytes));
        const std::u16string fromUtf8 = utf16FromUtf8(bytes);
        FUZZ_CHECK(fromUtf8.empty() == bytes.empty());
        FUZZ_CHECK(utf16FromUtf8(utf8FromUtf16(fromUtf8)) == fromUtf8);
    }
    return 0;
}
