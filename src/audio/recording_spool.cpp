/*
 * Keeps the recorder's captured sound in a WAV spool file on disk. `begin` writes a header with
 * zero sizes, `append` adds whole 16-bit samples from the capture thread, `end` rewrites the
 * header with the sample count and closes the file, and `saveTo` copies the result to the target.
 * A mutex guards every call. `failOnce` keeps the first failure since `begin`, so `end` and
 * `saveTo` report the earliest reason rather than the latest.
 */
#include "audio/recording_spool.h"

#include "app/system_reason.h"
#include "audio/wav_header.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace penlark {

namespace {

std::string reasonOf(int error) { return systemReason(error); }

// A name beside the target that no other file has; opened exclusively, so an existing file
// (or a link planted under that name) is never written through.
std::FILE* openTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& chosen)
{
    // Each attempt draws a new suffix of up to nine digits. For example, "a.wav" may become
    // "a.wav.part48213".
    std::random_device seed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        chosen = target;
        chosen += ".part" + std::to_string(seed() % 1000000000u);
        if (std::FILE* file = std::fopen(chosen.c_str(), "wbx")) return file;
        // Exclusive mode fails with EEXIST when the name is taken, so only that case tries another
        // name. Any other error stops at once and leaves errno for the caller.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

} // namespace

RecordingSpool::RecordingSpool(std::filesystem::path spoolFile) : spoolFile_(std::move(spoolFile)) {}

RecordingSpool::~RecordingSpool()
{
    if (file_ != nullptr) std::fclose(file_);
    std::error_code ignored;
    // The spool is deleted with the object, so no captured sound stays on disk afterwards.
    std::filesystem::remove(spoolFile_, ignored);
}

void RecordingSpool::failOnce(AudioFault fault, std::string detail)
{
    // A later failure never overwrites an earlier one.
    if (failure_.ok()) failure_ = AudioResult::failure(fault, std::move(detail));
}

AudioResult RecordingSpool::begin()
{
    std::lock_guard lock(mutex_);
    // Every field is reset before the open, so a failed open leaves `begun_` false. `saveTo` then
    // treats the spool as holding nothing and writes a bare header.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    sampleBytes_ = 0;
    begun_ = false;
    complete_ = false;
    pendingByte_ = false;
    failure_ = {};

    std::error_code ignored;
    std::filesystem::remove(spoolFile_, ignored);
    file_ = std::fopen(spoolFile_.c_str(), "wb");
    if (file_ == nullptr) {
        failOnce(AudioFault::WriteFailed, reasonOf(errno));
        return failure_;
    }
    // These zero sizes are placeholders; `end` seeks back and overwrites them.
    const auto header = recordingWavHeader(0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        failOnce(AudioFault::WriteFailed, reasonOf(errno));
        std::fclose(file_);
        file_ = nullptr;
        return failure_;
    }
    begun_ = true;
    return failure_;
}

void RecordingSpool::append(const char* bytes, std::size_t count)
{
    std::lock_guard lock(mutex_);
    // After any failure, including reaching the length cap, further samples are dropped.
    if (file_ == nullptr || count == 0 || !failure_.ok()) return;

    // Whole samples only: a byte left over from the last buffer goes first.
    std::vector<char> joined;
    // Example: a 3-byte buffer writes 2 bytes and keeps 1. A following 5-byte buffer joins with it
    // into 6 bytes, all of which are written.
    if (pendingByte_) {
        joined.reserve(count + 1);
        joined.push_back(pending_);
        joined.insert(joined.end(), bytes, bytes + count);
        bytes = joined.data();
        count = joined.size();
        pendingByte_ = false;
    }
    if (count % 2 != 0) {
        pending_ = bytes[count - 1];
        pendingByte_ = true;
        --count;
    }
    // Samples past the cap are cut off. The pending byte is also dropped, because nothing more
    // will be accepted.
    if (sampleBytes_ + count > kMaxRecordingSampleBytes) {
        count = static_cast<std::size_t>(kMaxRecordingSampleBytes - sampleBytes_);
        failOnce(AudioFault::WriteFailed, "录音达到了WAV文件能容纳的最大长度");
        pendingByte_ = false;
    }
    const std::size_t written = std::fwrite(bytes, 1, count, file_);
    // A short write counts whole samples only. For example, if 7 bytes are written, 6 are counted.
    // `saveTo` copies only the counted bytes, so the stray half sample is never saved.
    sampleBytes_ += written - written % 2;
    if (written != count) failOnce(AudioFault::WriteFailed, reasonOf(errno));
}

