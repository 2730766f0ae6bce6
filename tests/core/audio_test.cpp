/*
 * Tests the sound code from the bytes up. They cover the 44-byte header of a recording, the spool
 * that keeps recorded samples and writes them out whole, the WAV reader's checks, sample
 * conversion, message texts, and the player and recorder as wired into the app. Small builders
 * write WAV files chunk by chunk, so each test can bend one field. `FakeAudio` scripts the sound
 * system, logs each call in order, and records into a real `RecordingSpool`. Saved files can then
 * be compared byte for byte with `handBuiltHeader`. The `Sound` fixture installs it before
 * starting a `TestApp` and drives the app through view clicks, timer ticks and queued dialog
 * answers.
 */
#include "audio/audio_services.h"
#include "audio/pcm_convert.h"
#include "audio/recording_spool.h"
#include "audio/sound_progress.h"
#include "audio/sound_recorder.h"
#include "audio/wav_header.h"
#include "audio/wav_player.h"
#include "audio/wav_reader.h"
#include "app/system_reason.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <numbers>
#include <random>

namespace penlark::test {
namespace {

// The canonical header, byte by byte, as a reader of the format would write it down.
std::string handBuiltHeader(std::uint32_t n)
{
    // Puts the least significant byte first, so 16000 becomes the bytes 0x80, 0x3E, 0x00, 0x00.
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    // The RIFF size counts everything after its own eight bytes: 36 more header bytes plus the `n`
    // data bytes. For n = 16000 that is 16036, the value the spool test reads at offset 4.
    return "RIFF" + le32(36 + n) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
           le32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + le32(n);
}

std::string samplesOf(std::size_t bytes)
{
    std::string s(bytes, '\0');
    // The pattern (7i + 3) mod 256 never repeats a byte in the next position, so a lost or doubled
    // byte shows in the comparison.
    for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

std::uint32_t le32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    // Reads four bytes little-endian, shifting in from the highest byte down to the one at `at`.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(WavHeader, matchesTheCanonicalLayoutByteForByte)
{
    // 0x12345678 puts a different value in each byte lane, so a swapped byte cannot pass.
    for (const std::uint32_t n : {0u, 2u, 16000u, 0x12345678u}) {
        const auto header = recordingWavHeader(n);
        EXPECT_EQ(std::string(header.begin(), header.end()), handBuiltHeader(n)) << n;
    }
    // An odd count gives the header for the even count below it, since only whole two-byte samples
    // are written.
    const auto odd = recordingWavHeader(16001);
    EXPECT_EQ(std::string(odd.begin(), odd.end()), handBuiltHeader(16000));
}

// ---- The spool: what the recorder keeps and saves.

struct Spool : ::testing::Test {
    TempDir dir;
    RecordingSpool spool{dir / "spool.wav"};
};

TEST_F(Spool, oneSecondInOddBuffersSavesAs16044BytesWithHeaderSizes)
{
    const std::string samples = samplesOf(16000);
    ASSERT_TRUE(spool.begin().ok());
    // Buffers of odd sizes split samples between calls; none of them is lost or doubled.
    for (std::size_t at = 0; at < samples.size();) {
        // 333 is odd, so sample boundaries fall inside buffers. 16000 bytes make 48 full buffers
        // (15984 bytes) and a last one of 16.
        const std::size_t n = std::min<std::size_t>(samples.size() - at, 333);
        spool.append(samples.data() + at, n);
        at += n;
    }
    ASSERT_TRUE(spool.end().ok());
    ASSERT_TRUE(spool.saveTo(dir / "out.wav").ok());

    const std::string file = readBytes(dir / "out.wav");
    // 16044 = 44 header bytes + 16000 samples. Offset 4 holds the RIFF size and offset 40 the data
    // size.
    ASSERT_EQ(file.size(), 16044u);
    EXPECT_EQ(le32At(file, 4), 16036u);
    EXPECT_EQ(le32At(file, 40), 16000u);
    EXPECT_EQ(file, handBuiltHeader(16000) + samples);
}

TEST_F(Spool, aTrailingHalfSampleIsDropped)
{
    ASSERT_TRUE(spool.begin().ok());
    // Three bytes hold one whole sample and half of the next. Only the first two bytes are kept,
    // and the header reports 2.
    spool.append("abc", 3);
    ASSERT_TRUE(spool.end().ok());
    ASSERT_TRUE(spool.saveTo(dir / "out.wav").ok());
    EXPECT_EQ(readBytes(dir / "out.wav"), handBuiltHeader(2) + "ab");
}

TEST_F(Spool, aNewRecordingDropsTheOneBefore_andSavingReplacesAnExistingFileWhole)
{
    // The first recording's 4000 bytes must be gone once the second begins; only its four bytes
    // are saved.
    spool.begin();
    spool.append(samplesOf(4000).data(), 4000);
    spool.end();
    spool.begin();
    spool.append("\x01\x02\x03\x04", 4);
    spool.end();

    writeBytes(dir / "old.wav", std::string(100000, 'x'));
    ASSERT_TRUE(spool.saveTo(dir / "old.wav").ok());
    EXPECT_EQ(readBytes(dir / "old.wav"), handBuiltHeader(4) + "\x01\x02\x03\x04");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST_F(Spool, nothingKeptSavesTheBareHeader)
{
    // With no `begin`, the spool still saves a header reporting zero data bytes.
    ASSERT_TRUE(spool.saveTo(dir / "empty.wav").ok());
    EXPECT_EQ(readBytes(dir / "empty.wav"), handBuiltHeader(0));

    // A spool that cannot be created keeps nothing either; saving still gives a valid file.
    RecordingSpool unwritable(dir / "missing-folder" / "spool.wav");
    // `begin` fails for a missing folder. The `append` and `end` calls that follow are harmless
    // and add nothing.
    EXPECT_EQ(unwritable.begin().fault, AudioFault::WriteFailed);
    unwritable.append("abcd", 4);
    unwritable.end();
    ASSERT_TRUE(unwritable.saveTo(dir / "empty2.wav").ok());
    EXPECT_EQ(readBytes(dir / "empty2.wav"), handBuiltHeader(0));
}

// A spool whose sound cannot be finished (the disk fills as the recording ends) must say so
// when saved, never write an empty recording and call it a success. Run in a child, as the
// file size limit that stands in for the full disk is the whole process's.
TEST_F(Spool, soundThatCannotBeFinishedIsReportedNotSavedEmpty)
{
    // The child reports through its exit code: 1 to 4 name the first check that failed, and only 0
    // is a pass.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        int code = 0;
        if (!spool.begin().ok()) code = 1;
        spool.append(samplesOf(2000).data(), 2000);  // still in the stream's buffer
        // The 100-byte limit is below the 2000 bytes still buffered, so flushing them at `end`
        // fails.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (code == 0 && spool.end().fault != AudioFault::SoundLost) code = 2;
        const AudioResult saved = spool.saveTo(dir / "out.wav");
        if (code == 0 && saved.fault != AudioFault::SoundLost) code = 3;
        if (code == 0 && std::filesystem::exists(dir / "out.wav")) code = 4;
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exiting normally rules out a crash or a signal in the child.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Spool, savingWhereNoFileCanBeCreatedFailsAndLeavesNothing)
{
    spool.begin();
    spool.end();
    // A failed save carries a reason and creates no folder on the way.
    const AudioResult result = spool.saveTo(dir / "no-such-folder" / "x.wav");
    EXPECT_EQ(result.fault, AudioFault::WriteFailed);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST_F(Spool, removesItsFileWhenDone)
{
    {
        // The inner scope runs the destructor before the check below.
        RecordingSpool scoped(dir / "scoped.wav");
        scoped.begin();
        EXPECT_TRUE(std::filesystem::exists(dir / "scoped.wav"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "scoped.wav"));
}

// ---- The reader's checks.

std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Built from two little-endian halves, low half first.
std::string le32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16)); }

std::string chunk(const char* id, const std::string& body)
{
    std::string c = std::string(id, 4) + le32(static_cast<std::uint32_t>(body.size())) + body;
    // An odd body gets one zero byte of padding, while the size field keeps the unpadded length.
    // "abc" becomes 4 + 4 + 3 + 1 = 12 bytes.
    if (body.size() % 2 != 0) c += '\0';
    return c;
}

std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Block alignment is channels × bytes per sample; for 2 channels of 16 bits that is 4. The
    // byte rate is rate × alignment.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The RIFF size counts the four bytes of "WAVE" plus all the chunks.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

std::string wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t frames)
{
    // The data chunk holds `frames` × alignment bytes of 0x11.
    return riff(chunk("fmt ", fmtBody(tag, channels, rate, bits)) +
                chunk("data", std::string(frames * channels * (bits / 8), '\x11')));
}

std::string extensible(std::uint16_t subtag, std::uint16_t channels, std::uint16_t bits)
{
    // An extended format: tag 0xFFFE and a 22-byte extension holding the valid bits and a channel
    // mask of 3. The sub-format that follows has `subtag` in its first two bytes and a fixed
    // remainder. Eight frames of silence follow.
    std::string body = fmtBody(0xFFFE, channels, 44100, bits) + le16(22) + le16(bits) + le32(3) + le16(subtag) +
                       std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return riff(chunk("fmt ", body) + chunk("data", std::string(8 * channels * (bits / 8), '\0')));
}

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
        // Whatever the reader accepts, the data it points at lies inside the bytes it was given.
        EXPECT_LE(check.info.dataOffset + check.info.dataBytes, c.bytes.size());
    }
    std::string overstated = wav(1, 1, 8000, 16, 4);
    // Byte 4 is the lowest byte of the RIFF size. Raising it makes the size claim more than the
    // file holds, and the file must still be accepted.
    overstated[4] = '\x7F';
    EXPECT_TRUE(checkWavBytes(overstated).result.ok());
}

