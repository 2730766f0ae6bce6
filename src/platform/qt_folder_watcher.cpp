/*
 * Watches one folder at a time and calls the listener 150 ms after the last change event, because
 * each event restarts a single-shot timer; watch drops the previous folder and any pending call.
 */
#include "platform/qt_folder_watcher.h"

#include "platform/qt_convert.h"

namespace penlark {

namespace {
constexpr int kSettleMs = 150;
}

QtFolderWatcher::QtFolderWatcher()
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
        if (changed_) changed_();
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { settle_.start(); });
}

void QtFolderWatcher::watch(const std::filesystem::path& folder, std::function<void()> changed)
{
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    changed_ = std::move(changed);
    settle_.stop();
    if (!folder.empty()) watcher_.addPath(pathToQString(folder));
}

} // namespace penlark
