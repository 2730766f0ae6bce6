#include "stats/keystroke_backup.h"

#include "app/app.h"
#include "app/day_stamp.h"
#include "app/spare_name.h"
#include "writing/writing_session.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

namespace penlark {

namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    // Either may not exist yet: compare where they would be.
    const std::filesystem::path left = std::filesystem::absolute(a, error).lexically_normal();
    const std::filesystem::path right = std::filesystem::absolute(b, error).lexically_normal();
    return left == right;
}

// "<title> 原有文件 20150901-080503.txt" beside the backup, or with " (2)" and so on when
// that name is taken.
std::filesystem::path asideNameFor(const std::filesystem::path& backup, const LocalDateTime& now)
{
    return spareName(backup.parent_path(), backup.stem().native(), " 原有文件 ", ".txt", now);
}

// A session's backup may replace only a file it wrote itself. Before its first write over a
// file that was there already (a chapter saved under the same title, a backup of an earlier
// session), that file's content is copied beside it under a dated name and the writer is told
// where, once. Returns false when the content could not be kept: the backup is skipped then.
bool mayReplace(App& app, const std::filesystem::path& backup)
{
    if (app.state.sessionBackup == backup) return true;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(backup, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        app.state.sessionBackup = backup;
        return true;
    }
    if (status.type() != std::filesystem::file_type::regular) return false;
    const std::optional<std::string> existing = app.files.readFile(backup);
    if (!existing) return false;
    // Nothing that is not already in the editor would be lost.
    if (existing->empty() || *existing == app.view.text("编辑框1").bytes()) {
        app.state.sessionBackup = backup;
        return true;
    }
    const std::filesystem::path aside = asideNameFor(backup, app.clock.now());
    if (app.files.writeFileAtomically(aside, *existing, Flush::ToDisk)) return false;
    app.state.sessionBackup = backup;
    app.ui.messageBox("自动备份会写入 "_gb + GbText::fromUtf8(backup.string()) +
                          "\r\n那里原来已有一个同名文件，它的内容已另存为：\r\n"_gb + GbText::fromUtf8(aside.string()),
                      mb::Ok | mb::IconInformation, "Penlark"_gb);
    return true;
}

struct VolumeMarker {
    const GbText& key;
    std::int64_t threshold;
};

} // namespace

std::optional<std::filesystem::path> backupPathFor(const std::filesystem::path& folder,
                                                   const GbText& title)
{
    const std::string name = title.toUtf8();
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    // Control characters would end up in a file name no one can type or see properly; a
    // title of dots alone makes a hidden file ("..txt"), or names the folders "." and "..".
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    if (!name.empty() && name.find_first_not_of('.') == std::string::npos) return std::nullopt;
    return folder / (name + ".txt");
}

void backUpEditorText(App& app)
{
    MainView& view = app.view;
    if (!view.checked("自动保存")) return;
    // Only a session's text is backed up. The idle view's closing notices are written while
    // the title is still there; copied, they would replace the backup (and the saved
    // document, which the save dialog proposes at the same path).
    if (!sessionInProgress(app)) return;

    const std::optional<std::filesystem::path> path =
        backupPathFor(app.folders.data, view.text("章节名称"));
    if (!path) return;
    // A document opened from the backup folder under its own title is saved only by the user.
    if (!app.state.documentPath.empty() && sameFile(*path, app.state.documentPath)) return;

    if (!mayReplace(app, *path)) return;
    // A failure (a name the file system refuses, a read-only file) is skipped silently.
    app.files.writeFileAtomically(*path, view.text("编辑框1").bytes(), Flush::ToSystem);
}

std::int64_t volumeCount(const GbText& text)
{
    const std::string& bytes = text.bytes();
    const auto spaces = std::count(bytes.begin(), bytes.end(), ' ');
    return (static_cast<std::int64_t>(bytes.size()) - spaces) / 2;
}

void markDailyVolume(App& app)
{
    if (app.state.openedDocument) return;

    const VolumeMarker markers[] = {
        {"1000字"_gb, 1000}, {"8000字"_gb, 8000}, {"20000字"_gb, 20000}, {"100000字"_gb, 100000}};
    std::optional<std::int64_t> volume;  // computed only when a marker is not yet set today
    for (const VolumeMarker& marker : markers) {
        const GbText today = todayStamp(app.clock);
        if (app.settings.readValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, marker.key) == today) continue;
        if (!volume) volume = volumeCount(app.view.text("编辑框1"));
        if (*volume > marker.threshold) {
            app.settings.writeValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, marker.key, today);
        }
    }
}

} // namespace penlark