TEST(WavReader, refusesWhatCannotBePlayedWithAReason)
{
    const std::string good = wav(1, 1, 8000, 16, 100);
    std::string dataTooLong = good;
    // Dropping 10 bytes leaves the data chunk's size running past the end.
    dataTooLong.resize(good.size() - 10);  // the data chunk runs past the end of the file
    std::string hugeFmt = good;
    // Offset 16 is the format chunk's size: 12 bytes of RIFF header plus the four-byte chunk id.
    hugeFmt.replace(16, 4, le32(0xFFFFFFF0u));
    std::string wrongAlign = good;
    // The format body starts at offset 20, so the block alignment sits at 32. It is set to 3,
    // where one 16-bit channel needs 2.
    wrongAlign.replace(32, 2, le16(3));
    std::string noChannels = good;
    // The channel count sits at offset 22.
    noChannels.replace(22, 2, le16(0));

    struct Case {
        const char* name;
        std::string bytes;
        AudioFault fault;
    };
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
        // Every refusal carries a reason as well as its fault.
        EXPECT_FALSE(check.result.detail.empty());
    }

    // Thousands of empty chunks before any format: refused after a bounded walk.
    std::string many;
    // Each empty chunk is 8 bytes. A valid format and data still follow, so the limit is on how
    // many chunks are walked, not on the file's size.
    for (int i = 0; i < 5000; ++i) many += chunk("junk", "");
    EXPECT_EQ(checkWavBytes(riff(many + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "xx"))).result.fault,
              AudioFault::Damaged);
}

