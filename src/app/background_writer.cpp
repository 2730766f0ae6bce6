/*
 * Writes private files on a worker thread, one queued job at a time, each to the first of its
 * places that takes the bytes. write() queues jobs under the mutex, and the thread started in the
 * constructor takes them from the front. It writes with the lock released, stores the outcome,
 * then calls outcomeReady. finish() waits on done_ until the queue is empty and no write runs, and
 * the destructor stops the thread only once the queue is drained.
 */
#include "app/background_writer.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace penlark {

WriteOutcome writeToFirstPlace(FileSystem& files, const std::vector<WritePlace>& places, std::string_view bytes,
                               Flush flush)
{
    // written starts at places.size(), meaning no place took the bytes; with three places where
    // the second succeeds, written becomes 1 and failures holds one reason.
    WriteOutcome outcome{places, places.size(), {}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const WritePlace& place = places[i];
        if (place.privateFolder && !makePrivateFolder(place.path.parent_path())) {
            outcome.failures.push_back("无法使用临时文件夹：" + place.path.parent_path().string());
            continue;
        }
        const std::optional<std::string> failure = files.writePrivate(place.path, bytes, flush);
        if (!failure) {
            outcome.written = i;
            break;
        }
        outcome.failures.push_back(*failure);
    }
    if (!outcome.kept()) return outcome;
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::error_code error;
        const std::filesystem::path& other = places[i].path;
        // The same path listed twice is skipped, else the file just written would be removed.
        if (i == outcome.written || other == places[outcome.written].path) continue;
        if (std::filesystem::symlink_status(other, error).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(other, error);
        }
    }
    return outcome;
}

BackgroundWriter::BackgroundWriter(FileSystem& files, std::function<void()> outcomeReady)
    : files_(files), outcomeReady_(std::move(outcomeReady)), thread_([this] { run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that run's wait predicate cannot miss it.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWriter::write(std::filesystem::path path, std::string bytes, Flush flush)
{
    write(std::vector<WritePlace>{{std::move(path)}}, std::move(bytes), flush);
}

void BackgroundWriter::write(std::vector<WritePlace> places, std::string bytes, Flush flush)
{
    {
        const std::lock_guard lock(mutex_);
        // Jobs match on their whole list of places; the job being written has already left the
        // queue, so only a waiting one is replaced.
        const auto waiting =
            std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.places == places; });
        if (waiting != jobs_.end()) {
            waiting->bytes = std::move(bytes);
            waiting->flush = flush;
        } else {
            jobs_.push_back(Job{std::move(places), std::move(bytes), flush});
        }
    }
    wake_.notify_one();
}

void BackgroundWriter::finish()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

std::optional<WriteOutcome> BackgroundWriter::takeOutcome()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // While stopping, queued jobs are still written first; the destructor relies on this.
        if (jobs_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        // Unlocked so write() and takeOutcome() never wait on the disk.
        lock.unlock();
        WriteOutcome outcome = writeToFirstPlace(files_, job.places, job.bytes, job.flush);
        lock.lock();
        // Overwrites any outcome not yet taken: only the latest is kept.
        outcome_ = std::move(outcome);
        if (outcomeReady_) {
            // Called unlocked, since a callback reaching takeOutcome() would otherwise block on
            // mutex_.
            lock.unlock();
            outcomeReady_();
            lock.lock();
        }
        // Cleared only after the callback, so finish() also waits for it.
        writing_ = false;
        if (jobs_.empty()) done_.notify_all();
    }
}

} // namespace penlark
