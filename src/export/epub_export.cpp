/*
 * Assembles an EPUB 3 book from a Manuscript as a zip package. It holds the mimetype entry, a
 * container pointing at OEBPS/content.opf, the package document, a navigation document, a style
 * sheet and one XHTML file per chapter. chapterFileName is the single source of chapter file names
 * for the manifest, the table of contents and the package entries, which keeps all three in
 * agreement. bookIdentifier derives the identifier from the title and author alone.
 */
#include "export/epub_export.h"

#include "export/xml_document.h"
#include "export/zip_package.h"

#include <array>
#include <cstdint>

namespace penlark {

namespace {

constexpr const char* kLanguage = "zh-CN";

// text-indent 2em gives each paragraph its two-character first-line indent, and the h1 rule styles
// the chapter titles.
const char* kStyleSheet =
    "body { margin: 0 5%; line-height: 1.8; }\n"
    "h1 { font-size: 1.4em; text-align: center; margin: 2em 0 1.5em; }\n"
    "p { text-indent: 2em; margin: 0 0 0.3em; }\n";

std::string chapterFileName(std::size_t index)
{
    // Numbers start at 1 and are zero-padded to four digits: index 0 gives chapter-0001.xhtml and
    // index 11 gives chapter-0012.xhtml. From index 9999 on, the number just grows longer, as in
    // chapter-10000.xhtml.
    std::string number = std::to_string(index + 1);
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return "chapter-" + number + ".xhtml";
}

std::string containerXml()
{
    XmlDocument xml;
    // The full-path must match the entry name epubFromManuscript gives the package document.
    xml.open("container")
        .attribute("version", "1.0")
        .attribute("xmlns", "urn:oasis:names:tc:opendocument:xmlns:container")
        .open("rootfiles")
        .open("rootfile")
        .attribute("full-path", "OEBPS/content.opf")
        .attribute("media-type", "application/oebps-package+xml");
    return xml.finish();
}

// Opens <html><head>…</head><body> of an XHTML content document; the caller closes body and html.
void openXhtml(XmlDocument& xml, const std::string& title)
{
    xml.doctype("html")
        .open("html")
        .attribute("xmlns", "http://www.w3.org/1999/xhtml")
        .attribute("xmlns:epub", "http://www.idpf.org/2007/ops")
        .attribute("xml:lang", kLanguage)
        .attribute("lang", kLanguage)
        .open("head")
        .open("meta")
        .attribute("charset", "UTF-8")
        .close()
        .element("title", title)
        .open("link")
        .attribute("rel", "stylesheet")
        .attribute("type", "text/css")
        .attribute("href", "style.css")
        .close()
        .close()
        .open("body");
}

std::string chapterXhtml(const ManuscriptChapter& chapter)
{
    XmlDocument xml;
    openXhtml(xml, chapter.title);
    xml.open("section").attribute("epub:type", "chapter").element("h1", chapter.title);
    for (const std::string& paragraph : chapter.paragraphs) xml.element("p", paragraph);
    return xml.finish();
}

std::string navigationXhtml(const Manuscript& book)
{
    XmlDocument xml;
    openXhtml(xml, "目录");
    xml.open("nav").attribute("epub:type", "toc").attribute("id", "toc").element("h1", "目录").open("ol");
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        // Links are relative to nav.xhtml, which sits beside the chapter files in OEBPS.
        xml.open("li").open("a").attribute("href", chapterFileName(i)).text(book.chapters[i].title).close().close();
    }
    return xml.finish();
}

std::string packageOpf(const Manuscript& book)
{
    XmlDocument xml;
    xml.open("package")
        .attribute("xmlns", "http://www.idpf.org/2007/opf")
        .attribute("version", "3.0")
        .attribute("unique-identifier", "book-id")
        .attribute("xml:lang", kLanguage)
        .open("metadata")
        .attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.open("dc:identifier").attribute("id", "book-id").text(bookIdentifier(book)).close();
    xml.element("dc:title", book.title);
    if (!book.author.empty()) xml.element("dc:creator", book.author);
    xml.element("dc:language", kLanguage);
    xml.open("meta").attribute("property", "dcterms:modified").text(book.modified).close();
    xml.close();

    xml.open("manifest");
    xml.open("item").attribute("id", "nav").attribute("href", "nav.xhtml");
    xml.attribute("media-type", "application/xhtml+xml").attribute("properties", "nav").close();
    xml.open("item").attribute("id", "css").attribute("href", "style.css").attribute("media-type", "text/css").close();
    // Chapter items get the ids c1, c2 and so on, and the spine below lists them in the same order
    // to set the reading order. The nav item is in the manifest but not in the spine.
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        xml.open("item").attribute("id", "c" + std::to_string(i + 1)).attribute("href", chapterFileName(i));
        xml.attribute("media-type", "application/xhtml+xml").close();
    }
    xml.close();

    xml.open("spine");
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        xml.open("itemref").attribute("idref", "c" + std::to_string(i + 1)).close();
    }
    return xml.finish();
}

// FNV-1a, 64 bits, from a chosen starting value.
std::uint64_t hash64(std::string_view bytes, std::uint64_t state)
{
    for (unsigned char byte : bytes) {
        state ^= byte;
        // 0x100000001b3 is the 64-bit FNV prime. Xoring each byte before multiplying is what makes
        // this the 1a variant.
        state *= 0x100000001b3ULL;
    }
    return state;
}

} // namespace

std::string bookIdentifier(const Manuscript& book)
{
    // Only the title and author enter the key, so the identifier stays the same when chapters
    // change. The newline keeps title "ab" with author "c" apart from title "a" with author "bc".
    const std::string key = book.title + '\n' + book.author;
    std::array<std::uint8_t, 16> id{};
    // The first seed is the usual FNV offset basis and the second is that value with its 32-bit
    // halves swapped. This gives two different hashes that fill the 16 bytes lowest byte first:
    // id[0] is the low byte of the first hash, and id[15] is the high byte of the second.
    const std::uint64_t halves[2] = {hash64(key, 0xcbf29ce484222325ULL), hash64(key, 0x84222325cbf29ce4ULL)};
    for (std::size_t i = 0; i < 16; ++i) id[i] = static_cast<std::uint8_t>(halves[i / 8] >> (8 * (i % 8)));
    // Marked as a name-based UUID of the RFC 4122 variant.
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x50);
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);
    std::string text = "urn:uuid:";
    static const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups of hex digits, in
        // lowercase.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[id[i] >> 4];
        text += digits[id[i] & 0x0F];
    }
    return text;
}

std::string epubFromManuscript(const Manuscript& book, const ExportProgress& progress)
{
    // The mimetype entry is added first, because EPUB requires it to be the first file in the
    // archive.
    ZipPackage package;
    package.add("mimetype", "application/epub+zip", true);
    package.add("META-INF/container.xml", containerXml());
    package.add("OEBPS/content.opf", packageOpf(book));
    package.add("OEBPS/nav.xhtml", navigationXhtml(book));
    package.add("OEBPS/style.css", kStyleSheet);
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        package.add("OEBPS/" + chapterFileName(i), chapterXhtml(book.chapters[i]));
        // Progress is reported after each chapter file joins the package, as i+1 of the chapter
        // count.
        if (progress) progress(i + 1, book.chapters.size());
    }
    return package.bytes();
}

} // namespace penlark