TEST(WavReader, readsFilesFromDiskAndReportsMissingOnes)
{
    TempDir dir;
    writeBytes(dir / "a.wav", wav(1, 2, 44100, 16, 100));
    // 100 stereo 16-bit frames make 400 data bytes. They start at 44: 12 for the RIFF header, 8 +
    // 16 for the format chunk and 8 for the data chunk's header.
    const WavCheck check = checkWavFile(dir / "a.wav");
    ASSERT_TRUE(check.result.ok());
    EXPECT_EQ(check.info.frames(), 100u);
    EXPECT_EQ(check.info.dataOffset, 44u);
    EXPECT_EQ(checkWavFile(dir / "none.wav").result.fault, AudioFault::FileUnreadable);
    // A folder is refused as unreadable, just like a missing file.
    EXPECT_EQ(checkWavFile(dir.path()).result.fault, AudioFault::FileUnreadable);
    // A named pipe is refused at once; opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(checkWavFile(dir / "pipe.wav").result.fault, AudioFault::FileUnreadable);
}

// Mutated files of every kind: the reader never reads outside the bytes (AddressSanitizer
// watches), never loops, and whatever it accepts is a layout a decoder can trust.
TEST(WavReader, survivesThousandsOfMutatedFiles)
{
    // The rounds cycle through these seeds in turn, so each is mutated 5000 times.
    const std::string seeds[] = {
        wav(1, 1, 8000, 16, 64), wav(3, 2, 44100, 32, 32), extensible(1, 2, 24),
        riff(chunk("LIST", "info") + chunk("fmt ", fmtBody(1, 2, 22050, 8)) + chunk("data", std::string(40, 'a'))),
    };
    // A fixed seed makes every run mutate the same way, so a failure repeats.
    std::mt19937 random(20150901);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
        // Each round makes one to four edits.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // An empty file has nowhere to edit but position 0.
            const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
            switch (random() % 6) {
            case 0:  // flip a bit
                if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1: {  // a boundary value in a size or count field
                static const std::uint32_t values[] = {0, 1, 2, 3, 4, 15, 16, 17, 40, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8,
                                                       0xFFFFFFFF};
                const std::string v = le32(values[random() % std::size(values)]);
                // A value is written only where all four bytes fit.
                if (at + 4 <= bytes.size()) bytes.replace(at, 4, v);
                break;
            }
            case 2:  // cut the file short
                bytes.resize(at);
                break;
            case 3:  // insert a chunk header with a random size
                // The inserted chunk header carries a random 32-bit size.
                bytes.insert(std::min(bytes.size(), at), std::string(random() % 2 ? "data" : "fmt ") + le32(random()));
                break;
            case 4:  // random bytes
                for (int k = 0; k < 8 && at + static_cast<std::size_t>(k) < bytes.size(); ++k)
                    bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(random());
                break;
            default:  // duplicate a slice
                // Copies up to 63 bytes starting at `at`; `substr` stops at the end of the string.
                bytes.insert(at, bytes.substr(at, random() % 64));
                break;
            }
        }
        // An exact-size copy, so reading one byte too far is caught.
        const std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        const WavCheck check = checkWavBytes(std::string_view(exact.get(), bytes.size()));
        if (!check.result.ok()) {
            // A refusal always names a fault, never `None`.
            EXPECT_NE(check.result.fault, AudioFault::None);
            continue;
        }
        ++accepted;
        const WavInfo& info = check.info;
        // ASSERT stops at the first untrustworthy layout, so one fault does not flood the log over
        // thousands of rounds.
        ASSERT_LE(info.dataOffset + info.dataBytes, bytes.size());
        ASSERT_GE(info.channels, 1);
        // Accepted files stay within 1 to 8 channels and 1000 to 384000 samples a second.
        ASSERT_LE(info.channels, 8);
        ASSERT_GE(info.sampleRate, 1000);
        ASSERT_LE(info.sampleRate, 384000);
        ASSERT_EQ(info.blockAlign, info.channels * (info.bitsPerSample / 8));
    }
    // The mutations left a share of valid files, so both paths were exercised.
    EXPECT_GT(accepted, 500);
    EXPECT_LT(accepted, 19500);
}

