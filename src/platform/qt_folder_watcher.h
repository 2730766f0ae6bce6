#pragma once

#include "app/folder_watcher.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace penlark {

// The folder watcher on the event loop. A burst of changes (a save's temporary file, then its
// rename) is told once, a moment after the last of them.
class QtFolderWatcher final : public FolderWatcher {
public:
    QtFolderWatcher();
    void watch(const std::filesystem::path& folder, std::function<void()> changed) override;

private:
    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::function<void()> changed_;
};

} // namespace penlark
