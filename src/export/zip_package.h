#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace penlark {

// A ZIP container put together in memory through libzip, for the book formats (EPUB, DOCX)
// that are ZIP files of XML parts. Entries keep the order they were added in.
class ZipPackage {
public:
    // `stored`: kept uncompressed, as an EPUB's leading "mimetype" entry must be.
    void add(std::string name, std::string bytes, bool stored = false);

    // The container's bytes; throws std::runtime_error with libzip's reason on failure.
    std::string bytes() const;

private:
    struct Entry {
        std::string name;
        std::string bytes;
        bool stored;
    };
    std::vector<Entry> entries_;
};

} // namespace penlark
