/*
 * Tests the manuscript exporters: splitting a chapter's text into title and paragraphs, the EPUB
 * and DOCX containers, and plain UTF-8 text. readZip unpacks an exported container in memory
 * through libzip, keeping entries in archive order. entryNamed picks one entry by name. textsOf
 * parses an XML entry again with libxml2 and collects element texts, so markup characters the
 * exporter failed to escape show up as a failed parse or as wrong text. sampleBook supplies
 * titles, an author and paragraphs full of "<", "&", quotes, "]]>", padding white space and a
 * control character, and each test checks which of these come back unchanged and which are
 * removed.
 */
#include "export/docx_export.h"
#include "export/epub_export.h"
#include "export/manuscript.h"
#include "export/plain_text_export.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <memory>
#include <string>
#include <vector>

namespace penlark {
namespace {

// The entries of a ZIP container in their order, with their bytes and whether they are stored.
struct ZipEntry {
    std::string name;
    std::string bytes;
    // True when the entry's compression method is ZIP_CM_STORE; the EPUB test requires this of the
    // mimetype entry.
    bool stored;
};

// Returns every entry of the container, or an empty list after a failed expectation when libzip
// refuses it, so a broken container fails the test instead of crashing it.
std::vector<ZipEntry> readZip(const std::string& container)
{
    zip_error_t error;
    zip_error_init(&error);
    // A free flag of 0 leaves the buffer owned by `container`, which outlives the archive because
    // zip_close runs before this function returns.
    zip_source_t* source = zip_source_buffer_create(container.data(), container.size(), 0, &error);
    // ZIP_CHECKCONS makes libzip check the archive's consistency as it opens it; when creating the
    // source already failed, `error` holds the reason.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    std::vector<ZipEntry> entries;
    if (!archive) return entries;
    // Entries are visited by index, which keeps their order in the archive, so entries[0] is the
    // first entry written.
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t facts;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &facts);
        // The buffer is sized from the uncompressed size that the stat reports, and the read must
        // fill it exactly.
        std::string bytes(facts.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), facts.size), static_cast<zip_int64_t>(facts.size));
        zip_fclose(file);
        entries.push_back({facts.name, bytes, facts.comp_method == ZIP_CM_STORE});
    }
    zip_close(archive);
    return entries;
}