// ---- Sample conversion for devices that refuse the wanted format.

std::string sine(PcmLayout layout, double hz, double seconds)
{
    std::string out;
    // One second at 48000 frames a second gives 48000 frames.
    const auto frames = static_cast<int>(layout.sampleRate * seconds);
    for (int i = 0; i < frames; ++i) {
        // The tone is at half scale, so no conversion clips it. Every channel of a frame carries
        // the same value.
        const double v = 0.5 * std::sin(2 * std::numbers::pi * hz * i / layout.sampleRate);
        for (int c = 0; c < layout.channels; ++c) encodeSample(static_cast<float>(v), layout.kind, out);
    }
    return out;
}

// Amplitude of one frequency in 16-bit mono samples (the Goertzel filter).
double amplitudeAt(const std::string& int16Samples, int rate, double hz)
{
    // Each sample is correlated with a cosine and a sine at `hz`. Twice the size of the sum,
    // divided by n, gives the tone's amplitude, and 32768 scales that to full scale 1. The
    // half-scale tone from `sine` therefore reads about 0.5.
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
        // The trace number packs rate and channels: 48000 Hz stereo shows as 480002.
        SCOPED_TRACE(device.sampleRate * 10 + device.channels);
        const std::string input = sine(device, 440, 1.0);
        PcmConverter converter(device, recording);
        std::string whole;
        converter.convert(input.data(), input.size(), whole);

        // The same stream in ragged buffers converts to the same samples.
        PcmConverter ragged(device, recording);
        std::string pieces;
        // The buffer sizes run 1, 4, 13, 40, 121, ... (step × 3 mod 997 + 1), cutting frames at
        // ever different places.
        for (std::size_t at = 0, step = 1; at < input.size(); at += step, step = step * 3 % 997 + 1)
            ragged.convert(input.data() + at, std::min(step, input.size() - at), pieces);
        EXPECT_EQ(pieces, whole);

        // One second of 8000 Hz mono 16-bit is 16000 bytes. The ±4 allows two samples either way
        // at the stream's ends.
        EXPECT_NEAR(static_cast<double>(whole.size()), 16000.0, 4.0);
        // The 440 Hz tone keeps its 0.5 within 0.03. A frequency absent from the input stays below
        // 0.01.
        EXPECT_NEAR(amplitudeAt(whole, 8000, 440), 0.5, 0.03);
        EXPECT_LT(amplitudeAt(whole, 8000, 1000), 0.01);
    }
}

