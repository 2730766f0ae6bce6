#pragma once

namespace penlark {

struct App;

// Tells the writer, once, that the settings file cannot be written: their settings, task
// markers and points then hold only while the program runs. A write that succeeds again
// ends the failure; a later one is told anew. Not once per keystroke: the daily markers
// are written again at every key until they are on disk.
void reportSettingsWriteFailures(App& app);

} // namespace penlark
