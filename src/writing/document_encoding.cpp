#include "writing/document_encoding.h"

#include "text/gb_codec.h"

#include <unicode/uchar.h>

#include <optional>

namespace penlark {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool hasNonAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool onlyLineFeeds(std::string_view bytes)
{
    return bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
}

std::optional<std::u16string> utf16Units(std::string_view bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(littleEndian ? (a | (b << 8)) : ((a << 8) | b)));
    }
    // Surrogates must pair up; a zero character would cut the text short.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return units;
}

std::string utf16Bytes(std::u16string_view units, bool littleEndian)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t u : units) {
        const auto low = static_cast<char>(u & 0xFF);
        const auto high = static_cast<char>(u >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

std::string withLineFeeds(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

std::optional<DecodedDocument> asUtf16(std::string_view body, bool littleEndian, DocumentEncoding encoding)
{
    const std::optional<std::u16string> units = utf16Units(body, littleEndian);
    if (!units) return std::nullopt;
    GbText text = GbText::fromUtf16(*units);
    if (text.toUtf16() != *units) return std::nullopt;
    const bool lineFeeds = units->find(u'\n') != std::u16string::npos && units->find(u'\r') == std::u16string::npos;
    return DecodedDocument{std::move(text), encoding, lineFeeds};
}

// Whether a GB18030 four-byte sequence beyond the basic plane names an assigned character
// that is not for private use.
bool isTypableBeyondBasicPlane(std::string_view four)
{
    auto byte = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(four[k])); };
    if (byte(2) < 0x81 || byte(2) > 0xFE || byte(3) < 0x30 || byte(3) > 0x39) return false;
    const UChar32 point =
        0x10000 + (byte(0) - 0x90) * 12600 + (byte(1) - 0x30) * 1260 + (byte(2) - 0x81) * 10 + (byte(3) - 0x30);
    if (point > 0x10FFFF) return false;
    const auto type = static_cast<UCharCategory>(u_charType(point));
    return type != U_UNASSIGNED && type != U_PRIVATE_USE_CHAR;
}

// How far a text strays from what Chinese writers type, summed over its characters, read from
// its code page 936 / GB18030 bytes: 0 for ASCII, the 3755 common characters of GB2312's
// first level and everyday punctuation; a little for the second level and the symbol rows;
// more for GBK's extra characters; much more for user-defined cells and characters beyond the
// code page. Text in the wrong encoding scores high: its bytes pair up into rare cells.
std::size_t unusualness(std::string_view bytes)
{
    std::size_t total = 0;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= n || lead == 0x80 || lead == 0xFF) {
            total += 10;
            ++i;
            continue;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (trail >= 0x30 && trail <= 0x39 && i + 3 < n) {
            // A four-byte sequence: a character the code page lacks. Beyond the basic plane
            // (emoji, rare characters) a writer may well have typed it; in it, hardly. A code
            // point no character is assigned to, or a private one, no one typed.
            total += lead >= 0x90 && isTypableBeyondBasicPlane(bytes.substr(i, 4)) ? 2 : 10;
            i += 4;
            continue;
        }
        const bool gb2312Cell = trail >= 0xA1 && trail <= 0xFE;
        if (gb2312Cell && lead >= 0xB0 && lead <= 0xD7 && !(lead == 0xD7 && trail > 0xF9)) {
            // first level: the common characters
        } else if (gb2312Cell && (lead == 0xA1 || lead == 0xA3)) {
            // everyday punctuation and full-width forms
        } else if (gb2312Cell && lead >= 0xD8 && lead <= 0xF7) {
            total += 1;  // second level
        } else if (gb2312Cell && lead == 0xA2) {
            total += 1;  // list numbers
        } else if (gb2312Cell && lead >= 0xA4 && lead <= 0xA9) {
            total += 2;  // kana, Greek, Cyrillic, pinyin, box drawing
        } else if ((gb2312Cell && ((lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)) ||
                   (!gb2312Cell && lead >= 0xA1 && lead <= 0xA7)) {
            total += 10;  // user-defined cells
        } else {
            total += 3;  // GBK's extra characters and symbols
        }
        i += 2;
    }
    return total;
}

// What the UTF-8 reading's ASCII letters and symbols glued to a character outside ASCII add
// to its unusualness: in Chinese prose a Latin letter right after a character is itself
// unusual, and it is just what a code page character whose second byte is ASCII (淇則, 寤嘆)
// leaves when the byte before was read as the end of a UTF-8 character (俄t, 廇@).
std::size_t gluedLetters(std::string_view utf8)
{
    std::size_t total = 0;
    for (std::size_t i = 1; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x40 && c <= 0x7E && static_cast<unsigned char>(utf8[i - 1]) >= 0x80) total += 4;
    }
    return total;
}

std::optional<DecodedDocument> asUtf8(std::string_view body, DocumentEncoding encoding)
{
    if (body.find('\0') != std::string_view::npos || !isValidUtf8(body)) return std::nullopt;
    GbText text = GbText::fromUtf8(body);
    if (text.toUtf8() != body) return std::nullopt;
    return DecodedDocument{std::move(text), encoding, onlyLineFeeds(body)};
}

} // namespace

