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

// While the text is kept elsewhere or nowhere, the line comes back at each write in place of
// a tip, which would otherwise take it away within seconds; other news is left alone.
void keepLineShown(App& app, const GbText& line)
{
    const GbText shown = app.view.statusPart("状态条1", 2).text;
    if (shown.startsWith("小提示："_gb) || shown.startsWith("本软件由"_gb)) showLine(app, line);
}

} // namespace

void tellRecoveryOutcome(App& app, const WriteOutcome& outcome)
{
    if (!app.recovery) return;
    RecoveryKeeper& keeper = *app.recovery;
    const Heard before = keeper.heard;

    if (!outcome.kept()) {
        if (before == Heard::NotKept) {
            keepLineShown(app, keeper.line);
            return;
        }
        // Set before the box: the timer keeps writing while it is open.
        keeper.heard = Heard::NotKept;
        keeper.line = "警告：恢复文件写不进去，这次写的文字没有备份，请尽快保存"_gb;
        showLine(app, keeper.line);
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
    const GbText moved = "恢复文件写不进原来的位置，文字改备份在："_gb + pathText(place) + "（"_gb +
                         GbText::fromUtf8(outcome.failures.empty() ? std::string() : outcome.failures.front()) + "）"_gb;
    if (before == Heard::NotKept) {
        keeper.line = first ? GbText() : moved;
        tell(app, "恢复文件又能写入了，文字已备份到："_gb + pathText(place));
    } else if (before == Heard::Kept && !first) {
        keeper.line = moved;
        tell(app, moved);
    } else if (before == Heard::Moved && first) {
        keeper.line = GbText();
        tell(app, "恢复文件又回到原来的位置："_gb + pathText(place));
    } else if (!first) {
        keepLineShown(app, keeper.line);
    }
}

void takeRecoveryOutcome(App& app)
{
    if (app.recoveryWriter == nullptr) return;
    if (const std::optional<WriteOutcome> outcome = app.recoveryWriter->takeOutcome()) tellRecoveryOutcome(app, *outcome);
}

} // namespace penlark
