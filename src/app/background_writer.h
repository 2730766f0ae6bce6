#pragma once

#include "app/files.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace penlark {

// One place a file may be written to.
struct WritePlace {
    std::filesystem::path path;
    // The folder is ours alone (in the system's temporary folder): made when missing, and
    // not used when it is not ours (see makePrivateFolder).
    bool privateFolder = false;
    friend bool operator==(const WritePlace&, const WritePlace&) = default;
};

// What became of one write: the place that took it, or why none did.
struct WriteOutcome {
    std::vector<WritePlace> places;  // in the order they were tried
    std::size_t written = 0;                    // the place that took it; places.size() when none did
    std::vector<std::string> failures;          // why each place tried before it refused
    bool kept() const { return written < places.size(); }
};

// Writes a private file to the first of its places that takes it. Once one has, the older
// copies at the other places go (plain files only: a folder or a link at the name is not
// ours to remove), so exactly one place holds the latest bytes.
WriteOutcome writeToFirstPlace(FileSystem& files, const std::vector<WritePlace>& places,
                               std::string_view bytes, Flush flush);

// Writes the program's private files atomically on a thread of its own, so that writing a
// long text and flushing it to the disk never holds up the editor. Writes happen in the
// order asked; a write of a file that has not begun yet gives way to a newer one of the same
// file, since only the latest text is wanted. A write is never silent: the outcome of the
// latest one waits for its owner, who is told that there is one.
class BackgroundWriter {
public:
    // `outcomeReady`, if given, is called on the writer's thread after each write; the owner
    // posts itself a call of takeOutcome() on its own thread.
    explicit BackgroundWriter(FileSystem& files, std::function<void()> outcomeReady = {});
    // Finishes every write asked for before it returns.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(std::filesystem::path path, std::string bytes, Flush flush);
    // To the first of the places that takes it, as writeToFirstPlace.
    void write(std::vector<WritePlace> places, std::string bytes, Flush flush);
    // Returns once every write asked for so far has been done (or has failed).
    void finish();
    // The outcome of the latest write done since the last call, if any.
    std::optional<WriteOutcome> takeOutcome();

private:
    struct Job {
        std::vector<WritePlace> places;
        std::string bytes;
        Flush flush = Flush::ToDisk;
    };

    void run();

    FileSystem& files_;
    std::function<void()> outcomeReady_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::optional<WriteOutcome> outcome_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything it uses is there
};

} // namespace penlark