// Returns the first entry with exactly that name, or null; the pointer is valid only while the
// vector passed in lives.
const ZipEntry* entryNamed(const std::vector<ZipEntry>& entries, const std::string& name)
{
    for (const ZipEntry& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// The text of every element with that local name, in document order, as a strict XML parser
// reads it back (so a "<" or "&" that slipped through unescaped fails here).
std::vector<std::string> textsOf(const std::string& xml, const std::string& localName)
{
    // The deleter frees the document on every return path; XML_PARSE_NONET forbids network fetches
    // and XML_PARSE_NOERROR keeps parse errors off the output.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR),
        xmlFreeDoc);
    EXPECT_NE(doc, nullptr) << xml.substr(0, 400);
    std::vector<std::string> texts;
    if (!doc) return texts;
    // An explicit stack walks the tree. Children are pushed last to first, so the first child is
    // popped first and matches come out in document order: with children A and B, B is pushed,
    // then A, and A is handled first.
    std::vector<xmlNode*> pending{xmlDocGetRootElement(doc.get())};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (xmlNode* child = node ? node->last : nullptr; child; child = child->prev) pending.push_back(child);
        // libxml2 keeps the namespace prefix apart from node->name, so "title" also matches a
        // dc:title element.
        if (node && node->type == XML_ELEMENT_NODE && localName == reinterpret_cast<const char*>(node->name)) {
            // xmlNodeGetContent joins the text of all descendants with entities resolved, and the
            // copy it returns must be freed with xmlFree.
            xmlChar* content = xmlNodeGetContent(node);
            texts.emplace_back(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
    }
    return texts;
}

Manuscript sampleBook()
{
    Manuscript book;
    book.title = "山海 & <风>";
    book.author = "林\"某\"";
    book.modified = "2026-12-12T08:30:00Z";
    // The second argument is the fallback title. Leading ideographic spaces and the spaces around
    // the second paragraph are expected to be trimmed, and "]]>" to survive.
    book.chapters.push_back(chapterFromText(GbText::fromUtf8("第一章 <起>\r\n\r\n\u3000\u3000他说：\"a < b && c > d\"。\r\n"
                                                             "  第二段 ]]> 结束  \r\n"),
                                            "一"));
    // LF-only line breaks, plus a \x01 that the exporters are expected to drop: the paragraph
    // reads back as "正文有控制字符".
    book.chapters.push_back(chapterFromText(GbText::fromUtf8("第二章\n正文\x01有控制字符\n"), "二"));
    return book;
}

TEST(ChapterFromText, titleParagraphsAndWhiteSpace)
{
    struct Case {
        const char* text;
        std::string title;
        std::vector<std::string> paragraphs;
    };
    // The cases cover CR LF, LF and lone CR breaks, leading blank lines that are skipped, and
    // no-break space (U+00A0) trimmed like other white space. Empty or white-space-only text gets
    // the fallback title and no paragraphs.
    const Case cases[] = {
        {"第一章\r\n\u3000\u3000正文一。\r\n\r\n  正文二。 \u3000\r\n", "第一章", {"正文一。", "正文二。"}},
        {"\r\n  \r\n第二章\n\n\n段落\n", "第二章", {"段落"}},
        {"标题\r段一\r段二", "标题", {"段一", "段二"}},
        {"", "后备", {}},
        {" \u3000 \r\n\t\r\n", "后备", {}},
        {"题\r\n\xC2\xA0带不换行空格\xC2\xA0\r\n", "题", {"带不换行空格"}},
    };
    for (const Case& c : cases) {
        const ManuscriptChapter chapter = chapterFromText(GbText::fromUtf8(c.text), "后备");
        EXPECT_EQ(chapter.title, c.title) << c.text;
        EXPECT_EQ(chapter.paragraphs, c.paragraphs) << c.text;
    }
}

// The mimetype entry must come first, stored uncompressed, holding exactly the media type.
TEST(EpubExport, containerHasTheLayoutReadersExpect)
{
    const std::vector<ZipEntry> entries = readZip(epubFromManuscript(sampleBook()));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_TRUE(entries[0].stored);
    EXPECT_EQ(entries[0].bytes, "application/epub+zip");
    for (const char* name : {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml", "OEBPS/style.css",
                             "OEBPS/chapter-0001.xhtml", "OEBPS/chapter-0002.xhtml"}) {
        EXPECT_NE(entryNamed(entries, name), nullptr) << name;
    }
    EXPECT_NE(entryNamed(entries, "OEBPS/style.css")->bytes.find("text-indent: 2em"), std::string::npos);
}

TEST(EpubExport, textWithMarkupCharactersReadsBackExactly)
{
    const Manuscript book = sampleBook();
    const std::vector<ZipEntry> entries = readZip(epubFromManuscript(book));
    const std::string first = entryNamed(entries, "OEBPS/chapter-0001.xhtml")->bytes;
    EXPECT_EQ(textsOf(first, "h1"), std::vector<std::string>{"第一章 <起>"});
    EXPECT_EQ(textsOf(first, "p"), (std::vector<std::string>{"他说：\"a < b && c > d\"。", "第二段 ]]> 结束"}));
    // The indent comes from the style sheet, never from spaces in the text.
    EXPECT_EQ(first.find("\u3000"), std::string::npos);
    EXPECT_EQ(textsOf(entryNamed(entries, "OEBPS/chapter-0002.xhtml")->bytes, "p"),
              std::vector<std::string>{"正文有控制字符"});

    const std::string opf = entryNamed(entries, "OEBPS/content.opf")->bytes;
    EXPECT_EQ(textsOf(opf, "title"), std::vector<std::string>{"山海 & <风>"});
    EXPECT_EQ(textsOf(opf, "creator"), std::vector<std::string>{"林\"某\""});
    // The OPF identifier must be the same value that bookIdentifier computes for this book.
    EXPECT_EQ(textsOf(opf, "identifier"), std::vector<std::string>{bookIdentifier(book)});
    EXPECT_EQ(textsOf(entryNamed(entries, "OEBPS/nav.xhtml")->bytes, "a"),
              (std::vector<std::string>{"第一章 <起>", "第二章"}));
}

TEST(EpubExport, identifierIsStableForTheSameBookAndDiffersForAnother)
{
    Manuscript book = sampleBook();
    const std::string id = bookIdentifier(book);
    // "urn:uuid:" followed by 36 characters. The identifier is deterministic for the same book,
    // and changing only the title changes it.
    EXPECT_EQ(id.size(), std::string("urn:uuid:").size() + 36);
    EXPECT_EQ(bookIdentifier(book), id);
    book.title += "续";
    EXPECT_NE(bookIdentifier(book), id);
}

TEST(DocxExport, headingsAndParagraphsInOrder)
{
    const Manuscript book = sampleBook();
    std::vector<std::size_t> progress;
    const std::vector<ZipEntry> entries =
        readZip(docxFromManuscript(book, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 2u);
            progress.push_back(done);
        }));
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/_rels/document.xml.rels", "docProps/core.xml"}) {
        ASSERT_NE(entryNamed(entries, name), nullptr) << name;
    }
    const std::string document = entryNamed(entries, "word/document.xml")->bytes;
    // Every w:t in order: the book title first, then each chapter heading followed by its
    // paragraphs.
    EXPECT_EQ(textsOf(document, "t"), (std::vector<std::string>{"山海 & <风>", "第一章 <起>", "他说：\"a < b && c > d\"。",
                                                                "第二段 ]]> 结束", "第二章", "正文有控制字符"}));
    EXPECT_EQ(textsOf(entryNamed(entries, "docProps/core.xml")->bytes, "creator"), std::vector<std::string>{"林\"某\""});
}

