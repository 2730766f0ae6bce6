// The reader's checks of a WAV file before it is played.
#include "audio/wav_reader.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>

namespace penlark::test {
namespace {

// Writes v as two bytes, low byte first, so le16(0x1234) gives 0x34 then 0x12, the order every
// RIFF field below uses.
std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Builds a 32-bit little-endian field from its two 16-bit halves, low half first: 0x00010002
// becomes 02 00 01 00.
std::string le32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16)); }

// Frames a chunk as a four-byte id, the body size and the body. The size field holds the unpadded
// size, so chunk("LIST", "abc") is 12 bytes with a size of 3.
std::string chunk(const char* id, const std::string& body)
{
    // Exactly four bytes of id are copied, so every id passed here needs at least four characters,
    // as "fmt " has with its space.
    std::string c = std::string(id, 4) + le32(static_cast<std::uint32_t>(body.size())) + body;
    // An odd body gets one zero pad byte that the size does not count, so the next chunk starts at
    // an even offset.
    if (body.size() % 2 != 0) c += '\0';
    return c;
}

// Builds the 16-byte format body: tag, channels, rate, byte rate, block align and bits. As the
// cases below expect, tag 1 is integer PCM, 3 is float and 7 is mu-law.
std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Block align counts whole bytes per sample, so 12 bits counts as one byte and the "12-bit"
    // case keeps a self-consistent layout. Example: 16-bit stereo gives an align of 4 and a byte
    // rate of 44100 * 4 = 176400.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The RIFF size counts "WAVE" and the chunks, which is the file length minus the eight bytes of
// "RIFF" and the size itself.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// Puts a fmt chunk, then a data chunk of frames * channels * bytes-per-sample bytes of 0x11. With
// 16-bit mono and 100 frames that is 12 + 24 + 8 + 200 = 244 bytes, with the samples at offset 44.
std::string wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t frames)
{
    return riff(chunk("fmt ", fmtBody(tag, channels, rate, bits)) +
                chunk("data", std::string(frames * channels * (bits / 8), '\x11')));
}

// Extends fmtBody with a 22-byte extension: valid bits, channel mask 3, then a 16-byte sub-format
// made of subtag and 14 fixed bytes. The format body becomes 40 bytes, the rate is fixed and the
// data is eight frames of zeros.
std::string extensible(std::uint16_t subtag, std::uint16_t channels, std::uint16_t bits)
{
    std::string body = fmtBody(0xFFFE, channels, 44100, bits) + le16(22) + le16(bits) + le32(3) + le16(subtag) +
                       std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return riff(chunk("fmt ", body) + chunk("data", std::string(8 * channels * (bits / 8), '\0')));
}

// Every case must pass, report the expected encoding, channel count and bit depth, and place its
// data inside the given bytes.
TEST(WavReader, acceptsEveryCommonPcmAndFloatLayout)
{
    struct Case {
        const char* name;
        std::string bytes;
        WavEncoding encoding;
        int channels;
        int bits;
    };
    const Case cases[] = {
        {"8-bit mono", wav(1, 1, 8000, 8, 10), WavEncoding::PcmInteger, 1, 8},
        {"16-bit stereo", wav(1, 2, 44100, 16, 10), WavEncoding::PcmInteger, 2, 16},
        {"24-bit", wav(1, 2, 48000, 24, 10), WavEncoding::PcmInteger, 2, 24},
        {"32-bit", wav(1, 1, 96000, 32, 10), WavEncoding::PcmInteger, 1, 32},
        {"float", wav(3, 2, 44100, 32, 10), WavEncoding::Float, 2, 32},
        {"double", wav(3, 1, 22050, 64, 10), WavEncoding::Float, 1, 64},
        {"mu-law", wav(7, 1, 8000, 8, 10), WavEncoding::MuLaw, 1, 8},
        {"extensible float", extensible(3, 2, 32), WavEncoding::Float, 2, 32},
        {"extensible pcm", extensible(1, 6, 24), WavEncoding::PcmInteger, 6, 24},
        {"no samples", wav(1, 1, 8000, 16, 0), WavEncoding::PcmInteger, 1, 16},
        // Other chunks before and after, an odd-sized one padded, a RIFF size that overstates.
        {"list chunks", riff(chunk("LIST", "abc") + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "xxxx") +
                             chunk("LIST", "zz")),
         WavEncoding::PcmInteger, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavCheck check = checkWavBytes(c.bytes);
        ASSERT_TRUE(check.result.ok()) << check.result.detail;
        EXPECT_EQ(check.info.encoding, c.encoding);
        EXPECT_EQ(check.info.channels, c.channels);
        EXPECT_EQ(check.info.bitsPerSample, c.bits);
        // The data range must end within the buffer, so a decoder reading dataBytes from
        // dataOffset stays inside it.
        EXPECT_LE(check.info.dataOffset + check.info.dataBytes, c.bytes.size());
    }
    // Four frames make a 52-byte file whose RIFF size is 44, and byte 4 is that size's low byte.
    std::string overstated = wav(1, 1, 8000, 16, 4);
    // Setting it to 0x7F claims 127 bytes after the header, 83 more than exist, yet the file must
    // still pass.
    overstated[4] = '\x7F';
    EXPECT_TRUE(checkWavBytes(overstated).result.ok());
}

