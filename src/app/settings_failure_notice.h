#pragma once

namespace penlark {

struct App;

// Tells the writer, once, that the settings file cannot be written: their settings, task
// markers and points then hold only while the program runs. A write that succeeds again
// ends the failure; a later one is told anew. Not once per write: timers and keys keep
// writing while it lasts.
// While the window starts, a failure is held for `tellWhatCannotBeKept`.
void reportSettingsWriteFailures(App& app);

// Once the window has started: tells the writer in one box everything the program cannot keep
// on this computer (the settings, the text kept for a crash, the record of days, saved
// versions and backups), where, and what still works; nothing when everything can be kept.
// The settings' own notice then stays quiet until their writes work again.
void tellWhatCannotBeKept(App& app);

} // namespace penlark
