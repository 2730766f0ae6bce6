/*
 * Builds a ZIP archive in memory with libzip. add only queues a name, bytes and a compression
 * choice. bytes() writes every queued entry, in order, into a fresh archive over an empty buffer
 * source, closes it, then reads the finished bytes back from that source. An archive failure
 * discards the archive and throws std::runtime_error, with libzip's reason where one is available.
 */
#include "export/zip_package.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace penlark {

namespace {

// The message is built before zip_error_fini releases the error and its text.
[[noreturn]] void fail(const char* what, zip_error_t* error)
{
    std::string reason = std::string(what) + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error(reason);
}

struct SourceReleaser {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

} // namespace

void ZipPackage::add(std::string name, std::string bytes, bool stored)
{
    entries_.push_back({std::move(name), std::move(bytes), stored});
}

std::string ZipPackage::bytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceReleaser> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) fail("zip buffer", &error);
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) fail("zip open", &error);
    // The archive takes a reference of its own; ours keeps the written bytes after closing.
    zip_source_keep(buffer.get());

    for (const Entry& entry : entries_) {
        // With freep 0 the source does not own the entry's bytes. entries_ keeps them alive
        // through zip_close, which is where they are read.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes the source only on success; after a failure it is still ours to
            // free.
            if (data) zip_source_free(data);
            zip_error_t* archiveError = zip_get_error(archive);
            std::string reason = std::string("zip add ") + entry.name + ": " + zip_error_strerror(archiveError);
            zip_discard(archive);
            throw std::runtime_error(reason);
        }
        const zip_int32_t method = entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            zip_discard(archive);
            throw std::runtime_error("zip compression");
        }
    }
    if (zip_close(archive) != 0) {
        std::string reason = std::string("zip close: ") + zip_error_strerror(zip_get_error(archive));
        zip_discard(archive);
        throw std::runtime_error(reason);
    }

    zip_stat_t facts;
    // After zip_close the buffer source holds the archive. It is opened for reading, sized by stat
    // and read in one call.
    if (zip_source_open(buffer.get()) != 0) throw std::runtime_error("zip reopen");
    zip_stat_init(&facts);
    if (zip_source_stat(buffer.get(), &facts) != 0 || !(facts.valid & ZIP_STAT_SIZE)) {
        zip_source_close(buffer.get());
        throw std::runtime_error("zip size");
    }
    std::string bytes(static_cast<std::size_t>(facts.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), facts.size);
    zip_source_close(buffer.get());
    // A short read counts as a failure, so a partial archive is never returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != facts.size) throw std::runtime_error("zip read");
    return bytes;
}

} // namespace penlark
