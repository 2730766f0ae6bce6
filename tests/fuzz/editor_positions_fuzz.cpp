// Fuzz target: where the edit widget's positions fall in code page 936 bytes. The walking
// functions, the piece index (freshly built and after an edit) and the check for text that
// survives the widget are compared with the obvious slow reading; any difference aborts.
//
// Input: one byte choosing the piece size and where an edit goes, then the text; a 0xFF 0x00
// pair, if present, separates the text from bytes that are inserted into it.
#include "../support/widget_positions_reference.h"
#include "text/editor_index.h"
#include "text/editor_positions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace penlark;

[[noreturn]] void mismatch(const char* what, std::string_view text, std::size_t at)
{
    std::fprintf(stderr, "editor positions differ: %s at %zu in", what, at);
    for (const unsigned char c : text) std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

void check(const std::string& text, const EditorIndex& index)
{
    const reference::Positions expected = reference::positionsOf(text);
    const GbText gb = GbText::fromBytes(text);
    if (index.byteCount() != text.size()) mismatch("index byte count", text, index.byteCount());
    if (index.unitCount() != expected.units.back()) mismatch("index unit count", text, index.unitCount());
    for (std::size_t byte = 0; byte <= text.size(); ++byte) {
        const std::size_t unit = reference::unitOfByte(expected, byte);
        if (static_cast<std::size_t>(widgetPositionOfByte(gb, static_cast<int>(byte))) != unit)
            mismatch("widgetPositionOfByte", text, byte);
        if (index.unitOfByte(text, byte) != unit) mismatch("index unitOfByte", text, byte);
    }
    for (std::size_t unit = 0; unit <= expected.units.back(); ++unit) {
        const std::size_t byte = reference::byteOfUnit(expected, unit);
        if (static_cast<std::size_t>(bytePositionOfWidget(gb, static_cast<int>(unit))) != byte)
            mismatch("bytePositionOfWidget", text, unit);
        if (index.byteOfUnit(text, unit) != byte) mismatch("index byteOfUnit", text, unit);
    }
    if (survivesTheWidget(text) != reference::survives(text)) mismatch("survivesTheWidget", text, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const unsigned choice = data[0];
    // The reference decodes every prefix and suffix: keep inputs short.
    std::string_view input(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 200));
    std::string inserted;
    if (const std::size_t separator = input.find(std::string_view("\xFF\x00", 2)); separator != std::string_view::npos) {
        inserted = std::string(input.substr(separator + 2));
        input = input.substr(0, separator);
    }
    std::string text(input);

    EditorIndex index(1 + (choice & 7));
    index.rebuild(text);
    check(text, index);

    if (!inserted.empty() || (choice & 0x80) != 0) {
        const std::size_t start = text.empty() ? 0 : (choice * 7u) % (text.size() + 1);
        const std::size_t length = std::min<std::size_t>((choice >> 3) & 7, text.size() - start);
        if ((choice & 0x40) != 0) {
            index.replace(text, start, length, inserted);
            text.replace(start, length, inserted);
        } else {
            text.replace(start, length, inserted);
            index.replaced(text, start, length, inserted.size());
        }
        check(text, index);
    }
    return 0;
}
