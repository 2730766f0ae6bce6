#pragma once

#include "text/gb_text.h"

#include <string>
#include <vector>

namespace penlark {

// A chapter as an export shows it: UTF-8, its title apart, one entry a paragraph with the
// writer's indentation taken off (a book format indents by its own style).
struct ManuscriptChapter {
    std::string title;
    std::vector<std::string> paragraphs;
};

// A book to export: what its metadata says and its chapters in reading order.
struct Manuscript {
    std::string title;
    std::string author;
    std::string modified;  // "2026-12-12T08:30:00Z": when the book was put together
    std::vector<ManuscriptChapter> chapters;
};

// A chapter from a document's text: the first line that holds anything is its title, every
// other line that holds anything is a paragraph. Leading and trailing white space (full-width
// and no-break spaces included) goes; characters no XML document may hold are dropped.
// A text with no line at all takes `fallbackTitle` as its title.
ManuscriptChapter chapterFromText(const GbText& text, const std::string& fallbackTitle);

// The same white space trimmed from both ends of a UTF-8 line.
std::string trimmedLine(std::string_view line);

} // namespace penlark
