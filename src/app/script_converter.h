#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace penlark {

// The directions between Simplified and Traditional Chinese, as OpenCC names its
// configurations: s2t, t2s, s2tw (Taiwan), s2hk (Hong Kong), tw2s.
enum class ScriptConversion { S2T, T2S, S2TW, S2HK, TW2S };

struct ScriptResult {
    std::optional<std::string> text;  // the converted text, UTF-8
    std::string failure;              // why there is none, in words for the writer
};

// Simplified ↔ Traditional conversion, a port: the program uses OpenCC, tests their own.
class ScriptConverter {
public:
    virtual ~ScriptConverter() = default;
    virtual ScriptResult convert(ScriptConversion conversion, std::string_view utf8) = 0;
};

} // namespace penlark