TEST(PcmConverter, identicalLayoutsPassBytesThrough_andResetForgetsAPartialFrame)
{
    const PcmLayout layout{44100, 2, SampleKind::Int16};
    PcmConverter same(layout, layout);
    std::string out;
    // With identical layouts even a partial frame goes out at once, unchanged.
    same.convert("\x01\x02\x03", 3, out);
    EXPECT_EQ(out, "\x01\x02\x03");

    PcmConverter mono({8000, 2, SampleKind::Int16}, {8000, 1, SampleKind::Int16});
    out.clear();
    // The three bytes wait for a fourth to complete a frame. `reset` drops them, so the next four
    // bytes form one frame of 0x1000 and 0x3000.
    mono.convert("\x00\x10\x00", 3, out);  // three bytes of a four-byte frame
    mono.reset();
    mono.convert("\x00\x10\x00\x30", 4, out);
    ASSERT_EQ(out.size(), 2u);
    std::int16_t s;
    std::memcpy(&s, out.data(), 2);
    EXPECT_EQ(s, 0x2000);  // the mix of 0x1000 and 0x3000
}

// ---- The WAV player and the recorder, over a scripted sound system.

class FakeAudio : public AudioServices {
public:
    // Each call is logged by name in order. Results come from the scripted fields, and recording
    // goes through a real spool.
    explicit FakeAudio(const std::filesystem::path& spoolFile) : spool(spoolFile) {}

    std::vector<std::string> calls;
    AudioResult openResult;
    AudioResult startResult;
    AudioResult stopResult;
    std::string captured;  // what the microphone hears during the next recording
    RecordingSpool spool;
    PlaybackState state = PlaybackState::Closed;

    AudioResult openMedia(const std::filesystem::path& path) override
    {
        calls.push_back("open " + path.filename().string());
        // Opening leaves the media stopped when the scripted result succeeds, and closed when it
        // fails.
        state = openResult.ok() ? PlaybackState::Stopped : PlaybackState::Closed;
        return openResult;
    }
    AudioResult play() override
    {
        calls.push_back("play");
        state = PlaybackState::Playing;
        return {};
    }
    void pause() override
    {
        calls.push_back("pause");
        state = PlaybackState::Paused;
    }
    void stopPlayback() override
    {
        calls.push_back("stop");
        // Stopping never reopens closed media.
        if (state != PlaybackState::Closed) state = PlaybackState::Stopped;
    }
    void closeMedia() override
    {
        calls.push_back("close");
        state = PlaybackState::Closed;
    }
    PlaybackState playbackState() const override { return state; }
    // Length and position read zero while nothing is open.
    std::int64_t mediaMilliseconds() const override { return state == PlaybackState::Closed ? 0 : length; }
    std::int64_t playedMilliseconds() const override { return state == PlaybackState::Closed ? 0 : played; }

    AudioResult startRecording() override
    {
        calls.push_back("record");
        const AudioResult begun = spool.begin();
        // The recorder is running only when both the script and the spool allow it. A spool
        // failure is returned ahead of the scripted result.
        recording_ = startResult.ok() && begun.ok();
        return begun.ok() ? startResult : begun;
    }
    AudioResult stopRecording() override
    {
        calls.push_back("stop recording");
        // The microphone's sound arrives all at once at the stop, and only when the recording
        // actually began.
        if (recording_) spool.append(captured.data(), captured.size());
        recording_ = false;
        // `end` runs on every stop, whether or not recording began.
        spool.end();
        return stopResult;
    }
    AudioResult saveRecording(const std::filesystem::path& path) override
    {
        calls.push_back("save");
        return spool.saveTo(path);
    }
    bool isRecording() const override { return recording_; }
    // Elapsed time is reported only while recording.
    std::int64_t recordedMilliseconds() const override { return recording_ ? heardSoFar : 0; }

    std::int64_t length = 0;      // of the open file
    std::int64_t played = 0;      // of the open file
    std::int64_t heardSoFar = 0;  // of the recording under way

private:
    bool recording_ = false;
};

struct Sound : ::testing::Test {
    TestApp t;
    TempDir spoolDir;
    FakeAudio audio{spoolDir / "spool.wav"};

    Sound()
    {
        // The fake is installed before `start`, so the started app holds it.
        t.app->audio = &audio;
        t.start();
    }
    void openWav(const std::filesystem::path& path)
    {
        // The answer is queued before the click, for the open dialog that the click brings up.
        t.ui.dialogAnswers.push_back(path);
        t.view().userClick("打开按钮");
    }
    // The microphone reacts to the left button going down, not to a click. Each press toggles
    // recording.
    void pressMicrophone() { t.view().userLeftButtonDown("录音按钮"); }
};

