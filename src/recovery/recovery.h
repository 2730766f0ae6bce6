#pragma once

#include "app/app_state.h"
#include "recovery/recovery_places.h"
#include "text/gb_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penlark {

struct App;

// What is needed to take a writing session up again after a crash.
struct RecoveryRecord {
    GbText title;
    GbText text;
    std::filesystem::path documentPath;  // empty for a new text
    DocumentEncoding encoding = DocumentEncoding::CodePage936;
    bool lineFeeds = false;
    bool openedDocument = false;
};

// The record as file bytes: a few header lines, then the text whole. Parsing refuses anything
// that is not exactly such a file (a wrong header, a text of another length).
std::string formatRecoveryRecord(const RecoveryRecord& record);
std::optional<RecoveryRecord> parseRecoveryRecord(std::string_view bytes);

// This running copy's recovery file and what the writer was last told of it.
struct RecoveryKeeper {
    SlotLock slot;  // the copy's own slot, held while it runs; none before the start claims it
    // Where the latest write went: the first place, a later one, or none.
    enum class Heard { Kept, Moved, NotKept };
    Heard heard = Heard::Kept;
    std::filesystem::path keptAt;  // the place of the latest write that was kept
    GbText line;                   // what the status bar says of it while it is not Kept
};

// Where the open session is kept first: this copy's file in the folder of the program's
// settings (the first slot's before the start claims one).
std::filesystem::path recoveryFilePath(const App& app);

// How far, at most, the recovery file lags behind the editor.
inline constexpr int kRecoveryDelayMs = 1000;

// The editor's text changed: during a session the recovery file is written a little later,
// once, whatever happens in between. Cheap: no text is touched here.
void noteRecoveryEdit(App& app);
// Writes the open session's recovery file now (atomically, to the first of its places that
// takes it); nothing while idle. The writer hears of the outcome (see recovery_notice.h).
void writeRecovery(App& app);
// The session ended as the writer meant it (saved or abandoned): nothing is left to recover.
void endRecovery(App& app);
// The window closes: the session's latest text is kept for the next start, unless the session
// edits a document that still holds exactly that text.
void keepRecoveryAtClose(App& app);
// At start-up, once the window shows: claims this copy's slot, and offers back once each
// recovery file left by a copy no longer running (never a running one's). Yes reopens the
// session; No keeps its text aside as a dated file in the documents folder (else the data
// folder). When no other copy runs, leftovers of interrupted writes go at once.
void offerRecovery(App& app);

// Listens to the session: an edit schedules a write, an end removes the file, a close keeps it.
void wireRecovery(App& app);

} // namespace penlark
