/*
 * Maps caret positions between code page 936 byte offsets and the edit widget's UTF-16 units by
 * walking the bytes from the start with widgetStepAt, and converts whole texts between the
 * editor's CR LF line breaks and the widget's LF. Each position walk stops before any character
 * that would overshoot its target.
 */
#include "text/editor_positions.h"

#include "text/editor_index.h"

namespace penlark {

int widgetPositionOfByte(const GbText& text, int bytePosition)
{
    const std::string_view bytes = text.bytes();
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<long long>(i) < bytePosition) {
        const WidgetStep step = widgetStepAt(bytes, i);
        // A byte inside a character counts none of its units: with CR LF at bytes 0 and 1, byte 1
        // gives unit 0.
        if (static_cast<long long>(i + step.bytes) > bytePosition) break;
        units += step.units;
        i += step.bytes;
    }
    return static_cast<int>(units);
}

int bytePositionOfWidget(const GbText& text, int widgetPosition)
{
    const std::string_view bytes = text.bytes();
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<long long>(units) < widgetPosition) {
        const WidgetStep step = widgetStepAt(bytes, i);
        // Likewise a position between the two units of a surrogate pair gives the byte where the
        // pair starts.
        if (static_cast<long long>(units + step.units) > widgetPosition) break;
        units += step.units;
        i += step.bytes;
    }
    return static_cast<int>(i);
}

std::u16string widgetTextOf(const GbText& text)
{
    std::u16string utf16 = text.toUtf16();
    std::u16string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // A CR, alone or followed by LF, becomes one LF, so each line break is one unit.
        if (utf16[i] == u'\r') {
            out += u'\n';
            if (i + 1 < utf16.size() && utf16[i + 1] == u'\n') ++i;
            continue;
        }
        out += utf16[i];
    }
    return out;
}

GbText textOfWidget(std::u16string_view widgetText)
{
    std::u16string withCrLf;
    // The extra room assumes about one line break per 32 units, each growing from one unit to two.
    withCrLf.reserve(widgetText.size() + widgetText.size() / 32);
    for (std::size_t i = 0; i < widgetText.size(); ++i) {
        const char16_t c = widgetText[i];
        if (c == u'\r' || c == u'\n' || c == u'\u2029') {
            withCrLf += u"\r\n";
            if (c == u'\r' && i + 1 < widgetText.size() && widgetText[i + 1] == u'\n') ++i;
            continue;
        }
        withCrLf += c;
    }
    return GbText::fromUtf16(withCrLf);
}

} // namespace penlark