TEST_F(Sound, openedWavShowsThePanelAndPlaysFromTheStart)
{
    EXPECT_FALSE(t.view().visible("wav播放器"));
    openWav("/music/第一首.歌.wav");
    EXPECT_TRUE(t.view().visible("wav播放器"));
    // The label keeps the name only up to its first dot, so both endings after it are dropped.
    EXPECT_EQ(t.view().text("wav地址"), "第一首"_gb);
    // The state reads 1 right after opening; the press sequence below ends on a pause with 2.
    EXPECT_EQ(t.state().wavPlayerState, 1);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"open 第一首.歌.wav", "play"}));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(Sound, playPauseAlternates_andStopHidesThePanelKeepingTheState)
{
    t.view().userClick("音乐相关2");  // nothing opened yet: nothing happens
    EXPECT_TRUE(audio.calls.empty());

    openWav("/music/a.wav");
    // Three presses run pause, play, pause.
    for (int press = 0; press < 3; ++press) t.view().userClick("音乐相关2");
    EXPECT_EQ(t.state().wavPlayerState, 2);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"open a.wav", "play", "pause", "play", "pause"}));

    t.view().userClick("音乐相关3");
    EXPECT_FALSE(t.view().visible("wav播放器"));
    EXPECT_EQ(t.view().text("wav地址"), "wav文件未打开"_gb);
    // Stopping closes the media and hides the panel but keeps the last state, 2.
    EXPECT_EQ(t.state().wavPlayerState, 2);
    EXPECT_EQ(audio.state, PlaybackState::Closed);

    openWav("/music/a.wav");  // opened again: from the start
    EXPECT_EQ(t.state().wavPlayerState, 1);
    EXPECT_EQ(audio.calls.back(), "play");
    EXPECT_EQ(audio.calls[audio.calls.size() - 2], "open a.wav");
}

TEST_F(Sound, aFileThatCannotBePlayedSaysWhyAndLeavesThePanelUsable)
{
    audio.openResult = AudioResult::failure(AudioFault::Damaged, "数据块的长度超出了文件");
    openWav("/music/坏.wav");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("已经损坏"_gb), GbText::npos);
    EXPECT_NE(t.ui.messages[0].text.find("坏.wav"_gb), GbText::npos);
    EXPECT_EQ(t.ui.messages[0].title, "Penlark"_gb);
    EXPECT_TRUE(t.view().visible("wav播放器"));
    // A failed open still shows the panel with the file's name.
    EXPECT_EQ(t.view().text("wav地址"), "坏"_gb);

    // The buttons still work, and a good file plays afterwards.
    t.view().userClick("音乐相关2");
    t.view().userClick("音乐相关2");
    // Pressing the buttons on the failed file brings no second message.
    EXPECT_EQ(t.ui.messages.size(), 1u);
    audio.openResult = {};
    openWav("/music/好.wav");
    EXPECT_EQ(audio.calls.back(), "play");
    EXPECT_EQ(t.view().text("wav地址"), "好"_gb);
}

TEST_F(Sound, aPipeOrFolderNamedWavIsRefusedWithoutReachingTheSoundSystem)
{
    ::mkfifo((spoolDir / "管道.wav").c_str(), 0600);
    std::filesystem::create_directory(spoolDir / "文件夹.wav");
    for (const char* name : {"管道.wav", "文件夹.wav"}) {
        SCOPED_TRACE(name);
        t.ui.messages.clear();
        openWav(spoolDir / name);
        // The same path is tried both through the dialog and by dropping, and each attempt gives
        // one message.
        t.view().userDropFiles({spoolDir / name});
        ASSERT_EQ(t.ui.messages.size(), 2u);
        EXPECT_NE(t.ui.messages[0].text.find("不是一个普通文件"_gb), GbText::npos);
        EXPECT_TRUE(audio.calls.empty());
        EXPECT_FALSE(t.view().visible("wav播放器"));
        EXPECT_EQ(t.state().wavPlayerState, 0);
    }
}

