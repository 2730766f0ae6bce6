/*
 * Wraps libxml2's text writer over an in-memory buffer behind a chainable interface. The
 * constructor creates the buffer and the writer and writes the XML declaration. Each method
 * forwards to one writer call and turns a negative result into std::runtime_error. finish ends the
 * document and copies the buffer out. Writer owns both libxml2 objects and frees the writer before
 * the buffer it writes into.
 */
#include "export/xml_document.h"

#include <libxml/xmlwriter.h>

#include <stdexcept>

namespace penlark {

struct XmlDocument::Writer {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    ~Writer()
    {
        if (writer) xmlFreeTextWriter(writer);
        if (buffer) xmlBufferFree(buffer);
    }
};

namespace {

// libxml2 takes unsigned xmlChar strings. Each call site passes a temporary std::string, which
// lives until the end of the full expression, so it outlasts the writer call.
const xmlChar* chars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

void check(int result)
{
    if (result < 0) throw std::runtime_error("XML writer failed");
}

} // namespace

XmlDocument::XmlDocument() : writer_(std::make_unique<Writer>())
{
    writer_->buffer = xmlBufferCreate();
    if (!writer_->buffer) throw std::bad_alloc();
    // Grown by doubling: a whole book's document is megabytes, written a paragraph at a time.
    xmlBufferSetAllocationScheme(writer_->buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    writer_->writer = xmlNewTextWriterMemory(writer_->buffer, 0);
    if (!writer_->writer) throw std::bad_alloc();
    check(xmlTextWriterStartDocument(writer_->writer, "1.0", "UTF-8", nullptr));
}

XmlDocument::~XmlDocument() = default;

XmlDocument& XmlDocument::doctype(std::string_view name)
{
    check(xmlTextWriterWriteDTD(writer_->writer, chars(std::string(name)), nullptr, nullptr, nullptr));
    return *this;
}

XmlDocument& XmlDocument::open(std::string_view element)
{
    check(xmlTextWriterStartElement(writer_->writer, chars(std::string(element))));
    return *this;
}

XmlDocument& XmlDocument::attribute(std::string_view name, std::string_view value)
{
    check(xmlTextWriterWriteAttribute(writer_->writer, chars(std::string(name)), chars(std::string(value))));
    return *this;
}

XmlDocument& XmlDocument::text(std::string_view text)
{
    check(xmlTextWriterWriteString(writer_->writer, chars(std::string(text))));
    return *this;
}

XmlDocument& XmlDocument::close()
{
    check(xmlTextWriterEndElement(writer_->writer));
    return *this;
}

XmlDocument& XmlDocument::element(std::string_view name, std::string_view text)
{
    open(name);
    if (!text.empty()) this->text(text);
    // A full end tag even when empty: `<title></title>` where XHTML readers expect one.
    check(xmlTextWriterFullEndElement(writer_->writer));
    return *this;
}

std::string XmlDocument::finish()
{
    check(xmlTextWriterEndDocument(writer_->writer));
    check(xmlTextWriterFlush(writer_->writer));
    // The flush comes first so any bytes the writer still holds reach the buffer. The copy then
    // goes by length, not up to a NUL, and the buffer itself stays owned by Writer.
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(writer_->buffer)),
                       static_cast<std::size_t>(xmlBufferLength(writer_->buffer)));
}

} // namespace penlark
