#pragma once
// The bytes of a recording, as the tests of the header, the spool and the recorder expect them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace penlark::test {

// The canonical header, byte by byte, as a reader of the format would write it down.
inline std::string handBuiltHeader(std::uint32_t n)
{
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    return "RIFF" + le32(36 + n) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
           le32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + le32(n);
}

inline std::string samplesOf(std::size_t bytes)
{
    std::string s(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

inline std::uint32_t le32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

} // namespace penlark::test
