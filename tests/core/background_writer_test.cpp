#include "app/background_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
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
        std::unique_lock lock(mutex_);
        if (writes_.empty()) {
            started_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        }
        writes_.emplace_back(path.filename().string(), std::string(bytes));
        return std::nullopt;
    }
    void waitForFirstWrite()
    {
        std::unique_lock lock(mutex_);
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

} // namespace penlark::test
