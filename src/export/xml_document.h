#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace penlark {

// A UTF-8 XML document written through libxml2's writer, so that whatever a chapter holds
// ("<", "&", quotes) comes out escaped. Elements close in the order they were opened.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // `<!DOCTYPE name>` with no identifiers, as HTML5 and XHTML5 documents have.
    XmlDocument& doctype(std::string_view name);
    XmlDocument& open(std::string_view element);
    XmlDocument& attribute(std::string_view name, std::string_view value);
    XmlDocument& text(std::string_view text);
    XmlDocument& close();
    // An element holding only text, or nothing.
    XmlDocument& element(std::string_view name, std::string_view text = {});

    // Closes what is open and gives the document's bytes.
    std::string finish();

private:
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

} // namespace penlark