// When the only chapter's title equals the book title, the title does not appear a second time as
// a title page.
TEST(DocxExport, singleChapterUnderItsOwnNameHasNoTitlePage)
{
    Manuscript book;
    book.title = "第三章";
    book.modified = "2026-12-12T08:30:00Z";
    book.chapters.push_back(chapterFromText(GbText::fromUtf8("第三章\r\n正文"), "第三章"));
    const std::string document = entryNamed(readZip(docxFromManuscript(book)), "word/document.xml")->bytes;
    EXPECT_EQ(textsOf(document, "t"), (std::vector<std::string>{"第三章", "正文"}));
}

TEST(PlainTextExport, lineBreaksAndMarkAsChosen)
{
    const std::vector<GbText> chapters = {GbText::fromUtf8("第一章\r\n甲\n乙\r丙"), GbText::fromUtf8("第二章\r\n丁\r\n")};
    struct Case {
        PlainTextOptions options;
        std::string expected;
    };
    // The first option adds the UTF-8 byte-order mark and the second selects CR LF. Every break
    // kind becomes the chosen one, each chapter ends with exactly one break (even "丙", which had
    // none), and chapters are separated by one empty line.
    const Case cases[] = {
        {{false, false}, "第一章\n甲\n乙\n丙\n\n第二章\n丁\n"},
        {{true, false}, "\xEF\xBB\xBF第一章\n甲\n乙\n丙\n\n第二章\n丁\n"},
        {{false, true}, "第一章\r\n甲\r\n乙\r\n丙\r\n\r\n第二章\r\n丁\r\n"},
        {{true, true}, "\xEF\xBB\xBF第一章\r\n甲\r\n乙\r\n丙\r\n\r\n第二章\r\n丁\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8TextFromChapters(chapters, c.options), c.expected);
    // A character code page 936 lacks (kept in its four-byte form inside) comes out as itself.
    EXPECT_EQ(utf8TextFromChapters({GbText::fromUtf8("\u4DAE😀")}, {}), "\u4DAE😀");
}

} // namespace
} // namespace penlark
