/*
 * Handles the writing commands outside saving: the editor's shortcut keys, Enter in the title box,
 * the date-and-time button, abandoning a session and the writing clock, each bound to its control
 * by wireSessionCommands. Whether a session runs is read from sessionInProgress. insertDateTime
 * and abandonSession only show a message outside a session, and tickWritingClock does nothing
 * then. The clock's counters live in app.state and are carried by hand from seconds to minutes to
 * hours. Keys the form does not claim go on to other listeners through app.events.editorKey.
 */
#include "writing/session_commands.h"

#include "aids/find_window.h"
#include "aids/replace_window.h"
#include "app/app.h"
#include "versions/versions_window.h"
#include "view/settings_panel.h"
#include "writing/diary_mode.h"
#include "writing/writing_session.h"

namespace penlark {

namespace {

constexpr const char* kEditor = "编辑框1";

const GbText& programTitle() { return "Penlark"_gb; }

GbText twoDigits(std::int32_t value)
{
    // A "0" goes in front and the last two characters are kept: 7 gives "07" and becomes "07", 12
    // gives "012" and becomes "12". Any value with more digits keeps only its last two.
    const GbText padded = "0"_gb + textFromInt(value);
    return padded.substr(padded.size() - 2);
}

// F2 switches the editor's size only; the box's own click handler (and its message and
// setting) is left out, so the setting follows at the next confirm.
void toggleLargeFont(App& app)
{
    MainView& view = app.view;
    const bool large = !view.checked("大字体");
    view.setChecked("大字体", large);
    view.setFontSize(kEditor, large ? 25 : 16);
}

} // namespace

GbText dateTimeStamp(const LocalDateTime& time)
{
    // Fields are not padded and the colons are full-width, so 9:05:03 on 3 July reads "…年7月3日
    // 9：5：3".
    return textFromInt(time.year) + "年"_gb + textFromInt(time.month) + "月"_gb + textFromInt(time.day) + "日 "_gb +
           textFromInt(time.hour) + "："_gb + textFromInt(time.minute) + "："_gb + textFromInt(time.second);
}

GbText writingClockText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    // Unlike dateTimeStamp, fields are padded and the colons are ASCII: 1 hour 2 minutes 3 seconds
    // shows as "01:02:03".
    return "你已经连续书写："_gb + twoDigits(hours) + ":"_gb + twoDigits(minutes) + ":"_gb + twoDigits(seconds);
}

void insertDateTime(App& app)
{
    MainView& view = app.view;
    if (!sessionInProgress(app)) {
        app.ui.messageBox("这是一键添加当前时间按钮。请开始书写之后使用本按钮"_gb, mb::Ok, programTitle());
        return;
    }
    const GbText& text = view.text(kEditor);
    // The stamp goes in at the selection's start, so it lands just before any selected text.
    const auto caret = static_cast<std::size_t>(view.selStart(kEditor));
    // In front of a selection, which stays in the text.
    view.setText(kEditor, text.substr(0, caret) + dateTimeStamp(app.clock.now()) + text.substr(caret));
    view.setFocus(kEditor);
}

void abandonSession(App& app)
{
    MainView& view = app.view;
    if (!sessionInProgress(app)) {
        app.ui.messageBox("还没有开始书写"_gb, mb::Ok, programTitle());
        return;
    }
    // The text is cleared only after two confirmations; cancelling either one leaves the session
    // untouched.
    if (app.ui.messageBox("警告！该操作将会删除所有内容！清空当前软件编辑，但是不影响原文件"_gb, mb::OkCancel,
                          programTitle()) != answer::Ok) {
        return;
    }
    if (app.ui.messageBox("警告！您真的接受初始化软件的一切后果么？"_gb, mb::OkCancel, programTitle()) != answer::Ok) {
        return;
    }
    // The editor's text is dropped; no document is written.
    endSessionView(app, clearedNotice(), GbText());
    // A disabled "颜色" box means diary mode, as inDiaryMode in writing_session reads it. Only then
    // is the title prompt reset, diary mode left and the settings confirmed.
    if (!view.enabled("颜色")) {
        view.setText("章节名称提示", "标题/题目："_gb);
        leaveDiaryMode(app);
        confirmSettings(app);
    }
}

