#pragma once

#include "app/app_state.h"
#include "text/gb_text.h"
#include "text/utf8.h"

#include <string>
#include <string_view>

namespace penlark {

// A document's bytes as the editor shows them, and how to write them back.
struct DecodedDocument {
    GbText text;
    DocumentEncoding encoding = DocumentEncoding::CodePage936;
    bool lineFeeds = false;  // line breaks were LF alone (no CR anywhere)
};

// Recognises, in this order: UTF-16 with a byte-order mark (either order), UTF-8 with a mark,
// code page 936, and UTF-8 without a mark. Bytes that are both valid code page 936 and valid
// UTF-8 are code page 936 unless they read as clearly more ordinary text in UTF-8, so the
// program's own short texts never reopen garbled.
// A candidate counts only if it holds no zero character and its text converts back to the
// very same bytes; otherwise the document is Unrecognised and its text is what code page 936
// makes of the bytes before the first zero byte (as a plain text document always was).
DecodedDocument decodeDocument(std::string_view bytes);

// The bytes to write over a document of that encoding: the mark, then the text in that
// encoding. With `lineFeeds`, the editor's CR LF pairs go back to LF. Unrecognised and
// code page 936 documents get the text's own bytes.
std::string encodeDocument(const GbText& text, DocumentEncoding encoding, bool lineFeeds);

// The edited text with the original's own line breaks wherever the two still agree: the
// editor gives every line break back as CR LF, and a document that mixes CR LF with lone
// LF or CR must not have the breaks the writer never touched rewritten. Only line breaks
// differ from `edited`; new ones stay CR LF.
GbText keepLineBreaks(const GbText& original, const GbText& edited);

} // namespace penlark