TEST(WavPlayerMessages, everyFaultHasItsOwnWords)
{
    const AudioFault faults[] = {AudioFault::FileUnreadable, AudioFault::NotWav,   AudioFault::Damaged,
                                 AudioFault::UnsupportedFormat, AudioFault::NoDevice, AudioFault::DeviceFailed};
    std::vector<GbText> seen;
    for (const AudioFault fault : faults) {
        const GbText text = playbackFailureMessage(AudioResult::failure(fault), "/x/y.wav");
        EXPECT_FALSE(text.empty());
        // Each fault's text differs from every text before it.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), text), seen.end());
        seen.push_back(text);
    }
    // A success has no message at all.
    EXPECT_TRUE(playbackFailureMessage({}, "/x/y.wav").empty());
}

TEST_F(Sound, theRecordingTimeShowsFromTheStartAndGoesWithTheStop)
{
    EXPECT_FALSE(t.view().visible("录音时长"));
    pressMicrophone();
    EXPECT_TRUE(t.view().visible("录音时长"));  // at once, not at the next tick
    EXPECT_EQ(t.view().text("录音时长"), "0:00"_gb);
    // 65400 ms shows as 1:05: part seconds are dropped.
    audio.heardSoFar = 65'400;
    t.view().timerFired("声音计时");
    EXPECT_EQ(t.view().text("录音时长"), "1:05"_gb);

    // No dialog answer is queued, so the save dialog comes back cancelled.
    pressMicrophone();  // the save dialog is cancelled
    EXPECT_FALSE(t.view().visible("录音时长"));
    t.view().timerFired("声音计时");
    EXPECT_FALSE(t.view().visible("录音时长"));
}

TEST_F(Sound, thePanelShowsWhereItPlaysOfHowLong_andNothingForAFileItCouldNotOpen)
{
    audio.length = 65'000;
    audio.played = 3'200;
    openWav("/music/a.wav");
    t.view().timerFired("声音计时");
    // 3200 ms of 65000 shows as 0:03 of 1:05.
    EXPECT_EQ(t.view().text("wav进度"), "0:03 / 1:05"_gb);
    audio.played = 65'000;
    t.view().timerFired("声音计时");
    EXPECT_EQ(t.view().text("wav进度"), "1:05 / 1:05"_gb);

    t.view().userClick("音乐相关3");
    t.view().timerFired("声音计时");
    // After a stop, the next tick empties the progress text.
    EXPECT_TRUE(t.view().text("wav进度").empty());

    audio.openResult = AudioResult::failure(AudioFault::Damaged);
    openWav("/music/broken.wav");
    t.view().timerFired("声音计时");
    EXPECT_TRUE(t.view().text("wav进度").empty());
}

TEST(SoundProgress, clockTextShowsHoursOnlyFromTheFirstHour)
{
    // 999 ms still shows 0:00. 3723000 ms is 1 h 2 min 3 s, the first case to show hours. A
    // negative time shows as 0:00.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"}, {999, "0:00"}, {7'999, "0:07"}, {754'000, "12:34"}, {3'599'999, "59:59"}, {3'723'000, "1:02:03"},
        {-5, "0:00"},
    };
    for (const auto& [milliseconds, expected] : cases) EXPECT_EQ(clockText(milliseconds), GbText::fromUtf8(expected));
}

TEST_F(Sound, recordingStartsWithMarkerAndPicture_andIsSavedUnderTheDatedName)
{
    audio.captured = samplesOf(16000);
    pressMicrophone();
    EXPECT_TRUE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::MicrophoneRecording);
    // Starting writes the 录音 value under 软件设置 before anything is saved.
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);
    EXPECT_TRUE(t.ui.saveRequests.empty());

    const auto target = t.programDir / "2015年9月1日by：Penlark录音.wav";
    t.ui.dialogAnswers.push_back(target);
    pressMicrophone();
    EXPECT_FALSE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    const FileDialogRequest& request = t.ui.saveRequests[0];
    // The dialog opens in the program folder and proposes the dated name without an extension,
    // asking for `.wav`.
    EXPECT_EQ(request.initialDirectory, t.programDir.path());
    EXPECT_EQ(request.proposedName, std::filesystem::path("2015年9月1日by：Penlark录音"));
    EXPECT_EQ(request.filter, "Penlark录音（*.wav）|*.wav|"_gb);
    EXPECT_EQ(request.defaultExtension, "wav"_gb);

    // The saved file is exactly the header for 16000 bytes followed by the captured bytes.
    EXPECT_EQ(readBytes(target), handBuiltHeader(16000) + audio.captured);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"record", "stop recording", "save"}));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(Sound, cancelledSaveWritesNothing_andTheNextRecordingHoldsOnlyItsOwnSound)
{
    audio.captured = samplesOf(800);
    pressMicrophone();
    pressMicrophone();  // the dialog is cancelled
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
    // A cancelled save leaves no `.wav` file anywhere in the program folder.
    for (const auto& entry : std::filesystem::directory_iterator(t.programDir.path()))
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path();

    // The value is overwritten first, so the check below shows the next start writing it again.
    t.settings.writeValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, "录音"_gb, "0"_gb);
    audio.captured = "\x05\x06";
    pressMicrophone();
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);  // written again at every start
    t.ui.dialogAnswers.push_back(t.programDir / "second.wav");
    pressMicrophone();
    // The second file holds only its own two bytes; the first recording's 800 are gone.
    EXPECT_EQ(readBytes(t.programDir / "second.wav"), handBuiltHeader(2) + "\x05\x06");
}

