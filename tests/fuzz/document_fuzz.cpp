// The document loader over any bytes: a document it recognises saves back byte for byte,
// unchanged or after the editor has turned every line break into CR LF; and an edit keeps
// the file's other line breaks without changing anything but line breaks.
#include "fuzz_support.h"

#include "writing/document_encoding.h"

#include <string>

using namespace penlark;

namespace {

// The editor's reading: every line break (CR LF, lone CR, lone LF) as CR LF.
std::string asEditorGivesBack(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t editAt = input.ConsumeIntegral<std::uint16_t>();
    const std::string typed = input.ConsumeRandomLengthString(8);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    const DecodedDocument document = decodeDocument(bytes);
    const GbText& text = document.text;
    FUZZ_CHECK(text.bytes().find('\0') == std::string::npos);
    if (document.encoding != DocumentEncoding::Unrecognised) {
        FUZZ_CHECK(encodeDocument(text, document.encoding, document.lineFeeds) == bytes);
        const GbText back = keepLineBreaks(text, GbText::fromBytes(asEditorGivesBack(text.bytes())));
        FUZZ_CHECK(encodeDocument(back, document.encoding, document.lineFeeds) == bytes);
    }

    // An edit anywhere: only line breaks differ from what the editor handed over.
    std::string edited = asEditorGivesBack(text.bytes());
    const std::size_t at = edited.empty() ? 0 : editAt % (edited.size() + 1);
    edited = asEditorGivesBack(edited.insert(at, typed));
    const GbText kept = keepLineBreaks(text, GbText::fromBytes(edited));
    FUZZ_CHECK(asEditorGivesBack(kept.bytes()) == edited);
    return 0;
}
