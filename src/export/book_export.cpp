#include "export/book_export.h"

#include "app/app.h"
#include "book/book.h"
#include "book/chapter_scanner.h"
#include "export/docx_export.h"
#include "export/epub_export.h"
#include "export/manuscript.h"
#include "writing/document_encoding.h"
#include "writing/writing_session.h"

#include <cstdio>
#include <system_error>

namespace penlark {

namespace {

constexpr const char* kEditor = "编辑框1";

// A session is open while the title box is locked.
// The book's chapter files in the chapter list's order.
std::vector<std::filesystem::path> chapterFilesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const ChapterFile& chapter : listChapters(folder).chapters) files.push_back(chapter.path);
    return files;
}

std::string nameOf(const std::filesystem::path& path) { return path.stem().string(); }

// "2026-12-12T08:30:00Z" from the local clock: the reading systems compare it only to order
// editions of one book.
std::string modifiedStamp(const App& app)
{
    const LocalDateTime now = app.clock.now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    return stamp;
}

} // namespace

std::vector<ExportChapter> chaptersToExport(App& app, const ExportRequest& request, std::vector<std::string>& unreadable)
{
    std::vector<ExportChapter> chapters;
    const std::filesystem::path& open = app.state.documentPath;
    const bool editing = sessionInProgress(app);
    const ExportChapter current{open.empty() ? app.view.text("章节名称").toUtf8() : nameOf(open), app.view.text(kEditor)};
    if (!request.wholeBook) {
        if (editing) chapters.push_back(current);
        return chapters;
    }
    const std::filesystem::path folder = open.empty() ? currentBookFolder(app) : open.parent_path();
    if (folder.empty()) {
        if (editing) chapters.push_back(current);
        return chapters;
    }
    std::error_code error;
    bool currentIncluded = false;
    for (const std::filesystem::path& file : chapterFilesOf(folder)) {
        if (editing && !open.empty() && std::filesystem::equivalent(file, open, error)) {
            chapters.push_back(current);
            currentIncluded = true;
            continue;
        }
        const std::optional<std::string> bytes = app.files.readFile(file);
        if (!bytes) {
            unreadable.push_back(file.filename().string());
            continue;
        }
        chapters.push_back({nameOf(file), decodeDocument(*bytes).text});
    }
    // A new text not yet saved into the book still belongs at its end.
    if (editing && !currentIncluded) chapters.push_back(current);
    return chapters;
}

std::string exportBytes(App& app, const ExportRequest& request, const std::vector<ExportChapter>& chapters)
{
    const GbText label = "正在导出……"_gb;
    // Reading each chapter, then writing each, then packing: the packing is about as long
    // as all the rest, so it counts as a chapter of each.
    const std::size_t steps = 2 * chapters.size() + 2;
    std::size_t done = 0;
    auto step = [&] { app.ui.showProgress(label, ++done, steps); };

    if (request.format == ExportFormat::Utf8Text) {
        std::vector<GbText> texts;
        for (const ExportChapter& chapter : chapters) texts.push_back(chapter.text);
        std::string bytes = utf8TextFromChapters(texts, request.text);
        app.ui.showProgress(label, steps, steps);
        return bytes;
    }

    Manuscript book;
    book.author = request.author.toUtf8();
    book.modified = modifiedStamp(app);
    for (const ExportChapter& chapter : chapters) {
        book.chapters.push_back(chapterFromText(chapter.text, chapter.name));
        step();
    }
    book.title = request.title.toUtf8();
    if (!request.wholeBook || book.title.empty()) book.title = book.chapters.empty() ? "未命名" : book.chapters[0].title;
    const ExportProgress written = [&](std::size_t, std::size_t) { step(); };
    std::string bytes =
        request.format == ExportFormat::Epub ? epubFromManuscript(book, written) : docxFromManuscript(book, written);
    app.ui.showProgress(label, steps, steps);
    return bytes;
}

} // namespace penlark
