/*
 * Tests OpenccConverter on simplified, traditional, Taiwan and Hong Kong forms: sentences that
 * round-trip exactly, one regional difference, and empty input.
 */
#include "typeset/opencc_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace penlark {
namespace {

// Reports a missing result as a test failure with its message and returns an empty string, so the
// comparisons after it still run.
std::string converted(OpenccConverter& opencc, ScriptConversion conversion, const std::string& text)
{
    const ScriptResult result = opencc.convert(conversion, text);
    EXPECT_TRUE(result.text.has_value()) << result.failure;
    return result.text.value_or(std::string());
}

// Sentences whose characters map one way in each direction, so the round trip is exact.
const char* const kSentences[] = {
    "他说：“我们明天去图书馆看书。”",
    "这个软件的鼠标和网络设置，头发后来都白了……",
    "第一章 风起\r\n　　汉字、English 3.14 和 12:30 都在。\r\n",
};

TEST(OpenccConverter, simplifiedToTraditionalAndBack)
{
    OpenccConverter opencc;
    for (const char* sentence : kSentences) {
        const std::string traditional = converted(opencc, ScriptConversion::S2T, sentence);
        // The traditional form must differ, or an unchanged pass-through would round-trip
        // trivially.
        EXPECT_NE(traditional, sentence);
        EXPECT_EQ(converted(opencc, ScriptConversion::T2S, traditional), sentence);
    }
    EXPECT_EQ(converted(opencc, ScriptConversion::S2T, "汉字，头发"), "漢字，頭髮");
}

TEST(OpenccConverter, taiwanAndHongKongForms)
{
    OpenccConverter opencc;
    for (const char* sentence : kSentences) {
        EXPECT_EQ(converted(opencc, ScriptConversion::TW2S, converted(opencc, ScriptConversion::S2TW, sentence)), sentence);
    }
    // The regional variants differ where the standards do.
    EXPECT_EQ(converted(opencc, ScriptConversion::S2TW, "着"), "著");
    EXPECT_EQ(converted(opencc, ScriptConversion::S2HK, "着"), "着");
    // Empty input yields an empty text, not a failure, since converted checks that a value came
    // back.
    EXPECT_EQ(converted(opencc, ScriptConversion::S2T, ""), "");
}

} // namespace
} // namespace penlark