DecodedDocument decodeDocument(std::string_view bytes)
{
    std::optional<DecodedDocument> decoded;
    if (bytes.starts_with(kUtf16LeMark)) {
        decoded = asUtf16(bytes.substr(2), true, DocumentEncoding::Utf16LeWithMark);
    } else if (bytes.starts_with(kUtf16BeMark)) {
        decoded = asUtf16(bytes.substr(2), false, DocumentEncoding::Utf16BeWithMark);
    } else if (bytes.starts_with(kUtf8Mark)) {
        decoded = asUtf8(bytes.substr(3), DocumentEncoding::Utf8WithMark);
    }
    if (decoded) return std::move(*decoded);

    // A plain text document: its bytes up to the first zero byte, exactly. It is shown whole
    // only if they are valid code page 936 (or GB18030) text the editor can hand back unchanged.
    const std::size_t zero = bytes.find('\0');
    const std::string_view text = bytes.substr(0, zero);
    const bool wholeCodePage = zero == std::string_view::npos && gbRoundTrips(text);

    // UTF-8 without a mark only on evidence: the bytes are valid UTF-8 and read as more
    // ordinary text that way than as the program's own code page. Short code page 936 texts
    // (a title, a one-line note) are often valid UTF-8 by chance; a tie goes to the code page.
    if (hasNonAscii(bytes)) {
        decoded = asUtf8(bytes, DocumentEncoding::Utf8);
        if (decoded && (!wholeCodePage || unusualness(decoded->text.bytes()) + gluedLetters(bytes) < unusualness(text))) {
            return std::move(*decoded);
        }
    }

    DecodedDocument document{GbText::fromBytes(std::string(text)), DocumentEncoding::CodePage936, onlyLineFeeds(text)};
    if (!wholeCodePage) {
        document.encoding = DocumentEncoding::Unrecognised;
        document.lineFeeds = false;
    }
    return document;
}

std::string encodeDocument(const GbText& text, DocumentEncoding encoding, bool lineFeeds)
{
    const bool restoreLineFeeds = lineFeeds && encoding != DocumentEncoding::Unrecognised;
    switch (encoding) {
    case DocumentEncoding::Utf8:
    case DocumentEncoding::Utf8WithMark: {
        std::string utf8 = text.toUtf8();
        if (restoreLineFeeds) utf8 = withLineFeeds(std::move(utf8));
        return encoding == DocumentEncoding::Utf8WithMark ? std::string(kUtf8Mark) + utf8 : utf8;
    }
    case DocumentEncoding::Utf16LeWithMark:
    case DocumentEncoding::Utf16BeWithMark: {
        const bool little = encoding == DocumentEncoding::Utf16LeWithMark;
        const GbText source = restoreLineFeeds ? GbText::fromBytes(withLineFeeds(text.bytes())) : text;
        return std::string(little ? kUtf16LeMark : kUtf16BeMark) + utf16Bytes(source.toUtf16(), little);
    }
    case DocumentEncoding::CodePage936:
    case DocumentEncoding::Unrecognised:
        break;
    }
    return restoreLineFeeds ? withLineFeeds(text.bytes()) : text.bytes();
}

namespace {

// The line break that ends at `end` (CR LF, or a lone CR or LF), 0 where none does.
std::size_t breakEndingAt(std::string_view bytes, std::size_t end)
{
    if (end == 0) return 0;
    if (bytes[end - 1] == '\n') return end >= 2 && bytes[end - 2] == '\r' ? 2 : 1;
    return bytes[end - 1] == '\r' ? 1 : 0;
}

std::size_t breakStartingAt(std::string_view bytes, std::size_t at)
{
    if (at >= bytes.size()) return 0;
    if (bytes[at] == '\r') return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    return bytes[at] == '\n' ? 1 : 0;
}

} // namespace

GbText keepLineBreaks(const GbText& original, const GbText& edited)
{
    const std::string_view was = original.bytes();
    const std::string_view now = edited.bytes();
    // The longest stretch at the start where the two agree, a line break matching any line
    // break; then the same from the end, not reaching back into the first stretch.
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < was.size() && b < now.size()) {
        const std::size_t wasBreak = breakStartingAt(was, a);
        const std::size_t nowBreak = breakStartingAt(now, b);
        if (wasBreak > 0 && nowBreak > 0) {
            a += wasBreak;
            b += nowBreak;
        } else if (wasBreak == 0 && nowBreak == 0 && was[a] == now[b]) {
            ++a;
            ++b;
        } else {
            break;
        }
    }
    std::size_t c = was.size();
    std::size_t d = now.size();
    while (c > a && d > b) {
        const std::size_t wasBreak = breakEndingAt(was, c);
        const std::size_t nowBreak = breakEndingAt(now, d);
        if (wasBreak > 0 && nowBreak > 0 && c - wasBreak >= a && d - nowBreak >= b) {
            c -= wasBreak;
            d -= nowBreak;
        } else if (wasBreak == 0 && nowBreak == 0 && was[c - 1] == now[d - 1]) {
            --c;
            --d;
        } else {
            break;
        }
    }
    // A lone CR kept from one side must not meet an LF from the other: the two would read
    // as one CR LF, a line break fewer. Such a seam takes the edited side's break instead.
    auto byteBefore = [&](std::size_t wasEnd, std::size_t nowFrom, std::size_t nowTo) {
        return nowTo > nowFrom ? now[nowTo - 1] : (wasEnd > 0 ? was[wasEnd - 1] : '\0');
    };
    for (bool changed = true; changed;) {
        changed = false;
        const char afterPrefix = d > b ? now[b] : (c < was.size() ? was[c] : '\0');
        if (a > 0 && was[a - 1] == '\r' && afterPrefix == '\n') {
            a -= breakEndingAt(was, a);
            b -= breakEndingAt(now, b);
            changed = true;
        }
        if (c < was.size() && was[c] == '\n' && byteBefore(a, b, d) == '\r') {
            c += breakStartingAt(was, c);
            d += breakStartingAt(now, d);
            changed = true;
        }
    }
    std::string kept;
    kept.reserve(a + (d - b) + (was.size() - c));
    kept.append(was.substr(0, a)).append(now.substr(b, d - b)).append(was.substr(c));
    return GbText::fromBytes(std::move(kept));
}

} // namespace penlark