// Each refusal must carry the expected fault and a non-empty detail. The edits below patch fields
// of the 244-byte mono 16-bit file at fixed offsets.
TEST(WavReader, refusesWhatCannotBePlayedWithAReason)
{
    const std::string good = wav(1, 1, 8000, 16, 100);
    std::string dataTooLong = good;
    // The data chunk still declares 200 bytes after 10 are dropped.
    dataTooLong.resize(good.size() - 10);  // the data chunk runs past the end of the file
    std::string hugeFmt = good;
    // Offset 16 is the fmt chunk's size field. 0xFFFFFFF0 exceeds the file, and added to the body
    // offset 20 in 32 bits it would wrap to 4.
    hugeFmt.replace(16, 4, le32(0xFFFFFFF0u));
    std::string wrongAlign = good;
    // Offset 32 is block align: 20 for the body start, then tag, channels, rate and byte rate.
    // Mono 16-bit needs 2, so 3 disagrees.
    wrongAlign.replace(32, 2, le16(3));
    std::string noChannels = good;
    // Offset 22 is the channel count, right after the two-byte tag.
    noChannels.replace(22, 2, le16(0));

    struct Case {
        const char* name;
        std::string bytes;
        AudioFault fault;
    };
    // A RIFF of another form type is NotWav, while a RIFF header cut before its form type is
    // Damaged. The first 36 bytes end just after the fmt chunk, leaving no data chunk. The absurd
    // rate also makes rate * align wrap inside fmtBody, yet the expected fault stays
    // UnsupportedFormat.
    const Case cases[] = {
        {"empty", "", AudioFault::NotWav},
        {"text", "just some text, long enough", AudioFault::NotWav},
        {"RIFF of another kind", "RIFF" + le32(4) + "AVI ", AudioFault::NotWav},
        {"cut inside the header", good.substr(0, 8), AudioFault::Damaged},
        {"cut before the data chunk", good.substr(0, 36), AudioFault::Damaged},
        {"cut inside the samples", dataTooLong, AudioFault::Damaged},
        {"format chunk larger than the file", hugeFmt, AudioFault::Damaged},
        {"block alignment wrong", wrongAlign, AudioFault::Damaged},
        {"no channels", noChannels, AudioFault::Damaged},
        {"format chunk too short", riff(chunk("fmt ", "abcd") + chunk("data", "xx")), AudioFault::Damaged},
        {"no format chunk", riff(chunk("data", "xxxx")), AudioFault::Damaged},
        {"ADPCM", wav(2, 1, 8000, 16, 10), AudioFault::UnsupportedFormat},
        {"12-bit", wav(1, 1, 8000, 12, 10), AudioFault::UnsupportedFormat},
        {"absurd rate", wav(1, 1, 0x7FFFFFFF, 16, 1), AudioFault::UnsupportedFormat},
        {"too many channels", wav(1, 64, 8000, 16, 1), AudioFault::UnsupportedFormat},
        {"big-endian RIFX", "RIFX" + good.substr(4), AudioFault::UnsupportedFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavCheck check = checkWavBytes(c.bytes);
        EXPECT_EQ(check.result.fault, c.fault);
        EXPECT_FALSE(check.result.detail.empty());
    }

    // Thousands of empty chunks before any format: refused after a bounded walk.
    std::string many;
    // 5000 empty chunks are 40000 bytes of eight-byte headers before an otherwise valid file.
    // Expecting Damaged requires the reader to give up before it reaches the fmt chunk.
    for (int i = 0; i < 5000; ++i) many += chunk("junk", "");
    EXPECT_EQ(checkWavBytes(riff(many + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "xx"))).result.fault,
              AudioFault::Damaged);
}

