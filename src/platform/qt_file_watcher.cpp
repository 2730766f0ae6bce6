/*
 * Watches one file, together with its folder, through QFileSystemWatcher. Changes reach the
 * listener given to watch only when a single-shot 200 ms timer runs out, and every event restarts
 * that wait.
 */
#include "platform/qt_file_watcher.h"

#include "platform/qt_convert.h"

#include <QFileInfo>

namespace penlark {

namespace {
constexpr int kSettleMilliseconds = 200;
}

QtFileWatcher::QtFileWatcher()
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
        if (changed_) changed_();
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this](const QString&) { somethingChanged(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this](const QString&) { somethingChanged(); });
}

void QtFileWatcher::watch(const std::filesystem::path& path, std::function<void()> changed)
{
    // Stopped first, so a call pending for the old path does not reach the new listener.
    settle_.stop();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    changed_ = std::move(changed);
    file_.clear();
    // An empty path leaves nothing watched; the listener is kept but never called.
    if (path.empty()) return;
    file_ = pathToQString(path);
    if (QFileInfo::exists(file_)) watcher_.addPath(file_);
    const QString folder = QFileInfo(file_).absolutePath();
    if (QFileInfo(folder).isDir()) watcher_.addPath(folder);
}

void QtFileWatcher::somethingChanged()
{
    if (file_.isEmpty()) return;
    // A file renamed over ours, or ours removed, is no longer watched by its name.
    if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) watcher_.addPath(file_);
    settle_.start();
}

} // namespace penlark
