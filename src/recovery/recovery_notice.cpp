#include "recovery/recovery_notice.h"

#include "app/app.h"
#include "history/writing_record.h"
#include "recovery/recovery.h"

namespace penlark {

namespace {

using Heard = RecoveryKeeper::Heard;

GbText pathText(const std::filesystem::path& path) { return GbText::fromUtf8(path.string()); }

// A line in the status bar (and in focus mode's corner); a box where the bar is hidden.
void showLine(App& app, const GbText& line)
{
    // In a diary the panel says "日记模式" for the whole diary; the news goes beside it.
    const bool diary = !app.view.enabled("颜色");
    app.view.setStatusPart("状态条1", 2, diary ? "日记模式　"_gb + line : line);
    if (app.record != nullptr && app.record->display != nullptr) app.record->display->quietNotice(line);
}

void tell(App& app, const GbText& line)
{
    showLine(app, line);
    if (!app.view.visible("状态条1")) app.ui.messageBox(line, mb::Ok | mb::IconInformation, "Penlark"_gb);
}

} // namespace

void tellRecoveryOutcome(App& app, const WriteOutcome& outcome)
{
    if (!app.recovery) return;
    RecoveryKeeper& keeper = *app.recovery;
    const Heard before = keeper.heard;

    if (!outcome.kept()) {
        if (before == Heard::NotKept) return;
        // Set before the box: the timer keeps writing while it is open.
        keeper.heard = Heard::NotKept;
        showLine(app, "警告：恢复文件写不进去，这次写的文字没有备份，请尽快保存"_gb);
        GbText reasons;
        for (std::size_t i = 0; i < outcome.failures.size(); ++i) {
            reasons += "\r\n"_gb + GbText::fromUtf8(outcome.failures[i]);
        }
        app.ui.messageBox("这次写的文字现在没有备份：恢复文件在哪里都写不进去。"_gb + reasons +
                              "\r\n程序意外关闭时，没有保存的文字会丢失。请尽快点“立刻保存”保存文本，"
                              "并腾出磁盘空间或检查上面的文件夹能否写入；能写入后会自动继续备份，并在状态栏告诉你。"_gb,
                          mb::Ok | mb::IconWarning, "Penlark"_gb);
        return;
    }

    const std::filesystem::path& place = outcome.places[outcome.written].path;
    keeper.keptAt = place;
    const bool first = outcome.written == 0;
    keeper.heard = first ? Heard::Kept : Heard::Moved;
    if (before == Heard::NotKept) {
        tell(app, "恢复文件又能写入了，文字已备份到："_gb + pathText(place));
    } else if (before == Heard::Kept && !first) {
        tell(app, "恢复文件改存到："_gb + pathText(place) + "（原来的位置写不进去："_gb +
                      GbText::fromUtf8(outcome.failures.front()) + "）"_gb);
    } else if (before == Heard::Moved && first) {
        tell(app, "恢复文件又回到原来的位置："_gb + pathText(place));
    }
}

void takeRecoveryOutcome(App& app)
{
    if (app.recoveryWriter == nullptr) return;
    if (const std::optional<WriteOutcome> outcome = app.recoveryWriter->takeOutcome()) tellRecoveryOutcome(app, *outcome);
}

} // namespace penlark
