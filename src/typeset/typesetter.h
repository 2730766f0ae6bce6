#pragma once

#include "text/gb_text.h"

#include <cstddef>

namespace penlark {

struct TypesetRules {
    bool blankLineBetween = false;  // one empty line between paragraphs; otherwise none
    bool keepFirstLine = false;     // the text's first line is the chapter's title: left as it is
};

struct TypesetResult {
    GbText text;                       // what the typeset bytes become
    std::size_t paragraphsChanged = 0;  // paragraphs whose bytes differ afterwards
    std::size_t marksChanged = 0;       // marks made full-width (a run of dots or dashes is one)
};

// Chinese typesetting of bytes [start, start + length) of `text`:
// - every paragraph (a line with anything but white space) begins with exactly two U+3000 and
//   loses the white space at its ends; lines of white space only are removed, and paragraphs are
//   separated by one line break, or two with `blankLineBetween`;
// - half-width , . ? ! : ; ( ) become full-width where they touch Chinese text, "..." and runs
//   of "…" become "……", "--" becomes "——", straight quotes become paired “ ” and ‘ ’ (a last
//   quote left without its pair opens, as a quotation running into the next paragraph does);
//   spaces beside a full-width mark go;
// - numbers (3.14, 1,000), times (12:30), URLs, e-mail addresses, file names, apostrophes and
//   marks inside runs of several English words are kept exactly.
// A range that begins or ends inside a line typesets only its own part of that line: no indent
// for a line that began before it, no trimming of a line that goes on after it; the rest of the
// line still decides what the marks touch. Line breaks are written as the text's first one is
// (CR LF when it has none); a range that ended with a line break still does. Typesetting the
// result again changes nothing, and no hanzi, letter or digit is ever changed.
TypesetResult typesetRange(const GbText& text, std::size_t start, std::size_t length, const TypesetRules& rules);

inline TypesetResult typesetText(const GbText& text, const TypesetRules& rules)
{
    return typesetRange(text, 0, text.size(), rules);
}

} // namespace penlark