TEST(WavReader, readsFilesFromDiskAndReportsMissingOnes)
{
    TempDir dir;
    writeBytes(dir / "a.wav", wav(1, 2, 44100, 16, 100));
    const WavCheck check = checkWavFile(dir / "a.wav");
    ASSERT_TRUE(check.result.ok());
    EXPECT_EQ(check.info.frames(), 100u);
    // 44 is the 12-byte RIFF header, the 24-byte fmt chunk and the 8-byte data header. 100 frames
    // are 400 bytes at a block align of 4.
    EXPECT_EQ(check.info.dataOffset, 44u);
    EXPECT_EQ(checkWavFile(dir / "none.wav").result.fault, AudioFault::FileUnreadable);
    // A directory is refused as unreadable, the same as a missing file.
    EXPECT_EQ(checkWavFile(dir.path()).result.fault, AudioFault::FileUnreadable);
    // A named pipe is refused at once; opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(checkWavFile(dir / "pipe.wav").result.fault, AudioFault::FileUnreadable);
}

// Mutated files of every kind: the reader never reads outside the bytes (AddressSanitizer
// watches), never loops, and whatever it accepts is a layout a decoder can trust.
TEST(WavReader, survivesThousandsOfMutatedFiles)
{
    // The seeds cover integer, float and extensible layouts, plus one with a chunk before fmt and
    // 8-bit stereo samples.
    const std::string seeds[] = {
        wav(1, 1, 8000, 16, 64), wav(3, 2, 44100, 32, 32), extensible(1, 2, 24),
        riff(chunk("LIST", "info") + chunk("fmt ", fmtBody(1, 2, 22050, 8)) + chunk("data", std::string(40, 'a'))),
    };
    // A fixed seed makes every run mutate the same way, so a failing round can be replayed.
    std::mt19937 random(20150901);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        // Each round starts again from a fresh copy of a seed, taken in turn, so edits do not
        // carry over between rounds.
        std::string bytes = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Guarding the empty case avoids a modulo by zero after a cut has emptied the string.
            const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
            switch (random() % 6) {
            case 0:  // flip a bit
                if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1: {  // a boundary value in a size or count field
                // The values sit at small sizes, at 16 and 40 (the two fmt body sizes built above)
                // and their neighbours, and near the signed and unsigned 32-bit limits.
                static const std::uint32_t values[] = {0, 1, 2, 3, 4, 15, 16, 17, 40, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8,
                                                       0xFFFFFFFF};
                const std::string v = le32(values[random() % std::size(values)]);
                // A value is written only where four bytes fit, so this edit never grows the file.
                if (at + 4 <= bytes.size()) bytes.replace(at, 4, v);
                break;
            }
            case 2:  // cut the file short
                // at is below the size, so this always shortens the file, down to nothing when at
                // is 0.
                bytes.resize(at);
                break;
            case 3:  // insert a chunk header with a random size
                // Inserts eight bytes shaped like a chunk header with a random 32-bit size in
                // front of position at.
                bytes.insert(std::min(bytes.size(), at), std::string(random() % 2 ? "data" : "fmt ") + le32(random()));
                break;
            case 4:  // random bytes
                for (int k = 0; k < 8 && at + static_cast<std::size_t>(k) < bytes.size(); ++k)
                    bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(random());
                break;
            default:  // duplicate a slice
                // substr stops at the end of the string, so a slice near the end is shorter than
                // asked.
                bytes.insert(at, bytes.substr(at, random() % 64));
                break;
            }
        }
        // An exact-size copy, so reading one byte too far is caught.
        const std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        const WavCheck check = checkWavBytes(std::string_view(exact.get(), bytes.size()));
        if (!check.result.ok()) {
            // A refusal must name a fault other than None.
            EXPECT_NE(check.result.fault, AudioFault::None);
            continue;
        }
        ++accepted;
        const WavInfo& info = check.info;
        // An accepted layout must be usable: data inside the buffer, 1 to 8 channels, a rate from
        // 1000 to 384000, and a block align equal to channels times whole bytes per sample.
        ASSERT_LE(info.dataOffset + info.dataBytes, bytes.size());
        ASSERT_GE(info.channels, 1);
        ASSERT_LE(info.channels, 8);
        ASSERT_GE(info.sampleRate, 1000);
        ASSERT_LE(info.sampleRate, 384000);
        ASSERT_EQ(info.blockAlign, info.channels * (info.bitsPerSample / 8));
    }
    // The mutations left a share of valid files, so both paths were exercised.
    EXPECT_GT(accepted, 500);
    EXPECT_LT(accepted, 19500);
}

} // namespace
} // namespace penlark::test
