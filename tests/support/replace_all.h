#pragma once
// The whole text after "全部替换", for tests, benchmarks and the fuzz target: the program
// itself applies the edit to the editor and never needs the text whole.
#include "aids/text_search.h"

namespace penlark {

inline GbText replaceAllOccurrences(const GbText& text, const GbText& term, const GbText& replacement, bool matchCase)
{
    const TextEdit edit = replaceAllAsEdit(text, term, replacement, matchCase);
    if (!edit.found) return text;
    return text.substr(0, edit.start) + edit.inserted + text.substr(edit.start + edit.length);
}

} // namespace penlark