void onEditorKey(App& app, Event& event)
{
    // This is true only for Ctrl with no other modifier. Ctrl+Shift+A therefore does nothing, and
    // the event is neither handled nor passed on.
    const bool ctrlAlone = event.modifiers == keys::Ctrl;
    switch (event.key) {
    case keys::A:
        if (!ctrlAlone) return;
        app.view.setFocus(kEditor);
        app.view.selectAll(kEditor);
        break;
    case keys::F:
        // Ctrl+Shift+F and the like belong to those beside the form.
        if (!ctrlAlone) {
            app.events.editorKey.notify(event);
            return;
        }
        openFindWindow(app);
        break;
    case keys::H:
        // Ctrl+Shift+H has to be tested before the Ctrl-alone check, which would otherwise drop
        // it.
        if (event.modifiers == (keys::Ctrl | keys::Shift)) {
            openVersionsWindow(app);
            break;
        }
        if (!ctrlAlone) return;
        openReplaceWindow(app);
        break;
    case keys::F1:
    // Function keys ignore modifiers, so Shift+F5 stamps the time as well.
    case keys::F5: insertDateTime(app); break;
    case keys::F2: toggleLargeFont(app); break;
    case keys::F12: abandonSession(app); break;
    // The event goes on unhandled by this form and returns early, so whether it counts as handled
    // is left to those listeners.
    default: app.events.editorKey.notify(event); return;
    }
    // This line is reached only by the cases that break.
    event.handled = true;
}

void onTitleKey(App& app, Event& event)
{
    if (event.key != keys::Enter) return;
    // Enter is claimed before startAction runs. Focus then moves to the editor whether or not a
    // session started or was saved.
    event.handled = true;
    startAction(app);
    app.view.setFocus(kEditor);
}

void tickWritingClock(App& app)
{
    if (!sessionInProgress(app)) return;
    AppState& state = app.state;
    // Seconds wrap at 60, and minutes are checked on their own line afterwards. From 0:59:59 one
    // tick gives seconds 0 and minutes 60, then minutes 0 and hours 1, shown as "01:00:00".
    if (++state.writingSeconds == 60) {
        state.writingSeconds = 0;
        ++state.writingMinutes;
    }
    if (state.writingMinutes == 60) {
        state.writingMinutes = 0;
        ++state.writingHours;
    }
    app.view.setStatusPart("状态条1", 1,
                           writingClockText(state.writingHours, state.writingMinutes, state.writingSeconds));
}

void onAutoBackupClicked(App& app)
{
    // The message reads the box's state after the click has toggled it.
    app.ui.messageBox(app.view.checked("自动保存") ? "使用自动备份保存后文本会逐字自动保存到软件所在目录。"_gb
                                                    : "关闭成功"_gb,
                      mb::Ok, programTitle());
}

void wireSessionCommands(App& app)
{
    MainView& view = app.view;
    // This wraps a plain App& handler as an event handler that ignores its event.
    auto run = [&app](void (*handler)(App&)) { return [&app, handler](Event&) { handler(app); }; };
    view.on("添加时间", EventKind::Clicked, run(insertDateTime));
    view.on("放弃编辑", EventKind::Clicked, run(abandonSession));
    view.on(kEditor, EventKind::KeyPressed, [&app](Event& event) { onEditorKey(app, event); });
    view.on("章节名称", EventKind::KeyPressed, [&app](Event& event) { onTitleKey(app, event); });
    view.on("时钟2", EventKind::Timer, run(tickWritingClock));
    view.on("自动保存", EventKind::Clicked, run(onAutoBackupClicked));
}

} // namespace penlark
