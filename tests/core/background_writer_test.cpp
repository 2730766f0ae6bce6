/*
 * Tests BackgroundWriter, which takes write requests and hands them to a FileSystem in the
 * background. GatedFiles holds the first write open until the test calls open(), so the requests
 * made in the meantime pile up in the writer. The tests then read back the order in which writes
 * reached the file system. They show that a waiting write is replaced by a newer write of the same
 * file while other files keep their turn, and that finishing or destroying the writer carries out
 * every request. They also show that a write to several places falls through to the next place on
 * refusal and reports its outcome once.
 */
#include "app/background_writer.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace penlark::test {

namespace {

// Records the writes it is asked for; the first one waits until the test lets it go, so the
// test knows which writes were still waiting meanwhile.
class GatedFiles : public FileSystem {
public:
    std::optional<std::string> readFile(const std::filesystem::path&) override { return std::nullopt; }
    std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                   Flush) override
    {
        // One mutex guards started_, open_ and writes_, and one condition variable serves both
        // waits, so each change notifies all waiters.
        std::unique_lock lock(mutex_);
        // Only the call that finds nothing recorded yet is gated; once that write is recorded,
        // later calls go straight through.
        if (writes_.empty()) {
            started_ = true;
            changed_.notify_all();
            // The wait releases the mutex while blocked, so waitForFirstWrite() and open() can
            // take it meanwhile.
            changed_.wait(lock, [this] { return open_; });
        }
        // Only the file name is kept, so expectations compare names such as "a", not full paths.
        writes_.emplace_back(path.filename().string(), std::string(bytes));
        return std::nullopt;
    }
    void waitForFirstWrite()
    {
        std::unique_lock lock(mutex_);
        // Returns once the background write of the first request has entered writeFileAtomically.
        changed_.wait(lock, [this] { return started_; });
    }
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<std::pair<std::string, std::string>> writes()
    {
        const std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool open_ = false;
    std::vector<std::pair<std::string, std::string>> writes_;
};

} // namespace

TEST(BackgroundWriter, aWaitingWriteGivesWayToANewerOneOfTheSameFile_otherFilesKeepTheirTurn)
{
    GatedFiles files;
    BackgroundWriter writer(files);
    writer.write("a", "a1", Flush::ToDisk);
    files.waitForFirstWrite();  // a1 is under way
    writer.write("a", "a2", Flush::ToDisk);
    writer.write("b", "b1", Flush::ToDisk);
    writer.write("a", "a3", Flush::ToDisk);
    files.open();
    writer.finish();
    // a2 never reaches the file system because a3 replaced it while it waited. a3 takes a2's turn,
    // ahead of b1, which was asked for after a2.
    const std::vector<std::pair<std::string, std::string>> expected = {{"a", "a1"}, {"a", "a3"}, {"b", "b1"}};
    EXPECT_EQ(files.writes(), expected);
}

TEST(BackgroundWriter, whatWasAskedForIsWrittenBeforeItGoes)
{
    GatedFiles files;
    {
        BackgroundWriter writer(files);
        writer.write("a", "a1", Flush::ToDisk);
        files.waitForFirstWrite();
        writer.write("a", "a2", Flush::ToDisk);
        files.open();
    }
    const std::vector<std::pair<std::string, std::string>> expected = {{"a", "a1"}, {"a", "a2"}};
    EXPECT_EQ(files.writes(), expected);
}

// The first place refuses: the bytes go to the next, the older copy at the first place goes,
// and the outcome waits, once, for the owner, who was told there is one.
TEST(BackgroundWriter, aRefusedPlaceGivesWayToTheNext_andTheOutcomeIsHandedBackOnce)
{
    struct RefusingFirst : FileSystem {
        std::filesystem::path refused;
        std::optional<std::string> readFile(const std::filesystem::path&) override { return std::nullopt; }
        std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                       Flush flush) override
        {
            // Refuses the first place with a message string; every other place is written to disk
            // through writePrivateFileAtomically.
            if (path == refused) return std::string("无法写入：磁盘已满");
            return writePrivateFileAtomically(path, bytes, flush);
        }
    } files;
    TempDir dir;
    std::filesystem::create_directory(dir / "second");
    files.refused = dir / "first.txt";
    // An older file already sits at the refused place; the test expects it to be gone once the
    // bytes land at the second place.
    std::ofstream(dir / "first.txt") << "older";
    int told = 0;
    // The callback counts how often the writer tells its owner that an outcome is waiting.
    BackgroundWriter writer(files, [&told] { ++told; });
    // Before any write there is no outcome to take.
    EXPECT_FALSE(writer.takeOutcome());

    writer.write(std::vector<WritePlace>{{dir / "first.txt"}, {dir / "second" / "first.txt"}}, "newer", Flush::ToDisk);
    writer.finish();
    EXPECT_EQ(told, 1);
    const std::optional<WriteOutcome> outcome = writer.takeOutcome();
    ASSERT_TRUE(outcome);
    // One place was written and one failed, and the failure carries the refusal message unchanged.
    EXPECT_EQ(outcome->written, 1u);
    EXPECT_EQ(outcome->failures, std::vector<std::string>{"无法写入：磁盘已满"});
    // A second take finds nothing, because the outcome is handed back once.
    EXPECT_FALSE(writer.takeOutcome());
    EXPECT_FALSE(std::filesystem::exists(dir / "first.txt"));
    std::ifstream second(dir / "second" / "first.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "newer");
}

} // namespace penlark::test
