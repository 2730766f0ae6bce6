#pragma once

#include <filesystem>
#include <functional>

namespace penlark {

// Says when a file may have changed on disk: written in place, replaced by a rename, removed
// or made again. Calls may come in bursts, late, and for changes the program made itself:
// the listener looks at the file to know what changed. Tests replace it.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    // Watches `path` in place of whatever was watched; an empty path watches nothing.
    virtual void watch(const std::filesystem::path& path, std::function<void()> changed) = 0;
};

} // namespace penlark
