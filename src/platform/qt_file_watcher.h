#pragma once

#include "app/file_watcher.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace penlark {

// The file watcher on QFileSystemWatcher. The file's folder is watched too: a file replaced
// by a rename drops out of the watch, and comes back when a file of that name appears again.
// A burst of events (a write, then a rename) reaches the listener as one call.
class QtFileWatcher final : public FileWatcher {
public:
    QtFileWatcher();
    void watch(const std::filesystem::path& path, std::function<void()> changed) override;

private:
    void somethingChanged();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString file_;
    std::function<void()> changed_;
};

} // namespace penlark
