// Writes a small book as EPUB and DOCX, and what each must read back as, into a folder, for
// the read-back test to check with the tools a publisher or a reader would use.
#include "export/docx_export.h"
#include "export/epub_export.h"
#include "export/manuscript.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace penlark;

namespace {

void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// One line a paragraph: "H " before a chapter title, "P " before a paragraph.
std::string expectedLines(const Manuscript& book)
{
    std::string lines;
    for (const ManuscriptChapter& chapter : book.chapters) {
        lines += "H " + chapter.title + "\n";
        for (const std::string& paragraph : chapter.paragraphs) lines += "P " + paragraph + "\n";
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: export_sample <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    Manuscript book;
    book.title = "山海 & <风>";
    book.author = "林\"某\"";
    book.modified = "2026-12-12T08:30:00Z";
    const char* chapters[] = {
        "第一章 <起>\r\n\r\n\u3000\u3000他说：“a < b && c > d”。\r\n  第二段 ]]> 结束。  \r\n",
        "第二章 风起\r\n\u3000\u3000English words, 3.14 and 12:30 stay.\r\n\u3000\u3000一个😀表情和\u4DAE。\r\n",
        "第三章\r\n\u3000\u3000最后一段。\r\n",
    };
    for (const char* text : chapters) book.chapters.push_back(chapterFromText(GbText::fromUtf8(text), "无题"));
    write(folder / "sample.epub", epubFromManuscript(book));
    write(folder / "sample.docx", docxFromManuscript(book));
    write(folder / "expected.txt", "T " + book.title + "\n" + expectedLines(book));
    return 0;
}
