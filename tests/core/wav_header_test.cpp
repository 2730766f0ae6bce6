// The header every recording is saved with.
#include "audio/wav_header.h"
#include "recording_bytes.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

// Besides small sizes, 0 and a value with every byte different check the length fields byte for
// byte.
TEST(WavHeader, matchesTheCanonicalLayoutByteForByte)
{
    for (const std::uint32_t n : {0u, 2u, 16000u, 0x12345678u}) {
        const auto header = recordingWavHeader(n);
        EXPECT_EQ(std::string(header.begin(), header.end()), handBuiltHeader(n)) << n;
    }
    // An odd data length gives the same header as the even length below it, 16001 as 16000.
    const auto odd = recordingWavHeader(16001);
    EXPECT_EQ(std::string(odd.begin(), odd.end()), handBuiltHeader(16000));
}

} // namespace
} // namespace penlark::test
