// The recorder over a scripted sound system, and with none.
#include "audio/sound_recorder.h"
#include "app/system_reason.h"
#include "recording_bytes.h"
#include "sound_fixture.h"

#include <cerrno>

namespace penlark::test {
namespace {

TEST_F(Sound, recordingStartsWithMarkerAndPicture_andIsSavedUnderTheDatedName)
{
    // The fake appends these bytes to the spool when the recording stops.
    audio.captured = samplesOf(16000);
    pressMicrophone();
    EXPECT_TRUE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::MicrophoneRecording);
    // The start writes year, month and day run together without padding, matching the date in the
    // proposed name below.
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);
    // No save dialog appears until the second press.
    EXPECT_TRUE(t.ui.saveRequests.empty());

    const auto target = t.programDir / "2015年9月1日by：Penlark录音.wav";
    t.ui.dialogAnswers.push_back(target);
    pressMicrophone();
    EXPECT_FALSE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    const FileDialogRequest& request = t.ui.saveRequests[0];
    // The save dialog opens in the program directory, proposing the dated name without its
    // extension.
    EXPECT_EQ(request.initialDirectory, t.programDir.path());
    EXPECT_EQ(request.proposedName, std::filesystem::path("2015年9月1日by：Penlark录音"));
    EXPECT_EQ(request.filter, "Penlark录音（*.wav）|*.wav|"_gb);
    EXPECT_EQ(request.defaultExtension, "wav"_gb);

    // The file is the test's own header for this size followed by exactly the captured bytes.
    EXPECT_EQ(readBytes(target), handBuiltHeader(16000) + audio.captured);
    // The save comes only after the recording has stopped.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"record", "stop recording", "save"}));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(Sound, cancelledSaveWritesNothing_andTheNextRecordingHoldsOnlyItsOwnSound)
{
    audio.captured = samplesOf(800);
    pressMicrophone();
    // With no dialog answer queued, the dialog returns nothing.
    pressMicrophone();  // the dialog is cancelled
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
    for (const auto& entry : std::filesystem::directory_iterator(t.programDir.path()))
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path();

    // The setting is reset so the next start has to write it again.
    t.settings.writeValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, "录音"_gb, "0"_gb);
    audio.captured = "\x05\x06";
    pressMicrophone();
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);  // written again at every start
    t.ui.dialogAnswers.push_back(t.programDir / "second.wav");
    pressMicrophone();
    // Only the two new bytes follow the header, so the earlier 800-sample sound was not carried
    // over in the spool.
    EXPECT_EQ(readBytes(t.programDir / "second.wav"), handBuiltHeader(2) + "\x05\x06");
}

TEST_F(Sound, withoutAnInputTheRecorderSaysSoAndSavesTheBareHeader)
{
    audio.startResult = AudioResult::failure(AudioFault::NoDevice);
    audio.captured = samplesOf(100);
    pressMicrophone();
    // A failed start still leaves the app in its recording state, with the recording picture and
    // one message.
    EXPECT_TRUE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::MicrophoneRecording);
    EXPECT_EQ(t.setting("软件设置", "录音"), "201591"_gb);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("没有找到可用的录音设备"_gb), GbText::npos);

    t.ui.dialogAnswers.push_back(t.programDir / "empty.wav");
    pressMicrophone();
    const std::string file = readBytes(t.programDir / "empty.wav");
    EXPECT_EQ(file, handBuiltHeader(0));
    // For a standard WAV header, offset 4 holds the RIFF size: 36 plus the data length, so 36 for
    // no sound.
    EXPECT_EQ(le32At(file, 4), 36u);
    // Offset 40 holds the data chunk size, 0 here.
    EXPECT_EQ(le32At(file, 40), 0u);
}

TEST_F(Sound, aFailureWhileCapturingOrSavingIsShownAndTheRecorderStaysIdle)
{
    // A failed stop is reported, but the captured bytes remain and a save is still offered. That
    // save then fails because the folder is missing, giving two messages in this order.
    audio.stopResult = AudioResult::failure(AudioFault::DeviceFailed, "IOError");
    audio.captured = samplesOf(10);
    pressMicrophone();
    t.ui.dialogAnswers.push_back(t.programDir / "no-such-folder" / "x.wav");
    pressMicrophone();
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_NE(t.ui.messages[0].text.find("录音中途出错"_gb), GbText::npos);
    EXPECT_NE(t.ui.messages[1].text.find("录音保存失败"_gb), GbText::npos);
    EXPECT_FALSE(t.state().recording);
    EXPECT_EQ(t.view().picture("录音按钮"), Picture::Microphone);
}

TEST_F(Sound, soundThatCannotBeReadBackIsReportedAndNoSaveIsOffered)
{
    // The system reason for a full disk appears in parentheses in the message.
    audio.stopResult = AudioResult::failure(AudioFault::SoundLost, systemReason(ENOSPC));
    pressMicrophone();
    pressMicrophone();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find("录下的声音无法读回（磁盘空间不足）"_gb), GbText::npos);
    // The message must not offer a save, and no save dialog is opened.
    EXPECT_EQ(t.ui.messages[0].text.find("仍然可以保存"_gb), GbText::npos);
    EXPECT_TRUE(t.ui.saveRequests.empty());
    EXPECT_FALSE(t.state().recording);
}

TEST(SoundRecorder, proposedNameHasNoLeadingZeros_andNoSoundSystemStillSavesAFile)
{
    // Month and day are written without leading zeros: 9 and 1, not 09 and 01.
    EXPECT_EQ(proposedRecordingName({2015, 9, 1, 0, 0, 0}), "2015年9月1日by：Penlark录音"_gb);
    EXPECT_EQ(proposedRecordingName({2026, 12, 31, 0, 0, 0}), "2026年12月31日by：Penlark录音"_gb);

    // No audio services are installed on this app, yet the recorder still saves a bare header.
    TestApp t;
    t.start();
    t.view().userLeftButtonDown("录音按钮");
    t.ui.dialogAnswers.push_back(t.programDir / "r.wav");
    t.view().userLeftButtonDown("录音按钮");
    EXPECT_EQ(readBytes(t.programDir / "r.wav"), handBuiltHeader(0));
}

} // namespace
} // namespace penlark::test
