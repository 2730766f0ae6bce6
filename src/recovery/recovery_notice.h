#pragma once

#include "app/background_writer.h"

namespace penlark {

struct App;

// Tells the writer what became of the latest recovery write, once at each change: the text
// kept nowhere (a box, and the status bar while typing), kept in a later place than the
// first (the status bar), kept again after a failure (the status bar). Where the status bar
// is hidden, boxes say it.
void tellRecoveryOutcome(App& app, const WriteOutcome& outcome);
// Tells the background writer's latest outcome, if one is waiting. Called when the writer
// says one is ready (posted to the program's thread, never in the middle of an edit) and
// before each write.
void takeRecoveryOutcome(App& app);

} // namespace penlark
