/*
 * Lists, names and locks the places where a running copy's recovery file may stand. recoveryPlaces
 * gives the ordered folders for a slot, recoveryFileName the name in each, and lockRecoverySlot
 * turns that same list into a SlotLock whose open descriptors carry flock locks. Because a
 * process's flock locks go when it exits, a slot that can be locked belongs to no running copy.
 */
#include "recovery/recovery_places.h"

#include "app/app.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

namespace penlark {

namespace {

// FNV-1a over the settings folder's path: the same folder always gives the same name.
std::string shortHash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char out[17];
    // 16 hex digits plus the terminating NUL fill the 17 bytes.
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

std::filesystem::path privateTemporaryFolder(const App& app)
{
    std::error_code error;
    const std::filesystem::path base =
        app.folders.temporary.empty() ? std::filesystem::temp_directory_path(error) : app.folders.temporary;
    // When no temporary folder can be found, the private folder falls back under /tmp, still split
    // by user and settings folder.
    if (error || base.empty()) return "/tmp/penlark-" + std::to_string(::getuid()) + "/" + shortHash(app.folders.settings.native());
    return base / ("penlark-" + std::to_string(::getuid())) / shortHash(app.folders.settings.native());
}

} // namespace

SlotLock::~SlotLock() { release(); }

SlotLock::SlotLock(SlotLock&& other) noexcept
    : number_(std::exchange(other.number_, 0)), descriptors_(std::move(other.descriptors_))
{
    // A moved-from vector is only valid, not surely empty; clearing it keeps the other lock's
    // release from closing descriptors now owned here.
    other.descriptors_.clear();
}

SlotLock& SlotLock::operator=(SlotLock&& other) noexcept
{
    if (this != &other) {
        // This lock's own descriptors are closed first, so taking the other's leaks none.
        release();
        number_ = std::exchange(other.number_, 0);
        descriptors_ = std::move(other.descriptors_);
        other.descriptors_.clear();
    }
    return *this;
}

void SlotLock::release()
{
    for (const int fd : descriptors_) ::close(fd);
    descriptors_.clear();
    number_ = 0;
}

std::string recoveryFileName(int slot)
{
    return slot <= 1 ? std::string(".penlark-recovery") : ".penlark-recovery-" + std::to_string(slot);
}

std::vector<WritePlace> recoveryPlaces(const App& app, int slot)
{
    const std::string name = recoveryFileName(slot);
    std::vector<WritePlace> places{{app.folders.settings / name, false}};
    if (app.folders.data != app.folders.settings && !app.folders.data.empty()) {
        places.push_back({app.folders.data / name, false});
    }
    places.push_back({privateTemporaryFolder(app) / name, true});
    return places;
}

std::optional<SlotLock> lockRecoverySlot(const App& app, int slot, bool make)
{
    SlotLock lock;
    lock.number_ = slot;
    // Without `make`, this starts true, so only lock files that already exist are opened and none
    // is created.
    bool made = !make;
    for (const WritePlace& place : recoveryPlaces(app, slot)) {
        std::filesystem::path file = place.path;
        file += ".lock";
        // One lock file is made, in the first folder that allows it; those another copy made
        // elsewhere (when that folder refused it) are locked too.
        int fd = -1;
        if (!made && !place.privateFolder) fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (!made && place.privateFolder && makePrivateFolder(file.parent_path())) {
            fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        // A lock file that could not be created, or a later one, is opened read-only; flock needs
        // no write access.
        if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            continue;
        }
        lock.descriptors_.push_back(fd);
        // Returning here destroys `lock`, whose destructor closes every descriptor already pushed,
        // this one included.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return std::nullopt;  // a running copy's; the lock closes them
        made = true;  // the lock files found later are locked, none is made
    }
    return lock;
}

} // namespace penlark
