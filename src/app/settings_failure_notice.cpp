#include "app/settings_failure_notice.h"

#include "app/app.h"

#include <utility>

namespace penlark {

void reportSettingsWriteFailures(App& app)
{
    app.settings.setWriteListener(
        [&app](const std::filesystem::path& path, const std::optional<std::string>& failure) {
            if (!failure) {
                app.state.settingsFailureTold = false;
                return;
            }
            if (app.state.settingsFailureTold) return;
            if (app.state.holdingStorageNotices) {
                if (!app.state.settingsFailureAtStart) app.state.settingsFailureAtStart = path.string() + "\r\n" + *failure;
                return;
            }
            // Set before the box: timers keep writing while it is open.
            app.state.settingsFailureTold = true;
            app.ui.messageBox("设置无法保存到文件：\r\n"_gb + GbText::fromUtf8(path.string()) + "\r\n"_gb +
                                  GbText::fromUtf8(*failure) +
                                  "\r\n设置、任务和积分的改动现在只在这次运行中有效，关闭后会丢失。"
                                  "\r\n请检查这个文件和它所在的文件夹能否写入、磁盘是否已满；能写入后会自动继续保存。"_gb,
                              mb::Ok | mb::IconWarning, "Penlark"_gb);
        });
}

void tellWhatCannotBeKept(App& app)
{
    app.state.holdingStorageNotices = false;
    const std::optional<std::string> settings = std::exchange(app.state.settingsFailureAtStart, std::nullopt);
    // The recovery file lives beside setting.ini; the record, the versions and the backups in
    // the data folder. A folder that is missing and cannot be made counts as not writable.
    const bool settingsFolder = folderIsWritable(app.folders.settings);
    const bool dataFolder = folderIsWritable(app.folders.data);
    if (!settings && settingsFolder && dataFolder) return;

    GbText lines;
    if (settings) {
        lines += "・设置（文字颜色、窗口大小、任务和积分）：\r\n"_gb + GbText::fromUtf8(*settings) + "\r\n"_gb;
    }
    if (!dataFolder) {
        lines += "・写作记录、历史版本和按键备份，无法放在：\r\n"_gb + GbText::fromUtf8(app.folders.data.string()) +
                 "\r\n"_gb;
    }
    if (!lines.empty()) lines += "这次运行中它们只留在内存里，关闭程序后会丢失。\r\n"_gb;
    // The recovery file finds another place of its own and says where in the status bar.
    if (!settingsFolder) {
        lines += "・崩溃或断电后用来恢复正文的文件放不进："_gb + GbText::fromUtf8(app.folders.settings.string()) +
                 "\r\n会改放到别处，状态栏会显示放在哪里。\r\n"_gb;
    }
    if (settings) app.state.settingsFailureTold = true;
    app.ui.messageBox("Penlark 无法在这台电脑上保存下面这些内容：\r\n"_gb + lines +
                          "你写的正文仍然可以用“立刻保存”存到能写入的文件夹，例如：\r\n"_gb +
                          GbText::fromUtf8(app.folders.documents.string()) +
                          "\r\n请检查这些文件夹是否存在、能否写入、磁盘是否已满；设置能写入后会自动继续保存。"_gb,
                      mb::Ok | mb::IconWarning, "Penlark"_gb);
}

} // namespace penlark
