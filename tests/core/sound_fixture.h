/*
 * FakeAudio stands in for AudioServices. It logs each call by name in `calls` and moves a playback
 * state between Closed, Stopped, Playing and Paused. Recording goes through a real RecordingSpool,
 * so saved files hold real bytes. Tests set the open, start and stop results, the captured bytes
 * and the millisecond counters before acting. The Sound fixture installs the fake into a TestApp
 * before starting it. It then drives the app through the view by pressing named controls and
 * queuing file-dialog answers.
 */
#pragma once
// The WAV player and the recorder over a scripted sound system: what their tests share.
#include "audio/audio_services.h"
#include "audio/recording_spool.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace penlark::test {

class FakeAudio : public AudioServices {
public:
    // The spool writes to this file while a recording is under way; saveRecording copies from it.
    explicit FakeAudio(const std::filesystem::path& spoolFile) : spool(spoolFile) {}

    std::vector<std::string> calls;
    AudioResult openResult;
    AudioResult startResult;
    AudioResult stopResult;
    std::string captured;  // what the microphone hears during the next recording
    RecordingSpool spool;
    PlaybackState state = PlaybackState::Closed;

    AudioResult openMedia(const std::filesystem::path& path) override
    {
        calls.push_back("open " + path.filename().string());
        // A failed open leaves the state Closed, so the length and position queries below read 0
        // whatever the fields hold.
        state = openResult.ok() ? PlaybackState::Stopped : PlaybackState::Closed;
        return openResult;
    }
    AudioResult play() override
    {
        calls.push_back("play");
        state = PlaybackState::Playing;
        return {};
    }
    void pause() override
    {
        calls.push_back("pause");
        state = PlaybackState::Paused;
    }
    void stopPlayback() override
    {
        calls.push_back("stop");
        // Stopping with nothing open keeps the state Closed instead of reporting a stopped file.
        if (state != PlaybackState::Closed) state = PlaybackState::Stopped;
    }
    void closeMedia() override
    {
        calls.push_back("close");
        state = PlaybackState::Closed;
    }
    PlaybackState playbackState() const override { return state; }
    std::int64_t mediaMilliseconds() const override { return state == PlaybackState::Closed ? 0 : length; }
    std::int64_t playedMilliseconds() const override { return state == PlaybackState::Closed ? 0 : played; }

    AudioResult startRecording() override
    {
        calls.push_back("record");
        const AudioResult begun = spool.begin();
        // The spool is begun even when startResult is a failure. recording_ is set only if both
        // succeed, so a failed start later saves no captured bytes.
        recording_ = startResult.ok() && begun.ok();
        // A spool failure takes precedence over the scripted start result.
        return begun.ok() ? startResult : begun;
    }
    AudioResult stopRecording() override
    {
        calls.push_back("stop recording");
        // The bytes are appended and the spool ended before stopResult is returned, so a failed
        // stop still leaves the captured sound in the spool.
        if (recording_) spool.append(captured.data(), captured.size());
        recording_ = false;
        spool.end();
        return stopResult;
    }
    AudioResult saveRecording(const std::filesystem::path& path) override
    {
        calls.push_back("save");
        return spool.saveTo(path);
    }
    bool isRecording() const override { return recording_; }
    // heardSoFar counts only while recording; afterwards the recorder reads 0.
    std::int64_t recordedMilliseconds() const override { return recording_ ? heardSoFar : 0; }

    std::int64_t length = 0;      // of the open file
    std::int64_t played = 0;      // of the open file
    std::int64_t heardSoFar = 0;  // of the recording under way

private:
    bool recording_ = false;
};

struct Sound : ::testing::Test {
    TestApp t;
    TempDir spoolDir;
    // This is declared after spoolDir because its initializer uses that path, and members are
    // built in declaration order.
    FakeAudio audio{spoolDir / "spool.wav"};

    Sound()
    {
        // The fake must be in place before start, or the app would begin without it.
        t.app->audio = &audio;
        t.start();
    }
    void openWav(const std::filesystem::path& path)
    {
        // The path is queued as the answer to the file dialog the click opens.
        t.ui.dialogAnswers.push_back(path);
        t.view().userClick("打开按钮");
    }
    // Each press toggles: the first starts a recording, and the next stops it and asks where to
    // save.
    void pressMicrophone() { t.view().userLeftButtonDown("录音按钮"); }
};

} // namespace penlark::test
