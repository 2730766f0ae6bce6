#pragma once

#include "export/plain_text_export.h"
#include "text/gb_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace penlark {

struct App;

enum class ExportFormat { Epub, Docx, Utf8Text };

struct ExportRequest {
    bool wholeBook = false;
    ExportFormat format = ExportFormat::Epub;
    GbText title;   // the book's; a chapter exported alone goes by its own
    GbText author;
    PlainTextOptions text;
};

// A chapter to export: its name (the file's, for a chapter without a title line) and text.
struct ExportChapter {
    std::string name;
    GbText text;
};

// The chapters the request covers, in reading order: the editor's text for the open chapter
// (what the writer sees, saved or not), each other chapter of the book as its file reads.
// Sets `unreadable` to the chapters whose files could not be read.
std::vector<ExportChapter> chaptersToExport(App& app, const ExportRequest& request, std::vector<std::string>& unreadable);

// The book's bytes in the requested format; progress goes to the window's services.
std::string exportBytes(App& app, const ExportRequest& request, const std::vector<ExportChapter>& chapters);

} // namespace penlark
