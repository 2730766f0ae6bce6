#include "app/settings_failure_notice.h"

#include "app/app.h"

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
            // Set before the box: timers keep writing while it is open.
            app.state.settingsFailureTold = true;
            app.ui.messageBox("设置无法保存到文件：\r\n"_gb + GbText::fromUtf8(path.string()) + "\r\n"_gb +
                                  GbText::fromUtf8(*failure) +
                                  "\r\n设置、任务和积分的改动现在只在这次运行中有效，关闭后会丢失。"
                                  "\r\n请检查这个文件和它所在的文件夹能否写入、磁盘是否已满；能写入后会自动继续保存。"_gb,
                              mb::Ok | mb::IconWarning, "Penlark"_gb);
        });
}

} // namespace penlark
