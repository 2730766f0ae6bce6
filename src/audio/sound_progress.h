#pragma once

#include "text/gb_text.h"

#include <cstdint>

namespace penlark {

struct App;

// How far the sound has got, where the writer looks for it: the time recorded so far beside
// the microphone while it records (`录音时长`), and the position and length of the open file
// in the WAV panel (`wav进度`). The main form holds both labels and the half-second timer
// (`声音计时`) that keeps them current.

// Brings both up to date; also run when a recording starts or stops, so the time shows and
// goes at once.
void showSoundProgress(App& app);
void wireSoundProgress(App& app);

// 0:07, 12:34, 1:02:03: minutes and seconds, hours only from the first hour on.
GbText clockText(std::int64_t milliseconds);

} // namespace penlark
