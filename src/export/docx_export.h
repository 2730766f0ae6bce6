#pragma once

#include "export/epub_export.h"
#include "export/manuscript.h"

#include <string>

namespace penlark {

// A Word document: the book's title, then each chapter's title as a first-level heading
// (starting a new page) and each paragraph as a paragraph indented two characters.
std::string docxFromManuscript(const Manuscript& book, const ExportProgress& progress = {});

} // namespace penlark
