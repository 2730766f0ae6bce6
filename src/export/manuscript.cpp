#include "export/manuscript.h"

#include <cstdint>

namespace penlark {

namespace {

// Length of the white-space character at `pos`, or 0. The system's text has ASCII white space,
// the no-break space and the ideographic space U+3000 a writer indents with.
std::size_t spaceAt(std::string_view line, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[pos + i]); };
    if (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\f' || line[pos] == '\v') return 1;
    if (pos + 1 < line.size() && byte(0) == 0xC2 && byte(1) == 0xA0) return 2;
    if (pos + 2 < line.size() && byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;
    return 0;
}

// Whether the character ending just before `end` is white space, and its length.
std::size_t spaceBefore(std::string_view line, std::size_t end)
{
    for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        if (end >= length && spaceAt(line, end - length) == length) return length;
    }
    return 0;
}

// XML 1.0 allows tab, LF, CR and everything from U+0020 except U+FFFE and U+FFFF; a stray
// control character in a chapter would make the whole book unreadable to a reader.
std::string withoutForbiddenCharacters(std::string_view line)
{
    std::string kept;
    kept.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 && c != '\t') continue;
        if (c == 0xEF && i + 2 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(line[i + 2]) == 0xBE || static_cast<unsigned char>(line[i + 2]) == 0xBF)) {
            i += 2;
            continue;
        }
        kept.push_back(line[i]);
    }
    return kept;
}

} // namespace

std::string trimmedLine(std::string_view line)
{
    std::size_t begin = 0;
    while (begin < line.size()) {
        const std::size_t length = spaceAt(line, begin);
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = line.size();
    while (end > begin) {
        const std::size_t length = spaceBefore(line, end);
        if (length == 0) break;
        end -= length;
    }
    return std::string(line.substr(begin, end - begin));
}

ManuscriptChapter chapterFromText(const GbText& text, const std::string& fallbackTitle)
{
    const std::string utf8 = text.toUtf8();
    ManuscriptChapter chapter;
    bool titled = false;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        std::size_t end = utf8.find_first_of("\r\n", start);
        if (end == std::string::npos) end = utf8.size();
        std::string line = trimmedLine(withoutForbiddenCharacters(std::string_view(utf8).substr(start, end - start)));
        if (!line.empty()) {
            if (titled) {
                chapter.paragraphs.push_back(std::move(line));
            } else {
                chapter.title = std::move(line);
                titled = true;
            }
        }
        if (end == utf8.size()) break;
        start = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (!titled) chapter.title = fallbackTitle;
    return chapter;
}

} // namespace penlark
