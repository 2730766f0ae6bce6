// The counts three ways over any bytes: whole blocks at a time, character by character, and
// through the pattern matcher's collectors. Where the one-pass count answers, all three agree.
#include "fuzz_support.h"

#include "stats/text_counts.h"
#include "stats/text_statistics.h"

#include <string_view>

using namespace penlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<TextCounts> blocks = countCleanText(bytes, CountMethod::Fastest);
    const std::optional<TextCounts> characters = countCleanText(bytes, CountMethod::Portable);
    FUZZ_CHECK(blocks == characters);

    const GbText text = GbText::fromBytes(std::string(bytes));
    const TextCounts collected = countWithCollectors(text);
    if (characters) FUZZ_CHECK(*characters == collected);
    FUZZ_CHECK(countText(text) == collected);
    return 0;
}
