#pragma once

#include "app/app_state.h"
#include "app/files.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace penlark {

struct App;

// A snapshot from facts taken of a file and the bytes read from it or written to it (none:
// it could not be read).
FileSnapshot snapshotOf(const FileFacts& facts, std::optional<std::string_view> bytes);
// The file as it is on disk now, read whole.
FileSnapshot snapshotNow(App& app, const std::filesystem::path& path);

// The session's document as it is on disk, remembered at open and after each save over it;
// from then on the document is watched for changes made by other programs.
void rememberDocumentOnDisk(App& app, const FileSnapshot& snapshot);
// The session has no document any more: nothing is watched.
void forgetDocumentOnDisk(App& app);

// The watcher's event: when the document's text on disk is no longer what the session read
// or wrote, the writer is told once for each such change. The editor is left as it is.
void onDocumentChangedOnDisk(App& app);

// What to do about saving over the session's document.
struct DiskCheck {
    enum class Step {
        Write,     // write over the document (nothing changed on disk, or the other version is kept aside)
        Cancel,    // write nothing; the session goes on
        KeptBoth,  // the text went into a copy beside the document, which now is the session's
    };
    Step step = Step::Write;
    std::filesystem::path keptAt;  // the copy (KeptBoth) or where the other version went (Write)
};

// Every save over the session's document calls this first, with the bytes it is about to
// write. When another program changed the document since the session read or last wrote it,
// the writer chooses: keep both (the text is written beside it as a conflict copy), or
// overwrite (the version on disk is first copied aside, never destroyed), or neither.
DiskCheck checkDocumentOnDisk(App& app, std::string_view bytes);

} // namespace penlark
