#pragma once

#include <filesystem>
#include <functional>

namespace penlark {

// Tells when a folder's entries change (a file added, renamed or removed). The platform runs
// `changed` on the event loop; tests call it by hand.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;
    // Follows `folder` alone from now on; an empty path follows nothing.
    virtual void watch(const std::filesystem::path& folder, std::function<void()> changed) = 0;
};

} // namespace penlark
