// The recording time beside the microphone and the position in the WAV panel.
#include "audio/sound_progress.h"
#include "sound_fixture.h"

namespace penlark::test {
namespace {

TEST_F(Sound, theRecordingTimeShowsFromTheStartAndGoesWithTheStop)
{
    EXPECT_FALSE(t.view().visible("录音时长"));
    pressMicrophone();
    EXPECT_TRUE(t.view().visible("录音时长"));  // at once, not at the next tick
    EXPECT_EQ(t.view().text("录音时长"), "0:00"_gb);
    // 65,400 ms is 65 whole seconds, shown as 1:05; the 400 ms remainder is dropped.
    audio.heardSoFar = 65'400;
    t.view().timerFired("声音计时");
    EXPECT_EQ(t.view().text("录音时长"), "1:05"_gb);

    pressMicrophone();  // the save dialog is cancelled
    EXPECT_FALSE(t.view().visible("录音时长"));
    // A later tick must not bring the time back once recording has stopped.
    t.view().timerFired("声音计时");
    EXPECT_FALSE(t.view().visible("录音时长"));
}

TEST_F(Sound, thePanelShowsWhereItPlaysOfHowLong_andNothingForAFileItCouldNotOpen)
{
    audio.length = 65'000;
    audio.played = 3'200;
    openWav("/music/a.wav");
    t.view().timerFired("声音计时");
    // 3,200 ms reads 0:03 and 65,000 ms reads 1:05, written as position / length.
    EXPECT_EQ(t.view().text("wav进度"), "0:03 / 1:05"_gb);
    audio.played = 65'000;
    t.view().timerFired("声音计时");
    EXPECT_EQ(t.view().text("wav进度"), "1:05 / 1:05"_gb);

    t.view().userClick("音乐相关3");
    t.view().timerFired("声音计时");
    // After that control and a tick, the panel text is empty.
    EXPECT_TRUE(t.view().text("wav进度").empty());

    // With a failed open the fake stays Closed and reports 0 for both values, yet the panel shows
    // nothing rather than 0:00 / 0:00.
    audio.openResult = AudioResult::failure(AudioFault::Damaged);
    openWav("/music/broken.wav");
    t.view().timerFired("声音计时");
    EXPECT_TRUE(t.view().text("wav进度").empty());
}

TEST(SoundProgress, clockTextShowsHoursOnlyFromTheFirstHour)
{
    // 999 and 7,999 ms truncate to whole seconds. 3,599,999 ms is the last value without hours,
    // while 3,723,000 ms (1 h 2 min 3 s) gives 1:02:03. A negative value clamps to 0:00.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"}, {999, "0:00"}, {7'999, "0:07"}, {754'000, "12:34"}, {3'599'999, "59:59"}, {3'723'000, "1:02:03"},
        {-5, "0:00"},
    };
    for (const auto& [milliseconds, expected] : cases) EXPECT_EQ(clockText(milliseconds), GbText::fromUtf8(expected));
}

} // namespace
} // namespace penlark::test
