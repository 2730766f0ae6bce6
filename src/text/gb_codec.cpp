#include "text/gb_codec.h"

#include "text/gb_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace penlark {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU converter unavailable: ") + name);
    return converter;
}

UConverter* gb18030()
{
    thread_local Converter converter = openConverter("gb18030");
    return converter.get();
}

// Characters that code page 936 cannot hold take their GB18030 bytes instead of "?".
void writeGb18030Form(const void*, UConverterFromUnicodeArgs* args, const UChar* codeUnits, int32_t length,
                      UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
    // A lone surrogate is no character: it becomes the replacement character, not a control byte.
    static const UChar replacement[] = {0xFFFD};
    if (reason != UCNV_UNASSIGNED) {
        codeUnits = replacement;
        length = 1;
    }
    char bytes[16];
    UErrorCode inner = U_ZERO_ERROR;
    ucnv_resetFromUnicode(gb18030());
    const int32_t written = ucnv_fromUChars(gb18030(), bytes, sizeof bytes, codeUnits, length, &inner);
    *status = U_ZERO_ERROR;
    if (U_FAILURE(inner) || written <= 0) {
        ucnv_cbFromUWriteSub(args, 0, status);
        return;
    }
    ucnv_cbFromUWriteBytes(args, bytes, written, 0, status);
}

UConverter* cp936Encoder()
{
    thread_local Converter converter = [] {
        Converter opened = openConverter("windows-936");
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(opened.get(), writeGb18030Form, nullptr, nullptr, nullptr, &status);
        return opened;
    }();
    return converter.get();
}

UConverter* cp936Decoder()
{
    thread_local Converter converter = openConverter("windows-936");
    return converter.get();
}

// ICU counts in 32-bit ints. Text of any size goes through in pieces of this many input
// units, the converter carrying a character that a piece boundary splits; no buffer size
// handed to ICU can overflow.
constexpr std::size_t kPiece = std::size_t{1} << 20;

[[noreturn]] void conversionFailed(const char* what, UErrorCode status)
{
    throw ConversionError(std::string(what) + ": " + u_errorName(status));
}

// Decodes all of `bytes` onto the end of `out`. Every byte gives at most one UTF-16 unit (a
// four-byte GB18030 form gives two), so `out` grows by at most the byte count.
void appendDecoded(UConverter* converter, std::string_view bytes, std::u16string& out)
{
    if (bytes.empty()) return;
    ucnv_resetToUnicode(converter);
    std::size_t used = out.size();
    const char* source = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    for (;;) {
        const std::size_t pieceBytes = std::min<std::size_t>(static_cast<std::size_t>(end - source), kPiece);
        const bool last = pieceBytes == static_cast<std::size_t>(end - source);
        // Room for the piece, within a caller's reserve while it lasts (ICU stops at the
        // limit and says so); past it the string grows geometrically by itself.
        if (out.size() - used < pieceBytes + 8) {
            const std::size_t reserved = std::min(out.capacity(), used + pieceBytes + 8);
            out.resize(reserved - used >= 64 ? reserved : used + pieceBytes + 8);
        }
        UChar* target = reinterpret_cast<UChar*>(out.data() + used);
        UChar* const targetLimit = target + std::min<std::size_t>(out.size() - used, 2 * kPiece);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, targetLimit, &source, source + pieceBytes, nullptr, last, &status);
        used = static_cast<std::size_t>(reinterpret_cast<char16_t*>(target) - out.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        if (U_FAILURE(status)) conversionFailed("decoding", status);
        if (last) break;
    }
    out.resize(used);
}

bool isPrivateUse(char16_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// Two-byte codes that code page 936 reads as private-use characters where GB18030 has a real
// character that code page 936 cannot write (䶮 at FE9F, ḿ at A8BC, the radicals and
// extension-A ideographs of FE50..FEA0). The encoder writes such a character as those two
// bytes, its GB18030 form, so they must read back as the character; every other code reads
// exactly as code page 936.
using Replacements = std::unordered_map<char16_t, char16_t>;

std::u16string decodeRow(UConverter* converter, const std::string& row)
{
    std::u16string out(row.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
    const int32_t written = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                          static_cast<int32_t>(out.size()), row.data(),
                                          static_cast<int32_t>(row.size()), &status);
    out.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(written));
    return out;
}

Replacements findReplacements()
{
    Replacements found;
    Converter cp936 = openConverter("windows-936");
    Converter strict = openConverter("windows-936");
    Converter gb = openConverter("gb18030");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(strict.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            row += static_cast<char>(lead);
            row += static_cast<char>(trail);
        }
        // Every two-byte code is one BMP character in both tables; a row that is not is skipped.
        const std::u16string asCp936 = decodeRow(cp936.get(), row);
        const std::u16string asGb18030 = decodeRow(gb.get(), row);
        if (asCp936.size() != row.size() / 2 || asGb18030.size() != asCp936.size()) continue;
        for (std::size_t i = 0; i < asCp936.size(); ++i) {
            const UChar real = asGb18030[i];
            if (!isPrivateUse(asCp936[i]) || isPrivateUse(real) || real == 0xFFFD) continue;
            char bytes[8];
            UErrorCode error = U_ZERO_ERROR;
            ucnv_resetFromUnicode(strict.get());
            ucnv_fromUChars(strict.get(), bytes, sizeof bytes, &real, 1, &error);
            if (U_SUCCESS(error)) continue;  // code page 936 writes it elsewhere (the euro sign)
            error = U_ZERO_ERROR;
            ucnv_resetFromUnicode(gb.get());
            const int32_t length = ucnv_fromUChars(gb.get(), bytes, sizeof bytes, &real, 1, &error);
            if (U_FAILURE(error) || length != 2 || std::string_view(bytes, 2) != std::string_view(row).substr(i * 2, 2))
                continue;
            found.emplace(asCp936[i], real);
        }
    }
    return found;
}

