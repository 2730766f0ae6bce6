#include "app/background_writer.h"

#include <algorithm>
#include <utility>

namespace penlark {

BackgroundWriter::BackgroundWriter(FileSystem& files) : files_(files), thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWriter::write(std::filesystem::path path, std::string bytes, Flush flush)
{
    {
        const std::lock_guard lock(mutex_);
        const auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.path == path; });
        if (waiting != jobs_.end()) {
            waiting->bytes = std::move(bytes);
            waiting->flush = flush;
        } else {
            jobs_.push_back(Job{std::move(path), std::move(bytes), flush});
        }
    }
    wake_.notify_one();
}

void BackgroundWriter::finish()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        files_.writeFileAtomically(job.path, job.bytes, job.flush);
        lock.lock();
        writing_ = false;
        if (jobs_.empty()) done_.notify_all();
    }
}

} // namespace penlark
