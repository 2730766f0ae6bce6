// Where the edit widget's positions fall in code page 936 bytes: the walking functions and
// the index must agree with the widget's own reading of every byte sequence.
#include "text/editor_index.h"
#include "text/editor_positions.h"
#include "test_app.h"
#include "widget_positions_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace penlark {
namespace {

using test::bytesOf;

// Random bytes that often make the cases that matter: lead bytes before bytes no trail may
// be, four-byte forms whole and cut, CR and LF alone and paired, 0x80 and 0xFF.
std::string randomBytes(std::mt19937& random, std::size_t length)
{
    static const int interesting[] = {0x0A, 0x0D, 0x30, 0x39, 0x40, 0x41, 0x7F, 0x80, 0x81, 0x84, 0x90,
                                      0xA1, 0xB0, 0xD0, 0xE3, 0xE4, 0xFE, 0xFF, 0x00, 0x20, 0x31, 0xA4};
    std::string bytes;
    while (bytes.size() < length) {
        switch (random() % 6) {
        case 0: bytes += static_cast<char>(random() % 256); break;
        case 1: bytes += static_cast<char>(interesting[random() % std::size(interesting)]); break;
        case 2: bytes += static_cast<char>(0x81 + random() % 126); bytes += static_cast<char>(0x40 + random() % 0xBF); break;
        case 3:  // a four-byte form, sometimes outside the table
            bytes += static_cast<char>(0x81 + random() % 126);
            bytes += static_cast<char>(0x30 + random() % 10);
            bytes += static_cast<char>(0x81 + random() % 126);
            bytes += static_cast<char>(0x30 + random() % 10);
            break;
        case 4: bytes += "\r\n"; break;
        default: bytes += static_cast<char>('a' + random() % 26); break;
        }
    }
    bytes.resize(length);
    return bytes;
}

std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Every byte and widget position of `text`, through the walking functions and an index with
// small pieces, against the reference.
void expectPositionsAgree(const std::string& text, const EditorIndex& index)
{
    const reference::Positions expected = reference::positionsOf(text);
    const GbText gb = GbText::fromBytes(text);
    ASSERT_EQ(index.byteCount(), text.size()) << hex(text);
    ASSERT_EQ(index.unitCount(), expected.units.back()) << hex(text);
    for (std::size_t byte = 0; byte <= text.size() + 1; ++byte) {
        const std::size_t unit = reference::unitOfByte(expected, byte);
        ASSERT_EQ(static_cast<std::size_t>(widgetPositionOfByte(gb, static_cast<int>(byte))), unit)
            << hex(text) << "byte " << byte;
        ASSERT_EQ(index.unitOfByte(text, byte), unit) << hex(text) << "byte " << byte;
    }
    for (std::size_t unit = 0; unit <= expected.units.back() + 1; ++unit) {
        const std::size_t byte = reference::byteOfUnit(expected, unit);
        ASSERT_EQ(static_cast<std::size_t>(bytePositionOfWidget(gb, static_cast<int>(unit))), byte)
            << hex(text) << "unit " << unit;
        ASSERT_EQ(index.byteOfUnit(text, unit), byte) << hex(text) << "unit " << unit;
        const EditorIndex::Boundary after = index.boundaryAtOrAfter(text, unit);
        ASSERT_GE(after.unit, std::min(unit, expected.units.back()));
        ASSERT_EQ(after.byte, reference::byteOfUnit(expected, after.unit)) << hex(text) << "unit " << unit;
    }
}

TEST(EditorPositions, aLeadByteBeforeAByteNoTrailCanBeIsACharacterOfItsOwn)
{
    struct Case {
        std::string bytes;
        int units;  // how many the widget shows
    };
    const Case cases[] = {
        {bytesOf({0xD0, 0x0A}), 2},              // replacement character, line break
        {bytesOf({0xD0, 0x0D, 0x0A}), 2},        // replacement character, CR LF
        {bytesOf({0xD0, 0x7F}), 2},
        {bytesOf({0xD0, 0xFF}), 2},
        {bytesOf({0xD0, 0x30, 0x41}), 3},        // no four-byte form: three characters
        {bytesOf({0xD0, 0x41}), 1},              // a two-byte character
        {bytesOf({0xD0}), 1},                    // cut short
        {bytesOf({0x90, 0x30, 0x81, 0x30}), 2},  // U+10000, a surrogate pair
        {bytesOf({0xE3, 0x32, 0x9A, 0x36}), 1},  // beyond U+10FFFF: a replacement character
        {bytesOf({0x84, 0x31, 0xA4, 0x37}), 1},  // U+FFFD
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reference::shown(c.bytes).size(), static_cast<std::size_t>(c.units)) << hex(c.bytes);
        EXPECT_EQ(widgetPositionOfByte(GbText::fromBytes(c.bytes), 99), c.units) << hex(c.bytes);
    }
    // A find that matched the line feed after the stray lead byte highlights the line break.
    const GbText text = GbText::fromBytes("a" + bytesOf({0xD0, 0x0A}) + "b");
    EXPECT_EQ(widgetPositionOfByte(text, 2), 2);
    EXPECT_EQ(widgetPositionOfByte(text, 3), 3);
    EXPECT_EQ(bytePositionOfWidget(text, 2), 2);
}

