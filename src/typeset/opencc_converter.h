#pragma once

#include "app/script_converter.h"

#include <array>

namespace penlark {

// Simplified ↔ Traditional through OpenCC and the configurations it installs. Each
// configuration is loaded the first time it is asked for and kept.
class OpenccConverter : public ScriptConverter {
public:
    OpenccConverter() = default;
    OpenccConverter(const OpenccConverter&) = delete;
    OpenccConverter& operator=(const OpenccConverter&) = delete;
    ~OpenccConverter() override;

    ScriptResult convert(ScriptConversion conversion, std::string_view utf8) override;

private:
    std::array<void*, 5> converters_{};  // opencc_t by conversion, null until loaded
};

} // namespace penlark
