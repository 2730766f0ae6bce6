/*
 * Builds a Word (.docx) package from a Manuscript. Each XML part is written with XmlDocument and
 * added to a ZipPackage, whose bytes are the result. The relationship parts name other parts by
 * the same paths docxFromManuscript adds them under, so renaming a part means changing both
 * places. Only documentXml reports progress, once per chapter. Because it runs last, those calls
 * come after every other part is built.
 */
#include "export/docx_export.h"

#include "export/xml_document.h"
#include "export/zip_package.h"

namespace penlark {

namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The rels and xml extensions get default content types. The three parts that need a more specific
// type are named one by one in Override entries, each part name starting with a slash.
std::string contentTypes()
{
    XmlDocument xml;
    xml.open("Types").attribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    xml.open("Default").attribute("Extension", "rels");
    xml.attribute("ContentType", "application/vnd.openxmlformats-package.relationships+xml").close();
    xml.open("Default").attribute("Extension", "xml").attribute("ContentType", "application/xml").close();
    const std::pair<const char*, const char*> parts[] = {
        {"/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
    };
    for (const auto& [part, type] : parts) xml.open("Override").attribute("PartName", part).attribute("ContentType", type).close();
    return xml.finish();
}

// Relationship ids are numbered in the order the targets are given, so the first target is rId1
// and the second is rId2.
std::string relationships(std::initializer_list<std::pair<const char*, const char*>> targets)
{
    XmlDocument xml;
    xml.open("Relationships").attribute("xmlns", kRelationships);
    int id = 0;
    for (const auto& [type, target] : targets) {
        xml.open("Relationship").attribute("Id", "rId" + std::to_string(++id)).attribute("Type", type);
        xml.attribute("Target", target).close();
    }
    return xml.finish();
}

std::string coreProperties(const Manuscript& book)
{
    XmlDocument xml;
    xml.open("cp:coreProperties")
        .attribute("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
        .attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/")
        .attribute("xmlns:dcterms", "http://purl.org/dc/terms/")
        .attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.element("dc:title", book.title);
    // An empty author leaves dc:creator out rather than writing an empty element.
    if (!book.author.empty()) xml.element("dc:creator", book.author);
    xml.element("dc:language", "zh-CN");
    // book.modified is written as given, and the W3CDTF type expects a date and time such as the
    // one modifiedStamp produces.
    xml.open("dcterms:modified").attribute("xsi:type", "dcterms:W3CDTF").text(book.modified).close();
    return xml.finish();
}

// Opens <w:style> with its name and what it is based on; the caller adds its properties.
void openStyle(XmlDocument& xml, const char* id, const char* name, bool isDefault)
{
    xml.open("w:style").attribute("w:type", "paragraph").attribute("w:styleId", id);
    if (isDefault) xml.attribute("w:default", "1");
    xml.open("w:name").attribute("w:val", name).close();
    // Only the non-default styles inherit from Normal, and a paragraph typed after one of them
    // returns to Normal. qFormat marks each of them as a primary style.
    if (!isDefault) xml.open("w:basedOn").attribute("w:val", "Normal").close().open("w:next").attribute("w:val", "Normal").close();
    if (!isDefault) xml.open("w:qFormat").close();
}

void runFonts(XmlDocument& xml, const char* size)
{
    xml.open("w:rPr");
    xml.open("w:rFonts").attribute("w:eastAsia", "SimSun").close();
    // Passing a size turns on bold and sets the size in half-points: 44 is 22-point and 32 is
    // 16-point. Passing null leaves the run's size and weight as they are.
    if (size) xml.open("w:b").close().open("w:sz").attribute("w:val", size).close();
    xml.open("w:lang").attribute("w:eastAsia", "zh-CN").close();
    xml.close();
}

std::string styles()
{
    XmlDocument xml;
    xml.open("w:styles").attribute("xmlns:w", kMain);

    openStyle(xml, "Normal", "Normal", true);
    xml.open("w:pPr").open("w:spacing").attribute("w:line", "360").attribute("w:lineRule", "auto").close();
    xml.open("w:ind").attribute("w:firstLineChars", "200").close().close();
    runFonts(xml, nullptr);
    xml.close();

    openStyle(xml, "Title", "Title", false);
    xml.open("w:pPr").open("w:jc").attribute("w:val", "center").close();
    // Both firstLineChars and firstLine are set to zero so the centred title does not inherit
    // Normal's two-character indent.
    xml.open("w:ind").attribute("w:firstLineChars", "0").attribute("w:firstLine", "0").close().close();
    runFonts(xml, "44");
    xml.close();

    openStyle(xml, "Heading1", "heading 1", false);
    // Every chapter heading starts a new page and stays with the paragraph after it. outlineLvl 0
    // makes it a top-level outline entry. The spacing is 24 points before and 12 after, measured
    // in twentieths of a point.
    xml.open("w:pPr").open("w:keepNext").close().open("w:pageBreakBefore").close();
    xml.open("w:spacing").attribute("w:before", "480").attribute("w:after", "240").close();
    xml.open("w:jc").attribute("w:val", "center").close();
    xml.open("w:ind").attribute("w:firstLineChars", "0").attribute("w:firstLine", "0").close();
    xml.open("w:outlineLvl").attribute("w:val", "0").close().close();
    runFonts(xml, "32");
    xml.close();
    return xml.finish();
}

void paragraph(XmlDocument& xml, const char* style, const std::string& text)
{
    xml.open("w:p");
    if (style) xml.open("w:pPr").open("w:pStyle").attribute("w:val", style).close().close();
    // xml:space preserve keeps any spaces at either end of the text inside w:t.
    xml.open("w:r").open("w:t").attribute("xml:space", "preserve").text(text).close().close();
    xml.close();
}

std::string documentXml(const Manuscript& book, const ExportProgress& progress)
{
    XmlDocument xml;
    xml.open("w:document").attribute("xmlns:w", kMain).attribute("xmlns:r", kOfficeRelationships).open("w:body");
    // A single chapter under its own name needs no title page.
    const bool titlePage = !(book.chapters.size() == 1 && book.chapters[0].title == book.title);
    // exportBytes sets the title to the first chapter's title when one chapter is exported alone,
    // so such an export opens directly with its heading. Two or more chapters always get a title
    // paragraph.
    if (titlePage) paragraph(xml, "Title", book.title);
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        const ManuscriptChapter& chapter = book.chapters[i];
        paragraph(xml, "Heading1", chapter.title);
        for (const std::string& text : chapter.paragraphs) paragraph(xml, nullptr, text);
        // Progress counts the chapters whose paragraphs are already in the XML; the zipping
        // afterwards is not counted.
        if (progress) progress(i + 1, book.chapters.size());
    }
    // Page size A4 with the margins a manuscript is usually given.
    xml.open("w:sectPr");
    // sectPr comes after every paragraph, as the body's last child. Measures are in twentieths of
    // a point: 1440 is one inch top and bottom, and 1800 is one and a quarter inches at the sides.
    xml.open("w:pgSz").attribute("w:w", "11906").attribute("w:h", "16838").close();
    xml.open("w:pgMar").attribute("w:top", "1440").attribute("w:right", "1800").attribute("w:bottom", "1440");
    xml.attribute("w:left", "1800").attribute("w:header", "851").attribute("w:footer", "992").attribute("w:gutter", "0");
    xml.close();
    return xml.finish();
}

} // namespace

std::string docxFromManuscript(const Manuscript& book, const ExportProgress& progress)
{
    ZipPackage package;
    package.add("[Content_Types].xml", contentTypes());
    package.add("_rels/.rels",
                relationships({{"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                                "word/document.xml"},
                               {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                                "docProps/core.xml"}}));
    package.add("docProps/core.xml", coreProperties(book));
    package.add("word/_rels/document.xml.rels",
                relationships({{"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "styles.xml"}}));
    package.add("word/styles.xml", styles());
    package.add("word/document.xml", documentXml(book, progress));
    return package.bytes();
}

} // namespace penlark
