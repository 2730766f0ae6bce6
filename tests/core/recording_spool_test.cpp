// The spool: what the recorder keeps and saves.
#include "audio/recording_spool.h"
#include "recording_bytes.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace penlark::test {
namespace {

struct Spool : ::testing::Test {
    TempDir dir;
    RecordingSpool spool{dir / "spool.wav"};
};

TEST_F(Spool, oneSecondInOddBuffersSavesAs16044BytesWithHeaderSizes)
{
    const std::string samples = samplesOf(16000);
    ASSERT_TRUE(spool.begin().ok());
    // Buffers of odd sizes split samples between calls; none of them is lost or doubled.
    for (std::size_t at = 0; at < samples.size();) {
        const std::size_t n = std::min<std::size_t>(samples.size() - at, 333);
        spool.append(samples.data() + at, n);
        at += n;
    }
    ASSERT_TRUE(spool.end().ok());
    ASSERT_TRUE(spool.saveTo(dir / "out.wav").ok());

    const std::string file = readBytes(dir / "out.wav");
    ASSERT_EQ(file.size(), 16044u);
    EXPECT_EQ(le32At(file, 4), 16036u);
    EXPECT_EQ(le32At(file, 40), 16000u);
    EXPECT_EQ(file, handBuiltHeader(16000) + samples);
}

TEST_F(Spool, aTrailingHalfSampleIsDropped)
{
    ASSERT_TRUE(spool.begin().ok());
    spool.append("abc", 3);
    ASSERT_TRUE(spool.end().ok());
    ASSERT_TRUE(spool.saveTo(dir / "out.wav").ok());
    EXPECT_EQ(readBytes(dir / "out.wav"), handBuiltHeader(2) + "ab");
}

TEST_F(Spool, aNewRecordingDropsTheOneBefore_andSavingReplacesAnExistingFileWhole)
{
    spool.begin();
    spool.append(samplesOf(4000).data(), 4000);
    spool.end();
    spool.begin();
    spool.append("\x01\x02\x03\x04", 4);
    spool.end();

    writeBytes(dir / "old.wav", std::string(100000, 'x'));
    ASSERT_TRUE(spool.saveTo(dir / "old.wav").ok());
    EXPECT_EQ(readBytes(dir / "old.wav"), handBuiltHeader(4) + "\x01\x02\x03\x04");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST_F(Spool, nothingKeptSavesTheBareHeader)
{
    ASSERT_TRUE(spool.saveTo(dir / "empty.wav").ok());
    EXPECT_EQ(readBytes(dir / "empty.wav"), handBuiltHeader(0));

    // A spool that cannot be created keeps nothing either; saving still gives a valid file.
    RecordingSpool unwritable(dir / "missing-folder" / "spool.wav");
    EXPECT_EQ(unwritable.begin().fault, AudioFault::WriteFailed);
    unwritable.append("abcd", 4);
    unwritable.end();
    ASSERT_TRUE(unwritable.saveTo(dir / "empty2.wav").ok());
    EXPECT_EQ(readBytes(dir / "empty2.wav"), handBuiltHeader(0));
}

// A spool whose sound cannot be finished (the disk fills as the recording ends) must say so
// when saved, never write an empty recording and call it a success. Run in a child, as the
// file size limit that stands in for the full disk is the whole process's.
TEST_F(Spool, soundThatCannotBeFinishedIsReportedNotSavedEmpty)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        int code = 0;
        if (!spool.begin().ok()) code = 1;
        spool.append(samplesOf(2000).data(), 2000);  // still in the stream's buffer
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (code == 0 && spool.end().fault != AudioFault::SoundLost) code = 2;
        const AudioResult saved = spool.saveTo(dir / "out.wav");
        if (code == 0 && saved.fault != AudioFault::SoundLost) code = 3;
        if (code == 0 && std::filesystem::exists(dir / "out.wav")) code = 4;
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Spool, savingWhereNoFileCanBeCreatedFailsAndLeavesNothing)
{
    spool.begin();
    spool.end();
    const AudioResult result = spool.saveTo(dir / "no-such-folder" / "x.wav");
    EXPECT_EQ(result.fault, AudioFault::WriteFailed);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST_F(Spool, removesItsFileWhenDone)
{
    {
        RecordingSpool scoped(dir / "scoped.wav");
        scoped.begin();
        EXPECT_TRUE(std::filesystem::exists(dir / "scoped.wav"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "scoped.wav"));
}

} // namespace
} // namespace penlark::test