TEST_F(Sound, withoutAnInputTheRecorderSaysSoAndSavesTheBareHeader)
{
    // The start fails with no device, yet the app still counts itself as recording and shows one
    // message.
    audio.startResult = AudioResult::failure(AudioFault::NoDevice);
    audio.captured = samplesOf(100);
    pressMicrophone();
    EXPECT_TRUE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::MicrophoneRecording);
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("没有找到可用的录音设备"_gb), GbText::npos);

    t.ui.dialogAnswers.push_back(t.programDir / "empty.wav");
    pressMicrophone();
    const std::string file = readBytes(t.programDir / "empty.wav");
    EXPECT_EQ(file, handBuiltHeader(0));
    // The RIFF size is 36 and the data size 0.
    EXPECT_EQ(le32At(file, 4), 36u);
    EXPECT_EQ(le32At(file, 40), 0u);
}

TEST_F(Sound, aFailureWhileCapturingOrSavingIsShownAndTheRecorderStaysIdle)
{
    // The stop fails, then the save fails into a missing folder. The two messages come in that
    // order.
    audio.stopResult = AudioResult::failure(AudioFault::DeviceFailed, "IOError");
    audio.captured = samplesOf(10);
    pressMicrophone();
    t.ui.dialogAnswers.push_back(t.programDir / "no-such-folder" / "x.wav");
    pressMicrophone();
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_NE(t.ui.messages[0].text.find("录音中途出错"_gb), GbText::npos);
    EXPECT_NE(t.ui.messages[1].text.find("录音保存失败"_gb), GbText::npos);
    EXPECT_FALSE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
}

TEST_F(Sound, soundThatCannotBeReadBackIsReportedAndNoSaveIsOffered)
{
    // Lost sound carries the system's reason for losing it. The message does not offer a save, and
    // no save dialog appears.
    audio.stopResult = AudioResult::failure(AudioFault::SoundLost, systemReason(ENOSPC));
    pressMicrophone();
    pressMicrophone();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("录下的声音无法读回（磁盘空间不足）"_gb), GbText::npos);
    EXPECT_EQ(t.ui.messages[0].text.find("仍然可以保存"_gb), GbText::npos);
    EXPECT_TRUE(t.ui.saveRequests.empty());
    EXPECT_FALSE(t.state().recording);
}

TEST(SystemReason, commonCausesAreSaidInChinese_othersInTheSystemsWords)
{
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "磁盘空间不足"}, {EACCES, "没有权限"},   {EPERM, "没有权限"},
        {EROFS, "磁盘是只读的"},  {ENOENT, "文件夹不存在"}, {ETXTBSY, "文件正在被使用"},
    };
    for (const auto& [code, words] : cases) EXPECT_EQ(systemReason(code), words) << code;
    // Codes outside the list fall back to the system's own `strerror` text.
    EXPECT_EQ(systemReason(EXDEV), std::string(std::strerror(EXDEV)));
}

TEST(SoundRecorder, proposedNameHasNoLeadingZeros_andNoSoundSystemStillSavesAFile)
{
    // Month and day are written without leading zeros.
    EXPECT_EQ(proposedRecordingName({2015, 9, 1, 0, 0, 0}), "2015年9月1日by：Penlark录音"_gb);
    EXPECT_EQ(proposedRecordingName({2026, 12, 31, 0, 0, 0}), "2026年12月31日by：Penlark录音"_gb);

    // No `FakeAudio` is installed here. Two presses still save a file holding only the bare
    // header.
    TestApp t;
    t.start();
    t.view().userLeftButtonDown("录音按钮");
    t.ui.dialogAnswers.push_back(t.programDir / "r.wav");
    t.view().userLeftButtonDown("录音按钮");
    EXPECT_EQ(readBytes(t.programDir / "r.wav"), handBuiltHeader(0));
}

} // namespace
} // namespace penlark::test
