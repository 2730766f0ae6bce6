// The WAV check against any bytes: it never reads outside the file, and whatever it accepts
// is a format the player can decode, with the sound data wholly inside the file. The file
// path and the in-memory path agree.
#include "fuzz_support.h"

#include "audio/wav_reader.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace penlark;

namespace {

const std::filesystem::path& file()
{
    static const std::filesystem::path path = fuzzScratchFolder("wav-fuzz") / "check.wav";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const WavCheck check = checkWavBytes(bytes);
    if (check.result.ok()) {
        const WavInfo& info = check.info;
        FUZZ_CHECK(info.channels >= 1 && info.channels <= 8);
        FUZZ_CHECK(info.sampleRate >= 1000 && info.sampleRate <= 384000);
        FUZZ_CHECK(info.blockAlign == info.channels * (info.bitsPerSample / 8));
        FUZZ_CHECK(info.dataOffset >= 12 && info.dataOffset <= size);
        FUZZ_CHECK(info.dataBytes <= size - info.dataOffset);
        switch (info.encoding) {
        case WavEncoding::PcmInteger:
            FUZZ_CHECK(info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 ||
                       info.bitsPerSample == 32);
            break;
        case WavEncoding::Float: FUZZ_CHECK(info.bitsPerSample == 32 || info.bitsPerSample == 64); break;
        case WavEncoding::ALaw:
        case WavEncoding::MuLaw: FUZZ_CHECK(info.bitsPerSample == 8); break;
        }
    }

    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const WavCheck fromFile = checkWavFile(file());
    FUZZ_CHECK(fromFile.result.fault == check.result.fault);
    FUZZ_CHECK(fromFile.result.detail == check.result.detail);
    FUZZ_CHECK(fromFile.info.dataOffset == check.info.dataOffset && fromFile.info.dataBytes == check.info.dataBytes);
    return 0;
}
