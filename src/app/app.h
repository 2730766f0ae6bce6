#pragma once

#include "aids/random_sources.h"
#include "app/app_events.h"
#include "app/app_folders.h"
#include "app/app_state.h"
#include "app/clock.h"
#include "app/files.h"
#include "app/one_shot_timer.h"
#include "app/settings_store.h"
#include "app/ui_services.h"
#include "view/main_view.h"

#include <memory>

namespace penlark {

class AudioServices;
struct Book;
class BackgroundWriter;
class EditorCounts;
class FileWatcher;
class FocusDisplay;
struct RecoveryKeeper;
class ScriptConverter;
class VersionHistory;
class WritingRecord;

// Everything a handler works on: the shared record, the main window, the small windows
// that exist, and the ports to the outside. One per running program; tests build their own.
struct App {
    App(SettingsStore& settings, UiServices& ui, Clock& clock, FileSystem& files, Form mainForm = mainWindowForm());
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // The small windows go before their models do.
    ~App();

    AppFolders folders;
    AppState state;
    MainView view;
    SettingsStore& settings;
    UiServices& ui;
    Clock& clock;
    FileSystem& files;
    AppEvents events;                // what listeners beside the form hear of a session
    AudioServices* audio = nullptr;  // absent where no sound system is bound
    WritingRecord* record = nullptr;  // absent where no record of days is kept
    FocusDisplay* focusDisplay = nullptr;  // absent where nothing draws focus mode
    Book* book = nullptr;  // absent where no chapter list is kept
    VersionHistory* versions = nullptr;  // absent where no saved versions are kept
    OneShotTimer* recoveryTimer = nullptr;  // absent: the recovery file is written only at closing
    BackgroundWriter* recoveryWriter = nullptr;  // absent: the recovery file is written in place
    FileWatcher* documentWatcher = nullptr;  // absent: a change on disk is found at saving only
    std::shared_ptr<RecoveryKeeper> recovery;  // this copy's recovery file and what the writer heard of it; made by the wiring
    ScriptConverter* scripts = nullptr;  // absent: no Simplified ↔ Traditional conversion
    std::shared_ptr<EditorCounts> editorCounts;  // the live count, kept edit by edit; made by the wiring
    RandomInRange randomInRange;     // the program-wide draw, state 1 at start
    CounterRandom counterRandom;     // the name generators' tick-counter draw
    std::unique_ptr<WritingRecord> ownedRecord;  // the record the assembly made, if any
    std::unique_ptr<Book> ownedBook;             // the book the assembly made
    std::unique_ptr<VersionHistory> ownedVersions;  // the history the assembly made, if any

    std::unique_ptr<View> findWindow;
    std::unique_ptr<View> replaceWindow;
    std::unique_ptr<View> cloakWindow;
    std::unique_ptr<View> exportWindow;
    std::unique_ptr<View> versionsWindow;
};

} // namespace penlark