TEST(EditorPositions, agreeWithTheWidgetOnRandomBytes)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomBytes(random, random() % 24);
        EditorIndex index(1 + random() % 8);
        index.rebuild(text);
        expectPositionsAgree(text, index);
        if (HasFatalFailure()) return;
    }
}

TEST(EditorIndex, followsEveryEditAsARebuildWouldFindIt)
{
    std::mt19937 random(12);
    for (int round = 0; round < 300; ++round) {
        std::string text = randomBytes(random, random() % 64);
        EditorIndex index(2 + random() % 12);
        index.rebuild(text);
        for (int edit = 0; edit < 12; ++edit) {
            const std::size_t start = text.empty() ? 0 : random() % (text.size() + 1);
            const std::size_t length = random() % 6;
            const std::string inserted = randomBytes(random, random() % 8);
            std::string after = text;
            after.replace(start, std::min(length, text.size() - start), inserted);
            if (random() % 2 == 0) {
                index.replace(text, start, length, inserted);
            } else {
                index.replaced(after, start, std::min(length, text.size() - start), inserted.size());
            }
            text = std::move(after);
            expectPositionsAgree(text, index);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(EditorIndex, findsPositionsInALongTextAcrossItsPieces)
{
    // Chinese, ASCII and CR LF in a text of many pieces: every character boundary maps to its
    // widget position and back.
    const std::string line = GbText::fromUtf8("春眠不觉晓，处处闻啼鸟。Spring 2015 年。\r\n").bytes();
    std::string text;
    for (int i = 0; i < 400; ++i) text += line;
    EditorIndex index;
    index.rebuild(text);
    const std::size_t lineUnits = reference::shown(line).size();
    EXPECT_EQ(index.unitCount(), 400 * lineUnits);
    for (std::size_t k = 0; k < 400; k += 37) {
        EXPECT_EQ(index.unitOfByte(text, k * line.size()), k * lineUnits);
        EXPECT_EQ(index.byteOfUnit(text, k * lineUnits), k * line.size());
        EXPECT_EQ(index.unitOfByte(text, k * line.size() + 1), k * lineUnits);  // inside 春
    }
    index.replace(text, 0, 0, "ab");
    text.insert(0, "ab");
    EXPECT_EQ(index.byteOfUnit(text, 2 + 399 * lineUnits), 2 + 399 * line.size());
}

TEST(EditorIndex, aTextSurvivesTheWidgetExactlyWhenItReadsBackAsItself)
{
    EXPECT_TRUE(survivesTheWidget(GbText::fromUtf8("第一章\r\n写作 abc 😀").bytes()));
    EXPECT_FALSE(survivesTheWidget("a\nb"));                      // a lone LF comes back as CR LF
    EXPECT_FALSE(survivesTheWidget("a\rb"));
    EXPECT_FALSE(survivesTheWidget(bytesOf({0xD0, 0x0A})));        // the stray lead byte does not
    EXPECT_FALSE(survivesTheWidget(GbText::fromUtf8("a\u2029b").bytes()));  // a line break in the widget
    std::mt19937 random(13);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomBytes(random, random() % 16);
        ASSERT_EQ(survivesTheWidget(text), reference::survives(text)) << hex(text);
    }
}

} // namespace
} // namespace penlark
