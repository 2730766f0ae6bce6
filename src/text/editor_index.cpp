#include "text/editor_index.h"

#include "text/gb_codec.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

namespace penlark {

namespace {

bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

std::size_t linearOf(const unsigned char* p)
{
    return ((static_cast<std::size_t>(p[0] - 0x81) * 10 + (p[1] - 0x30)) * 126 + (p[2] - 0x81)) * 10 + (p[3] - 0x30);
}

} // namespace

// GB18030 four-byte forms from 90 30 81 30 to E3 32 9A 35 are U+10000..U+10FFFF, a surrogate
// pair; every other form is one unit (a character of the BMP or a replacement character).
std::size_t detail::fourByteUnits(const unsigned char* p)
{
    static const std::size_t first = linearOf(reinterpret_cast<const unsigned char*>("\x90\x30\x81\x30"));
    static const std::size_t last = linearOf(reinterpret_cast<const unsigned char*>("\xE3\x32\x9A\x35"));
    const std::size_t linear = linearOf(p);
    return linear >= first && linear <= last ? 2 : 1;
}

namespace {

// The one- and two-byte characters that read back as themselves: every pair the code page
// decodes and encodes to the same bytes, and the single bytes 0x80 and 0xFF where they do.
struct RoundTrips {
    std::bitset<128 * 256> pairs;  // by (lead - 0x80) * 256 + trail
    bool single80 = false;
    bool singleFF = false;
};

RoundTrips findRoundTrips()
{
    // Each sequence is followed by a line feed, which none swallows, so one conversion each
    // way covers them all.
    std::string batch;
    std::vector<unsigned> codes;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (!isTrail(static_cast<unsigned char>(trail))) continue;
            batch += static_cast<char>(lead);
            batch += static_cast<char>(trail);
            batch += '\n';
            codes.push_back(lead << 8 | trail);
        }
    }
    for (unsigned single : {0x80u, 0xFFu}) {
        batch += static_cast<char>(single);
        batch += '\n';
        codes.push_back(single);
    }
    const std::string back = encodeGbFromUtf16(decodeGbToUtf16(batch));
    RoundTrips found;
    std::size_t start = 0;
    for (const unsigned code : codes) {
        const std::size_t end = back.find('\n', start);
        if (end == std::string::npos) return RoundTrips{};  // nothing is taken on trust then
        const std::string_view piece = std::string_view(back).substr(start, end - start);
        start = end + 1;
        if (code <= 0xFF) {
            const bool same = piece.size() == 1 && static_cast<unsigned char>(piece[0]) == code;
            (code == 0x80 ? found.single80 : found.singleFF) = same;
            continue;
        }
        if (piece.size() == 2 && static_cast<unsigned char>(piece[0]) == code >> 8 &&
            static_cast<unsigned char>(piece[1]) == (code & 0xFF)) {
            found.pairs.set(((code >> 8) - 0x80) * 256 + (code & 0xFF));
        }
    }
    return found;
}

const RoundTrips& roundTrips()
{
    static const RoundTrips found = findRoundTrips();
    return found;
}

// A four-byte form survives when it reads back as itself and is no character the widget
// takes for a line break (U+2029, and the frame marks U+FDD0 and U+FDD1).
bool fourByteFormSurvives(std::string_view form)
{
    const std::u16string decoded = decodeGbToUtf16(form);
    if (decoded.size() == 1 && (decoded[0] == 0x2029 || decoded[0] == 0xFDD0 || decoded[0] == 0xFDD1)) return false;
    return encodeGbFromUtf16(decoded) == form;
}

} // namespace

bool survivesTheWidget(std::string_view bytes)
{
    const RoundTrips& table = roundTrips();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == '\n') return false;  // a lone LF; the one of a CR LF pair is stepped over
            if (b == '\r') {
                if (i + 1 >= n || p[i + 1] != '\n') return false;
                i += 2;
                continue;
            }
            ++i;
            continue;
        }
        const WidgetStep step = widgetStepAt(bytes, i);
        if (step.bytes == 2) {
            if (!table.pairs.test((b - 0x80) * 256 + p[i + 1])) return false;
        } else if (step.bytes == 4) {
            if (!fourByteFormSurvives(bytes.substr(i, 4))) return false;
        } else if (!(b == 0x80 && table.single80) && !(b == 0xFF && table.singleFF)) {
            return false;  // a lead byte on its own
        }
        i += step.bytes;
    }
    return true;
}

void EditorIndex::cut(std::string_view text, std::size_t from, std::size_t to, std::vector<Piece>& out) const
{
    Piece piece{0, 0};
    for (std::size_t i = from; i < to;) {
        const WidgetStep step = widgetStepAt(text, i);
        piece.bytes += step.bytes;
        piece.units += step.units;
        i += step.bytes;
        if (piece.bytes >= pieceBytes_) {
            out.push_back(piece);
            piece = {0, 0};
        }
    }
    if (piece.bytes > 0) out.push_back(piece);
}

void EditorIndex::sumFrom(std::size_t piece)
{
    byteStarts_.resize(pieces_.size() + 1);
    unitStarts_.resize(pieces_.size() + 1);
    byteStarts_[0] = 0;
    unitStarts_[0] = 0;
    for (std::size_t k = piece; k < pieces_.size(); ++k) {
        byteStarts_[k + 1] = byteStarts_[k] + pieces_[k].bytes;
        unitStarts_[k + 1] = unitStarts_[k] + pieces_[k].units;
    }
}

