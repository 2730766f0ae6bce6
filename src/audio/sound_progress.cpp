/*
 * Formats elapsed sound time and keeps two labels of the main view current. The timer handler
 * calls `showSoundProgress`, which writes the recording time and the playback position, changing
 * text or visibility only when it differs from what is shown.
 */
#include "audio/sound_progress.h"

#include "app/app.h"
#include "audio/audio_services.h"

namespace penlark {

namespace {

constexpr const char* kRecordingTime = "录音时长";
constexpr const char* kPlaybackPosition = "wav进度";
constexpr const char* kTimer = "声音计时";

void setTextIfChanged(MainView& view, const char* name, const GbText& text)
{
    if (view.text(name) != text) view.setText(name, text);
}

// Pads with one leading zero below ten, so 7 becomes "07".
GbText twoDigits(std::int64_t value) { return (value < 10 ? "0"_gb : GbText()) + textFromInt(value); }

} // namespace

GbText clockText(std::int64_t milliseconds)
{
    // Negative input counts as zero. Example: 3723000 ms is 3723 s, giving 1 hour, 2 minutes and 3
    // seconds, so "1:02:03".
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    if (hours > 0) return textFromInt(hours) + ":"_gb + twoDigits(minutes) + ":"_gb + twoDigits(seconds % 60);
    return textFromInt(minutes) + ":"_gb + twoDigits(seconds % 60);
}

void showSoundProgress(App& app)
{
    MainView& view = app.view;
    const bool recording = app.state.recording;
    if (recording) {
        setTextIfChanged(view, kRecordingTime, clockText(app.audio != nullptr ? app.audio->recordedMilliseconds() : 0));
    }
    // The recording time is hidden whenever no recording is under way.
    if (view.visible(kRecordingTime) != recording) view.setVisible(kRecordingTime, recording);

    // Nothing is shown for a file the player could not open.
    GbText position;
    // Outside these conditions the position stays empty, and the label is cleared.
    if (view.visible("wav播放器") && app.audio != nullptr && app.audio->mediaMilliseconds() > 0) {
        position = clockText(app.audio->playedMilliseconds()) + " / "_gb + clockText(app.audio->mediaMilliseconds());
    }
    setTextIfChanged(view, kPlaybackPosition, position);
}

void wireSoundProgress(App& app)
{
    app.view.on(kTimer, EventKind::Timer, [&app](Event&) { showSoundProgress(app); });
}

} // namespace penlark
