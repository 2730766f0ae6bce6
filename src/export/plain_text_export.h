#pragma once

#include "text/gb_text.h"

#include <string>
#include <vector>

namespace penlark {

struct PlainTextOptions {
    bool byteOrderMark = false;
    bool crlf = false;  // CR LF line breaks; otherwise LF
};

// Chapters' texts as one UTF-8 text, each exactly as written but for its line breaks, which
// all become the chosen kind; chapters are set apart by one empty line.
std::string utf8TextFromChapters(const std::vector<GbText>& chapters, const PlainTextOptions& options);

} // namespace penlark