void EditorIndex::rebuild(std::string_view text)
{
    renewal_.stale = pieces_.size();
    pieces_.clear();
    cut(text, 0, text.size(), pieces_);
    sumFrom(0);
    renewal_.first = 0;
    renewal_.fresh = pieces_.size();
}

std::size_t EditorIndex::pieceOfByte(std::size_t byte) const
{
    // The last piece starting at or before the byte.
    const auto found = std::upper_bound(byteStarts_.begin(), byteStarts_.end() - 1, byte);
    return static_cast<std::size_t>(found - byteStarts_.begin()) - 1;
}

std::size_t EditorIndex::pieceOfUnit(std::size_t unit) const
{
    const auto found = std::upper_bound(unitStarts_.begin(), unitStarts_.end() - 1, unit);
    return static_cast<std::size_t>(found - unitStarts_.begin()) - 1;
}

void EditorIndex::renew(std::size_t oldSize, std::size_t start, std::size_t removed, std::size_t inserted,
                        const RegionOf& newBytes)
{
    std::string scratch;
    if (pieces_.empty()) {
        rebuild(newBytes(0, 0, scratch));
        return;
    }
    // A character is read from its first byte and up to three after it, so characters that
    // start four bytes or more before the edit stay as they were: the rescan starts at the
    // piece holding such a byte. It ends at a piece boundary after the edit where the new
    // reading falls in step with the old one.
    const std::size_t first = pieceOfByte(start >= 4 ? start - 4 : 0);
    std::size_t last = pieceOfByte(std::min(start + removed, oldSize - 1));
    const std::size_t regionStart = byteStarts_[first];
    for (;;) {
        const std::size_t regionEnd = byteStarts_[last + 1];  // in the old text
        const std::string_view region = newBytes(regionStart, regionEnd, scratch);
        const std::size_t newEnd = regionEnd - regionStart - removed + inserted;
        std::size_t i = 0;
        while (i < newEnd) i += widgetStepAt(region, i).bytes;
        if (i != newEnd && last + 1 < pieces_.size()) {
            ++last;  // a character runs over the old boundary: take the next piece too
            continue;
        }
        std::vector<Piece> fresh;
        cut(region, 0, newEnd, fresh);
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                      pieces_.begin() + static_cast<std::ptrdiff_t>(last + 1));
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
        sumFrom(first);
        renewal_ = {first, last + 1 - first, fresh.size()};
        return;
    }
}

void EditorIndex::replace(std::string_view before, std::size_t start, std::size_t length, std::string_view inserted)
{
    const std::size_t size = before.size();
    start = std::min(start, size);
    length = std::min(length, size - start);
    renew(size, start, length, inserted.size(),
          [&](std::size_t regionStart, std::size_t regionEnd, std::string& scratch) -> std::string_view {
              if (regionEnd == 0) regionEnd = size;  // the whole text
              const std::size_t context = std::min(size, regionEnd + 8);
              scratch.clear();
              scratch.append(before.substr(regionStart, start - regionStart));
              scratch.append(inserted);
              scratch.append(before.substr(start + length, context - start - length));
              return scratch;
          });
}

void EditorIndex::replaced(std::string_view after, std::size_t start, std::size_t removed, std::size_t inserted)
{
    const std::size_t size = after.size();
    inserted = std::min(inserted, size - std::min(start, size));
    start = std::min(start, size - inserted);
    renew(size - inserted + removed, start, removed, inserted,
          [&](std::size_t regionStart, std::size_t regionEnd, std::string&) -> std::string_view {
              if (regionEnd == 0) return after;
              const std::size_t context = std::min(size, regionEnd - removed + inserted + 8);
              return after.substr(regionStart, context - regionStart);
          });
}

std::size_t EditorIndex::unitOfByte(std::string_view text, std::size_t byte) const
{
    if (byte >= byteCount()) return unitCount();
    const std::size_t piece = pieceOfByte(byte);
    std::size_t i = byteStarts_[piece];
    std::size_t units = unitStarts_[piece];
    while (i < byte) {
        const WidgetStep step = widgetStepAt(text, i);
        if (i + step.bytes > byte) break;
        i += step.bytes;
        units += step.units;
    }
    return units;
}

EditorIndex::Boundary EditorIndex::boundaryAtOrBefore(std::string_view text, std::size_t unit) const
{
    if (unit >= unitCount()) return {unitCount(), byteCount()};
    const std::size_t piece = pieceOfUnit(unit);
    Boundary at{unitStarts_[piece], byteStarts_[piece]};
    while (at.unit < unit) {
        const WidgetStep step = widgetStepAt(text, at.byte);
        if (at.unit + step.units > unit) break;
        at.unit += step.units;
        at.byte += step.bytes;
    }
    return at;
}

EditorIndex::Boundary EditorIndex::boundaryAtOrAfter(std::string_view text, std::size_t unit) const
{
    Boundary at = boundaryAtOrBefore(text, unit);
    if (at.unit < unit && at.byte < byteCount()) {
        const WidgetStep step = widgetStepAt(text, at.byte);
        at.unit += step.units;
        at.byte += step.bytes;
    }
    return at;
}

} // namespace penlark
