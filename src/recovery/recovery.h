#pragma once

#include "app/app_state.h"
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

// Where the open session is kept: the folder of the program's settings.
std::filesystem::path recoveryFilePath(const App& app);

// How far, at most, the recovery file lags behind the editor.
inline constexpr int kRecoveryDelayMs = 1000;

// The editor's text changed: during a session the recovery file is written a little later,
// once, whatever happens in between. Cheap: no text is touched here.
void noteRecoveryEdit(App& app);
// Writes the open session's recovery file now (atomically); nothing while idle. A failure is
// silent and the next edit tries again.
void writeRecovery(App& app);
// The session ended as the writer meant it (saved or abandoned): nothing is left to recover.
void endRecovery(App& app);
// The window closes: the session's latest text is kept for the next start, unless the session
// edits a document that still holds exactly that text.
void keepRecoveryAtClose(App& app);
// At start-up: a recovery file left by a session that did not end is offered back once. Yes
// reopens the session; No keeps its text aside as a dated file beside it.
void offerRecovery(App& app);

// Listens to the session: an edit schedules a write, an end removes the file, a close keeps it.
void wireRecovery(App& app);

} // namespace penlark
