#pragma once

#include "app/files.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace penlark {

// Writes whole files atomically on a thread of its own, so that writing a long text and
// flushing it to the disk never holds up the editor. Writes happen in the order asked; a
// write of a file that has not begun yet gives way to a newer one of the same file, since
// only the latest text is wanted. Failures are silent, as for any write that the next one
// repeats.
class BackgroundWriter {
public:
    explicit BackgroundWriter(FileSystem& files);
    // Finishes every write asked for before it returns.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(std::filesystem::path path, std::string bytes, Flush flush);
    // Returns once every write asked for so far has been done (or has failed).
    void finish();

private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
        Flush flush = Flush::ToDisk;
    };

    void run();

    FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything it uses is there
};

} // namespace penlark
