#pragma once

#include "app/app.h"

#include <memory>
#include <optional>

namespace penlark {

class DayStore;
class FolderWatcher;
class ScriptConverter;
class VersionStore;

// What a program is put together from: the outside world as the core sees it. The entry
// routine passes the real ones; tests and benchmarks pass their own, and leave out what they
// do without (no sound system, no record of days, no delayed recovery write).
struct Ports {
    SettingsStore& settings;
    UiServices& ui;
    Clock& clock;
    FileSystem& files;
    std::optional<AppFolders> folders = std::nullopt;  // none: everything beside the program
    AudioServices* audio = nullptr;
    DayStore* days = nullptr;  // where the record of days is kept; none: no record
    VersionStore* versions = nullptr;  // where saved versions are kept; none: none are kept
    OneShotTimer* recoveryTimer = nullptr;  // none: the recovery file is written only at closing
    BackgroundWriter* recoveryWriter = nullptr;  // none: the recovery file is written in place
    FileWatcher* documentWatcher = nullptr;  // none: a change on disk is found at saving only
    FolderWatcher* bookWatcher = nullptr;  // none: the chapter list follows only our own saves
    ScriptConverter* scripts = nullptr;  // none: Simplified ↔ Traditional says it is not there
};

// The main window's form with the pages of what stands beside it.
Form programMainForm();

// The whole program over its ports: the form's handlers wired to their controls, and the
// subsystems beside the form made and listening to the session. The one place the program
// is put together; the ports must outlive it.
std::unique_ptr<App> assembleProgram(const Ports& ports);

} // namespace penlark
