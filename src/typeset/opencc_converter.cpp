/*
 * Opens an OpenCC converter for each direction on first use, keeps its handle in the slot indexed
 * by the conversion's value, and converts UTF-8 text through it. Failures come back as a message
 * in the result instead of text, and the destructor closes every handle that was stored.
 */
#include "typeset/opencc_converter.h"

#include <opencc.h>

#include <cstdlib>
#include <string>

namespace penlark {

namespace {

// S2T falls out of the switch to the same default as any unlisted value, so every value maps to
// some configuration file.
const char* configurationOf(ScriptConversion conversion)
{
    switch (conversion) {
    case ScriptConversion::T2S: return "t2s.json";
    case ScriptConversion::S2TW: return "s2tw.json";
    case ScriptConversion::S2HK: return "s2hk.json";
    case ScriptConversion::TW2S: return "tw2s.json";
    case ScriptConversion::S2T: break;
    }
    return "s2t.json";
}

// opencc_open signals failure with this value rather than null; null in converters_ means not
// loaded yet.
const opencc_t kFailed = reinterpret_cast<opencc_t>(-1);

std::string lastError()
{
    const char* error = opencc_error();
    // An absent or empty OpenCC message is replaced by a fixed one, so the reason shown to the
    // writer is never blank.
    return error != nullptr && *error != '\0' ? std::string(error) : std::string("OpenCC 没有说明原因");
}

} // namespace

OpenccConverter::~OpenccConverter()
{
    for (void* converter : converters_) {
        if (converter != nullptr) opencc_close(converter);
    }
}

ScriptResult OpenccConverter::convert(ScriptConversion conversion, std::string_view utf8)
{
    // A reference into the cache, so storing the opened handle fills the slot for later calls.
    void*& converter = converters_[static_cast<std::size_t>(conversion)];
    if (converter == nullptr) {
        opencc_t opened = opencc_open(configurationOf(conversion));
        // A configuration that is missing is looked for again next time (it may be installed by then).
        if (opened == kFailed) {
            return {std::nullopt,
                    "没有找到 OpenCC 的转换配置 " + std::string(configurationOf(conversion)) + "（" + lastError() + "）"};
        }
        converter = opened;
    }
    ScriptResult result;
    // Empty input returns an empty string without calling OpenCC, though the configuration is
    // still loaded first.
    if (utf8.empty()) {
        result.text = std::string();
        return result;
    }
    char* converted = opencc_convert_utf8(converter, utf8.data(), utf8.size());
    if (converted == nullptr) return {std::nullopt, "OpenCC 转换出错（" + lastError() + "）"};
    // The returned C string is copied before OpenCC's own free function releases it.
    result.text = std::string(converted);
    opencc_convert_utf8_free(converted);
    return result;
}

} // namespace penlark