AudioResult RecordingSpool::end()
{
    std::lock_guard lock(mutex_);
    // A byte still waiting at the end has no partner and is discarded.
    pendingByte_ = false;
    if (file_ == nullptr) return failure_;

    // A short write may have left half a sample; the header counts whole samples only.
    bool written = std::fflush(file_) == 0;
    const auto header = recordingWavHeader(static_cast<std::uint32_t>(sampleBytes_));
    written = written && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size() && std::fflush(file_) == 0;
    // errno is saved before `fclose`, so the reason from a failed seek or write is not overwritten
    // by the close.
    const int error = errno;
    written = (std::fclose(file_) == 0) && written;
    file_ = nullptr;
    if (!written) {
        // This assigns directly instead of using `failOnce`: SoundLost replaces an earlier
        // WriteFailed, because nothing of this recording can be saved.
        failure_ = AudioResult::failure(AudioFault::SoundLost, reasonOf(error));
        return failure_;
    }
    complete_ = true;
    return failure_;
}

AudioResult RecordingSpool::saveTo(const std::filesystem::path& target) const
{
    std::lock_guard lock(mutex_);
    // A recording that began but was never finished, or whose `end` failed, cannot be saved.
    if (begun_ && !complete_) {
        return AudioResult::failure(AudioFault::SoundLost,
                                    failure_.detail.empty() ? "录音没有完成" : failure_.detail);
    }
    std::filesystem::path temporary;
    std::FILE* out = openTemporaryBeside(target, temporary);
    if (out == nullptr) return AudioResult::failure(AudioFault::WriteFailed, reasonOf(errno));

    bool ok = true;
    bool readBack = true;
    int error = 0;
    // Example: with 100000 sample bytes, 100044 bytes are copied in two pieces, 65536 and then
    // 34508.
    std::uint64_t remaining = complete_ ? kWavHeaderSize + sampleBytes_ : 0;
    if (remaining > 0) {
        std::FILE* in = std::fopen(spoolFile_.c_str(), "rb");
        ok = readBack = in != nullptr;
        std::vector<char> buffer(1 << 16);
        while (ok && remaining > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
            const std::size_t got = std::fread(buffer.data(), 1, want, in);
            // A short read means the spool no longer holds what was counted. `readBack` marks this
            // so the result becomes SoundLost, not WriteFailed.
            readBack = got == want;
            ok = readBack && std::fwrite(buffer.data(), 1, got, out) == got;
            remaining -= got;
        }
        if (!ok) error = errno;
        if (in != nullptr) std::fclose(in);
    } else {
        const auto header = recordingWavHeader(0);
        ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
        if (!ok) error = errno;
    }
    if (ok && std::fflush(out) != 0) {
        ok = false;
        error = errno;
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }

    std::error_code renameError;
    // Renaming replaces the target in one step, so the target holds either the old file or the
    // whole new one.
    if (ok) std::filesystem::rename(temporary, target, renameError);
    if (!ok || renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        if (!readBack) return AudioResult::failure(AudioFault::SoundLost, error != 0 ? reasonOf(error) : "录音的临时文件不完整");
        // A rename error takes precedence over the errno saved from writing.
        return AudioResult::failure(AudioFault::WriteFailed, reasonOf(renameError ? renameError.value() : error));
    }
    return AudioResult::success();
}

bool RecordingSpool::isOpen() const
{
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

std::uint64_t RecordingSpool::sampleBytes() const
{
    std::lock_guard lock(mutex_);
    return sampleBytes_;
}

} // namespace penlark
