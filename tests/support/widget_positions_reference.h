#pragma once

// How far the edit widget's positions fall in code page 936 bytes, found the slow and obvious
// way: a byte position is a character boundary when the widget text of the bytes before it
// and of the bytes after it, put together, is the widget text of the whole. Header-only so
// the fuzz targets can use it too.

#include "text/editor_positions.h"
#include "text/gb_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace penlark::reference {

inline std::u16string shown(std::string_view bytes) { return widgetTextOf(GbText::fromBytes(std::string(bytes))); }

struct Positions {
    std::vector<std::size_t> bytes;  // every character boundary, ascending, 0 and the end included
    std::vector<std::size_t> units;  // the widget position of each
};

inline Positions positionsOf(std::string_view text)
{
    const std::u16string whole = shown(text);
    Positions found;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n') continue;
        const std::u16string before = shown(text.substr(0, at));
        if (before + shown(text.substr(at)) != whole) continue;
        found.bytes.push_back(at);
        found.units.push_back(before.size());
    }
    return found;
}

// The widget position of a byte position: that of the last boundary at or before it.
inline std::size_t unitOfByte(const Positions& positions, std::size_t byte)
{
    std::size_t unit = 0;
    for (std::size_t k = 0; k < positions.bytes.size() && positions.bytes[k] <= byte; ++k) unit = positions.units[k];
    return unit;
}

// The byte position of a widget position: the last boundary whose position is not beyond it.
inline std::size_t byteOfUnit(const Positions& positions, std::size_t unit)
{
    std::size_t byte = 0;
    for (std::size_t k = 0; k < positions.bytes.size() && positions.units[k] <= unit; ++k) byte = positions.bytes[k];
    return byte;
}

// Whether the widget shows the text so that reading it back gives the same bytes.
inline bool survives(std::string_view text)
{
    const std::u16string widget = shown(text);
    for (const char16_t c : widget) {
        if (c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) return false;  // the widget's own line breaks
    }
    return textOfWidget(widget).bytes() == text;
}

} // namespace penlark::reference
