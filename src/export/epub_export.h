#pragma once

#include "export/manuscript.h"

#include <cstddef>
#include <functional>
#include <string>

namespace penlark {

// Told after each chapter is put together: chapters done, chapters in all.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// An EPUB 3 book: the metadata, a table of contents of the chapters, one XHTML document a
// chapter with its paragraphs as <p>, indented two characters by the style sheet.
std::string epubFromManuscript(const Manuscript& book, const ExportProgress& progress = {});

// A stable identifier for a book of that title and author, as a URN of a UUID: exporting
// the same book again gives a reader the same book, updated.
std::string bookIdentifier(const Manuscript& book);

} // namespace penlark
