/*
 * Joins chapters' texts into one UTF-8 text. As each chapter is appended, its line breaks become
 * the chosen kind. Between chapters there is one empty line, and a break is added first when the
 * previous chapter did not end in one.
 */
#include "export/plain_text_export.h"

namespace penlark {

namespace {

// Appends `text` with every CR LF, lone CR and lone LF as `lineBreak`.
void appendWithLineBreaks(std::string& out, std::string_view text, std::string_view lineBreak)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += lineBreak;
            // A CR followed by LF is one break, so the LF is skipped rather than giving a second
            // break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += lineBreak;
        } else {
            out += text[i];
        }
    }
}

bool endsWithLineBreak(const std::string& text) { return !text.empty() && text.back() == '\n'; }

} // namespace

std::string utf8TextFromChapters(const std::vector<GbText>& chapters, const PlainTextOptions& options)
{
    const std::string_view lineBreak = options.crlf ? "\r\n" : "\n";
    std::string out = options.byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (i > 0) {
            // This test suits both kinds because CR LF also ends in LF. A chapter ending in "a\n"
            // gets one more break, and one ending in "a" gets two.
            if (!endsWithLineBreak(out)) out += lineBreak;
            out += lineBreak;
        }
        appendWithLineBreaks(out, chapters[i].toUtf8(), lineBreak);
    }
    return out;
}

} // namespace penlark
