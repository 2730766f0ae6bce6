// The WAV player over a scripted sound system.
#include "audio/wav_player.h"
#include "sound_fixture.h"

#include <sys/stat.h>

#include <algorithm>

namespace penlark::test {
namespace {

// The label keeps the name only up to its first dot, and the sound system gets the bare file name
// followed by play.
TEST_F(Sound, openedWavShowsThePanelAndPlaysFromTheStart)
{
    EXPECT_FALSE(t.view().visible("wav播放器"));
    openWav("/music/第一首.歌.wav");
    EXPECT_TRUE(t.view().visible("wav播放器"));
    EXPECT_EQ(t.view().text("wav地址"), "第一首"_gb);
    EXPECT_EQ(t.state().wavPlayerState, 1);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"open 第一首.歌.wav", "play"}));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(Sound, playPauseAlternates_andStopHidesThePanelKeepingTheState)
{
    // With nothing opened, play/pause reaches the sound system not at all.
    t.view().userClick("音乐相关2");  // nothing opened yet: nothing happens
    EXPECT_TRUE(audio.calls.empty());

    openWav("/music/a.wav");
    // From playing, three presses give pause, play, pause, which leaves state 2.
    for (int press = 0; press < 3; ++press) t.view().userClick("音乐相关2");
    EXPECT_EQ(t.state().wavPlayerState, 2);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"open a.wav", "play", "pause", "play", "pause"}));

    // Stop hides the panel, resets the label and closes the audio, but wavPlayerState stays 2
    // until the next open.
    t.view().userClick("音乐相关3");
    EXPECT_FALSE(t.view().visible("wav播放器"));
    EXPECT_EQ(t.view().text("wav地址"), "wav文件未打开"_gb);
    EXPECT_EQ(t.state().wavPlayerState, 2);
    EXPECT_EQ(audio.state, PlaybackState::Closed);

    openWav("/music/a.wav");  // opened again: from the start
    EXPECT_EQ(t.state().wavPlayerState, 1);
    EXPECT_EQ(audio.calls.back(), "play");
    EXPECT_EQ(audio.calls[audio.calls.size() - 2], "open a.wav");
}

TEST_F(Sound, aFileThatCannotBePlayedSaysWhyAndLeavesThePanelUsable)
{
    // The open fails as damaged: one message naming the file, while the panel stays shown with its
    // label.
    audio.openResult = AudioResult::failure(AudioFault::Damaged, "数据块的长度超出了文件");
    openWav("/music/坏.wav");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("已经损坏"_gb), GbText::npos);
    EXPECT_NE(t.ui.messages[0].text.find("坏.wav"_gb), GbText::npos);
    EXPECT_EQ(t.ui.messages[0].title, "Penlark"_gb);
    EXPECT_TRUE(t.view().visible("wav播放器"));
    EXPECT_EQ(t.view().text("wav地址"), "坏"_gb);

    // The buttons still work, and a good file plays afterwards.
    t.view().userClick("音乐相关2");
    t.view().userClick("音乐相关2");
    EXPECT_EQ(t.ui.messages.size(), 1u);
    audio.openResult = {};
    openWav("/music/好.wav");
    EXPECT_EQ(audio.calls.back(), "play");
    EXPECT_EQ(t.view().text("wav地址"), "好"_gb);
}

TEST_F(Sound, aPipeOrFolderNamedWavIsRefusedWithoutReachingTheSoundSystem)
{
    ::mkfifo((spoolDir / "管道.wav").c_str(), 0600);
    std::filesystem::create_directory(spoolDir / "文件夹.wav");
    for (const char* name : {"管道.wav", "文件夹.wav"}) {
        SCOPED_TRACE(name);
        t.ui.messages.clear();
        openWav(spoolDir / name);
        t.view().userDropFiles({spoolDir / name});
        // One refusal for opening and one for dropping the file, with no audio call and the panel
        // untouched.
        ASSERT_EQ(t.ui.messages.size(), 2u);
        EXPECT_NE(t.ui.messages[0].text.find("不是一个普通文件"_gb), GbText::npos);
        EXPECT_TRUE(audio.calls.empty());
        EXPECT_FALSE(t.view().visible("wav播放器"));
        EXPECT_EQ(t.state().wavPlayerState, 0);
    }
}

TEST(WavPlayerMessages, everyFaultHasItsOwnWords)
{
    const AudioFault faults[] = {AudioFault::FileUnreadable, AudioFault::NotWav,   AudioFault::Damaged,
                                 AudioFault::UnsupportedFormat, AudioFault::NoDevice, AudioFault::DeviceFailed};
    std::vector<GbText> seen;
    for (const AudioFault fault : faults) {
        // Each fault must give nonempty words different from every fault before it, and a success
        // gives empty words.
        const GbText text = playbackFailureMessage(AudioResult::failure(fault), "/x/y.wav");
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::find(seen.begin(), seen.end(), text), seen.end());
        seen.push_back(text);
    }
    EXPECT_TRUE(playbackFailureMessage({}, "/x/y.wav").empty());
}

} // namespace
} // namespace penlark::test
