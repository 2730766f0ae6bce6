#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace penlark {

// One character of code page 936 bytes as the edit widget shows it: how many bytes it takes
// and how many UTF-16 units the widget holds for it. A CR LF pair is one unit (the widget's
// line break), as is a lone CR or LF. A lead byte whose next byte cannot end a two-byte
// character stands alone (the widget shows a replacement character) and the next byte is a
// character of its own. A GB18030 four-byte form is one unit, or two beyond the Basic
// Multilingual Plane.
struct WidgetStep {
    std::size_t bytes;
    std::size_t units;
};
inline WidgetStep widgetStepAt(std::string_view bytes, std::size_t at);

// Whether the text comes back byte for byte when the widget shows it and its text is read
// back (line breaks as CR LF, every character as it was): then an edit of the widget changes
// only the bytes of the characters it touches.
bool survivesTheWidget(std::string_view bytes);

// Where the widget's positions fall in a long text, kept up to date edit by edit: the text is
// cut into pieces of a few kilobytes at character boundaries, each knowing its bytes and
// units, so a position is found by a binary search and a short walk, and an edit rescans
// only the pieces around it. The index holds no text: every call is given the text it
// describes.
namespace detail {
std::size_t fourByteUnits(const unsigned char* form);
}

inline WidgetStep widgetStepAt(std::string_view bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const std::size_t left = bytes.size() - at;
    const unsigned char b = p[0];
    if (b < 0x80) return {b == '\r' && left > 1 && p[1] == '\n' ? std::size_t{2} : 1, 1};
    if (b == 0x80 || b == 0xFF || left < 2) return {1, 1};
    const unsigned char trail = p[1];
    if (trail >= 0x40 && trail != 0x7F && trail != 0xFF) return {2, 1};
    if (trail >= 0x30 && trail <= 0x39 && left >= 4 && p[2] >= 0x81 && p[2] <= 0xFE && p[3] >= 0x30 && p[3] <= 0x39)
        return {4, detail::fourByteUnits(p)};
    return {1, 1};
}

class EditorIndex {
public:
    struct Boundary {
        std::size_t unit = 0;
        std::size_t byte = 0;
    };

    // Pieces of about `pieceBytes` bytes: a position costs a walk of at most one piece, an
    // edit a rescan of two or three, and the sums are redone over a few hundred pieces per
    // megabyte. Tests use small pieces to cross many boundaries.
    explicit EditorIndex(std::size_t pieceBytes = 4096) : pieceBytes_(pieceBytes) { rebuild({}); }

    // Describes `text` from scratch.
    void rebuild(std::string_view text);
    // `before` is the text the index describes; its bytes [start, start + length) become
    // `inserted`.
    void replace(std::string_view before, std::size_t start, std::size_t length, std::string_view inserted);
    // The same, told afterwards: `after` is the new text, in which `inserted` bytes stand at
    // `start` where `removed` bytes stood.
    void replaced(std::string_view after, std::size_t start, std::size_t removed, std::size_t inserted);

    // Which pieces the last rebuild or replacement made anew: from `first`, `fresh` pieces
    // now stand where `stale` stood (a rebuild replaces them all).
    struct Renewal {
        std::size_t first = 0;
        std::size_t stale = 0;
        std::size_t fresh = 0;
    };
    const Renewal& lastRenewal() const { return renewal_; }
    std::size_t pieceCount() const { return pieces_.size(); }
    // Bytes [start, end) of a piece.
    std::size_t pieceStart(std::size_t piece) const { return byteStarts_[piece]; }
    std::size_t pieceEnd(std::size_t piece) const { return byteStarts_[piece + 1]; }

    std::size_t byteCount() const { return byteStarts_.back(); }
    std::size_t unitCount() const { return unitStarts_.back(); }

    // The widget position of a byte position; one inside a character (or between CR and LF)
    // gives the character's start, one past the end the end.
    std::size_t unitOfByte(std::string_view text, std::size_t byte) const;
    // The byte position of a widget position; one inside a character gives its start, one
    // past the end the end.
    std::size_t byteOfUnit(std::string_view text, std::size_t unit) const { return boundaryAtOrBefore(text, unit).byte; }
    // The last character boundary at or before `unit`, and the first at or after it.
    Boundary boundaryAtOrBefore(std::string_view text, std::size_t unit) const;
    Boundary boundaryAtOrAfter(std::string_view text, std::size_t unit) const;

private:
    struct Piece {
        std::size_t bytes;
        std::size_t units;
    };
    // Cuts text[from, to) (a whole number of characters, looked at with the bytes after it)
    // into pieces.
    void cut(std::string_view text, std::size_t from, std::size_t to, std::vector<Piece>& out) const;
    // Rescans the pieces around an edit. `newBytes(regionStart, oldRegionEnd, scratch)` gives
    // the new text's bytes from `regionStart` to where `oldRegionEnd` now stands, and up to
    // eight bytes after it to read the last character by.
    using RegionOf = std::function<std::string_view(std::size_t, std::size_t, std::string&)>;
    void renew(std::size_t oldSize, std::size_t start, std::size_t removed, std::size_t inserted,
               const RegionOf& newBytes);
    void sumFrom(std::size_t piece);
    std::size_t pieceOfByte(std::size_t byte) const;
    std::size_t pieceOfUnit(std::size_t unit) const;

    std::size_t pieceBytes_;
    Renewal renewal_;
    std::vector<Piece> pieces_;
    std::vector<std::size_t> byteStarts_;  // one more than pieces_: the sums before each piece
    std::vector<std::size_t> unitStarts_;
};

} // namespace penlark
