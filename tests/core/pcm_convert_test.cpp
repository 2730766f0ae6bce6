// Sample conversion for devices that refuse the wanted format.
#include "audio/pcm_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace penlark::test {
namespace {

// Builds a tone at half of full scale in the given layout, with the same value in each channel of
// a frame; one second at 48000 Hz stereo is 48000 frames, or 96000 samples.
std::string sine(PcmLayout layout, double hz, double seconds)
{
    std::string out;
    const auto frames = static_cast<int>(layout.sampleRate * seconds);
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * hz * i / layout.sampleRate);
        for (int c = 0; c < layout.channels; ++c) encodeSample(static_cast<float>(v), layout.kind, out);
    }
    return out;
}

// Amplitude of one frequency in 16-bit mono samples (the Goertzel filter).
double amplitudeAt(const std::string& int16Samples, int rate, double hz)
{
    const std::size_t n = int16Samples.size() / 2;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t s;
        std::memcpy(&s, int16Samples.data() + 2 * i, 2);
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        re += s * std::cos(phase);
        im += s * std::sin(phase);
    }
    // Two over n times the magnitude is the tone's peak in sample units, and dividing by 32768
    // gives a fraction of full scale, so the 0.5 tone from sine reads about 0.5.
    return 2 * std::hypot(re, im) / static_cast<double>(n) / 32768.0;
}

TEST(PcmConverter, deviceFormatsBecomeRecordingFormatKeepingTheTone)
{
    const PcmLayout recording{8000, 1, SampleKind::Int16};
    const PcmLayout devices[] = {
        {48000, 2, SampleKind::Float}, {44100, 2, SampleKind::Int16}, {16000, 1, SampleKind::Int32},
        {8000, 1, SampleKind::UInt8},  {4000, 1, SampleKind::Int16},  {8000, 1, SampleKind::Int16},
    };
    for (const PcmLayout& device : devices) {
        // Labels failures by rate*10 + channels, for example 480002 for 48000 Hz stereo.
        SCOPED_TRACE(device.sampleRate * 10 + device.channels);
        const std::string input = sine(device, 440, 1.0);
        PcmConverter converter(device, recording);
        std::string whole;
        converter.convert(input.data(), input.size(), whole);

        // The same stream in ragged buffers converts to the same samples.
        PcmConverter ragged(device, recording);
        std::string pieces;
        // Piece sizes run 1, 4, 13, 40, 121, 364, 96 and onward, cutting frames and samples at
        // uneven points; min trims the last piece to what is left.
        for (std::size_t at = 0, step = 1; at < input.size(); at += step, step = step * 3 % 997 + 1)
            ragged.convert(input.data() + at, std::min(step, input.size() - at), pieces);
        EXPECT_EQ(pieces, whole);

        // One second of 8000 Hz mono 16-bit audio is 16000 bytes; the slack of 4 bytes is two
        // samples either way.
        EXPECT_NEAR(static_cast<double>(whole.size()), 16000.0, 4.0);
        EXPECT_NEAR(amplitudeAt(whole, 8000, 440), 0.5, 0.03);
        EXPECT_LT(amplitudeAt(whole, 8000, 1000), 0.01);
    }
}

TEST(PcmConverter, identicalLayoutsPassBytesThrough_andResetForgetsAPartialFrame)
{
    const PcmLayout layout{44100, 2, SampleKind::Int16};
    PcmConverter same(layout, layout);
    std::string out;
    same.convert("\x01\x02\x03", 3, out);
    EXPECT_EQ(out, "\x01\x02\x03");

    PcmConverter mono({8000, 2, SampleKind::Int16}, {8000, 1, SampleKind::Int16});
    out.clear();
    mono.convert("\x00\x10\x00", 3, out);  // three bytes of a four-byte frame
    // reset drops the three bytes held back, so the four that follow form one whole frame of two
    // little-endian samples, 0x1000 and 0x3000, and one mono sample comes out.
    mono.reset();
    mono.convert("\x00\x10\x00\x30", 4, out);
    ASSERT_EQ(out.size(), 2u);
    std::int16_t s;
    std::memcpy(&s, out.data(), 2);
    EXPECT_EQ(s, 0x2000);  // the mix of 0x1000 and 0x3000
}

} // namespace
} // namespace penlark::test