void appendDecodedCp936(std::string_view bytes, std::u16string& out)
{
    static const Replacements replacements = findReplacements();
    const std::size_t start = out.size();
    appendDecoded(cp936Decoder(), bytes, out);
    for (std::size_t i = start; i < out.size(); ++i) {
        if (!isPrivateUse(out[i])) continue;
        if (const auto found = replacements.find(out[i]); found != replacements.end()) out[i] = found->second;
    }
}

} // namespace

std::string encodeGbFromUtf16(std::u16string_view utf16)
{
    if (utf16.empty()) return {};
    UConverter* converter = cp936Encoder();
    ucnv_resetFromUnicode(converter);
    // Sized for one byte per ASCII unit and two for any other; the rare four-byte form grows it.
    std::size_t expected = 0;
    for (const char16_t unit : utf16) expected += unit < 0x80 ? 1 : 2;
    std::string out(expected + 8, '\0');
    std::size_t used = 0;
    const UChar* source = reinterpret_cast<const UChar*>(utf16.data());
    const UChar* const end = source + utf16.size();
    for (;;) {
        const std::size_t pieceUnits = std::min<std::size_t>(static_cast<std::size_t>(end - source), kPiece);
        const bool last = pieceUnits == static_cast<std::size_t>(end - source);
        if (out.size() - used < 16) out.resize(out.size() + std::max<std::size_t>(out.size() / 2, 4 * pieceUnits + 16));
        char* target = out.data() + used;
        char* const targetLimit = target + std::min<std::size_t>(out.size() - used, 8 * kPiece);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, targetLimit, &source, source + pieceUnits, nullptr, last, &status);
        used = static_cast<std::size_t>(target - out.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            if (out.size() - used < 16) out.resize(out.size() + std::max<std::size_t>(out.size() / 2, 4 * pieceUnits + 16));
            continue;
        }
        if (U_FAILURE(status)) conversionFailed("encoding", status);
        if (last) break;
    }
    out.resize(used);
    return out;
}

std::string encodeGbFromUtf8(std::string_view utf8) { return encodeGbFromUtf16(utf16FromUtf8(utf8)); }

std::u16string decodeGbToUtf16(std::string_view bytes)
{
    // Runs of one- and two-byte characters go through the code page, each GB18030 four-byte
    // sequence through the GB18030 table. Characters are stepped over as everywhere else, so a
    // four-byte form right after a single-byte euro sign is still found.
    // About one unit per character: Chinese text needs half a unit per byte, so reserving
    // the byte count would double the memory. (Rare texts that need more grow as usual.)
    const auto high = static_cast<std::size_t>(
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    std::u16string out;
    out.reserve(bytes.size() - high / 2 + 16);
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = charLengthAt(bytes, i);
        if (length == 4) {
            appendDecodedCp936(bytes.substr(runStart, i - runStart), out);
            appendDecoded(gb18030(), bytes.substr(i, 4), out);
            runStart = i + 4;
        }
        i += length;
    }
    appendDecodedCp936(bytes.substr(runStart), out);
    return out;
}

std::string decodeGbToUtf8(std::string_view bytes) { return utf8FromUtf16(decodeGbToUtf16(bytes)); }

std::u16string utf16FromUtf8(std::string_view utf8)
{
    // In pieces that end before a character's lead byte, so no character is split.
    std::u16string out(utf8.size(), u'\0');
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t end = std::min(utf8.size(), at + kPiece);
        for (int back = 0; back < 3 && end < utf8.size() && end > at + 1 &&
                           (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80;
             ++back) {
            --end;
        }
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        const auto capacity = static_cast<int32_t>(std::min(out.size() - used, kPiece));
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data() + used), capacity, &length, utf8.data() + at, static_cast<int32_t>(end - at), 0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) conversionFailed("reading UTF-8", status);
        used += static_cast<std::size_t>(length);
        at = end;
    }
    out.resize(used);
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16)
{
    // In pieces that never part a surrogate pair; each piece's length is asked first.
    std::string out;
    std::size_t at = 0;
    while (at < utf16.size()) {
        std::size_t end = std::min(utf16.size(), at + kPiece);
        if (end < utf16.size() && end > at + 1 && (utf16[end - 1] & 0xFC00) == 0xD800) --end;
        const auto* source = reinterpret_cast<const UChar*>(utf16.data() + at);
        const auto sourceLength = static_cast<int32_t>(end - at);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(nullptr, 0, &length, source, sourceLength, 0xFFFD, nullptr, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) conversionFailed("writing UTF-8", status);
        const std::size_t used = out.size();
        out.resize(used + static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data() + used, length, &length, source, sourceLength, 0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) conversionFailed("writing UTF-8", status);
        at = end;
    }
    return out;
}

bool gbRoundTrips(std::string_view bytes)
{
    // Piece by piece, cut at character starts, so the check never holds more than a piece.
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && end - at < kPiece) end += charLengthAt(bytes, end);
        const std::string_view piece = bytes.substr(at, end - at);
        if (encodeGbFromUtf16(decodeGbToUtf16(piece)) != piece) return false;
        at = end;
    }
    return true;
}

} // namespace penlark
