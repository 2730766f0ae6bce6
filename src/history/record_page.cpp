#include "history/record_page.h"

#include "app/app.h"
#include "focus/focus_mode.h"
#include "history/writing_record.h"
#include "view/form_builder.h"
#include "writing/writing_session.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace penlark {

namespace {

const char* const kPanel = "关于";
const char* const kPages = "高级选择夹1";
constexpr auto kProgram = SettingsLocation::ProgramDirectory;
constexpr std::int64_t kLargestGoal = 10000000;

constexpr const char* kProgress = "今日进度";
constexpr int kProgressGap = 16;          // from the settings picture
constexpr int kNarrowestProgress = 150;   // below this the line would be cut: none at all

const GbText& section() { return "写作记录"_gb; }
const GbText& programTitle() { return "Penlark"_gb; }

void fillSettingBoxes(App& app, const WritingRecord& record)
{
    app.view.setText("每日目标", textFromInt(record.goal()));
    const FocusLayout focus = focusLayoutOf(app);
    app.view.setText("专注栏宽", textFromInt(focus.columnCharacters));
    app.view.setText("专注行距", textFromInt(focus.lineSpacingPercent));
}

void loadRecordSettings(App& app)
{
    WritingRecord& record = *app.record;
    record.settingsLoaded = true;
    // The setting is today's goal; the record keeps from which day each goal holds. A goal set
    // before the record kept them (or by hand) holds from today on; no setting changes nothing.
    if (!app.settings.readValue(kProgram, section(), "每日目标"_gb).empty()) {
        record.setGoal(
            std::clamp<std::int64_t>(app.settings.readNumber(kProgram, section(), "每日目标"_gb), 0, kLargestGoal));
    }
    DayNumber noted = -1;
    if (parseIsoDate(app.settings.readValue(kProgram, section(), "目标达成日"_gb).bytes(), noted)) {
        record.goalNotedDay = noted;
    }
    fillSettingBoxes(app, record);
}

WritingRecord* recordOf(App& app)
{
    if (app.record != nullptr && !app.record->settingsLoaded) loadRecordSettings(app);
    return app.record;
}

bool recordPageShown(const App& app)
{
    return app.view.visible(kPanel) && app.view.selectedIndex(kPages) == kRecordPage;
}

// Quietly, once a day: a line in the status bar (and in focus mode's corner), no box.
void noteGoalReached(App& app, WritingRecord& record)
{
    const std::int64_t goal = record.goal();
    if (goal <= 0) return;
    const DayNumber today = record.todayNumber();
    if (record.goalNotedDay == today) return;
    const std::int64_t written = record.today().characters;
    if (written < goal) return;
    record.goalNotedDay = today;
    app.settings.writeValue(kProgram, section(), "目标达成日"_gb, GbText::fromBytes(isoDate(today)));
    const GbText line = "今日目标达成：已写"_gb + chineseCount(written) + "字，目标"_gb + chineseCount(goal) +
                        "字"_gb;
    // In a diary the panel says "日记模式" for the whole diary; the news goes beside it.
    const bool diary = !app.view.enabled("颜色");
    app.view.setStatusPart("状态条1", 2, diary ? "日记模式　"_gb + line : line);
    if (record.display != nullptr) record.display->quietNotice(line);
}

// A damaged record was set aside: told once, and not in the middle of typing.
void tellSetAside(App& app, WritingRecord& record)
{
    if (sessionInProgress(app)) return;
    const std::optional<std::filesystem::path> old = record.takeSetAside();
    if (!old) return;
    // A link was moved aside, not what it points to: that file is left as it was.
    std::error_code error;
    const GbText what = std::filesystem::is_symlink(*old, error)
                            ? "写作记录文件的位置上是一个指向别处的链接，为了不改动它指向的文件，已把链接改名为：\r\n"_gb
                            : "写作记录文件已损坏或无法使用，已改名保存为：\r\n"_gb;
    const GbText line = what + GbText::fromUtf8(old->string()) + "\r\n并新建了一份记录。写作不受影响。"_gb;
    app.view.setText("记录提示", "旧记录已另存为 "_gb + GbText::fromUtf8(old->filename().string()));
    app.ui.messageBox(line, mb::Ok | mb::IconWarning, programTitle());
}

} // namespace

void addRecordPage(FormBuilder& form, const char* tabs)
{
    auto label = [&](const char* name, int left, int top, int width, const char* text) -> Control& {
        Control& control = form.addOnPage(ControlKind::Label, name, tabs, kRecordPage, left, top, width, 24);
        control.text = GbText::fromUtf8(text);
        return control;
    };
    auto button = [&](const char* name, int left, int top, int width, const char* caption) {
        form.addOnPage(ControlKind::FlatButton, name, tabs, kRecordPage, left, top, width, 24).caption =
            GbText::fromUtf8(caption);
    };
    auto numberBox = [&](const char* name, int left, int top, int width) {
        Control& box = form.addOnPage(ControlKind::EditBox, name, tabs, kRecordPage, left, top, width, 22);
        box.integerInput = true;
        box.text = "0"_gb;
    };

    form.control(tabs).items.push_back(section());
    // The charts are painted by the platform into this area. Places count from the tab
    // control's top-left corner, tab strip included, as on every page.
    form.addOnPage(ControlKind::Label, "记录图表", tabs, kRecordPage, 6, 28, 572, 200);
    label("记录合计", 8, 228, 568, "本周 0字　本月 0字　累计 0字");
    label("记录连续", 8, 248, 568, "今日 0字　当前连续 0天　最长连续 0天");
    label("每日目标标签", 8, 276, 62, "每日目标：");
    numberBox("每日目标", 70, 277, 64);
    label("专注栏宽标签", 142, 276, 62, "专注栏宽：");
    numberBox("专注栏宽", 204, 277, 44);
    label("专注行距标签", 254, 276, 44, "行距%：");
    numberBox("专注行距", 298, 277, 34);
    button("记录设定按钮", 338, 276, 44, "设定");
    button("专注模式按钮", 410, 276, 84, "专注模式 F11");
    button("导出记录按钮", 500, 276, 78, "导出CSV");
    label("记录提示", 8, 304, 568, "写作记录 F9；每日目标为0时不设目标，连续天数按有字的日子计算");
    form.addComponent(ControlKind::Timer, "写作记录时钟").interval = 1000;

    // In the main window, on the toolbar row; its place and text come with the first tick.
    Control& progress = form.add(ControlKind::Label, kProgress, "", 0, 8, 0, 32);
    progress.visible = false;
}

void showGoalProgress(App& app)
{
    MainView& view = app.view;
    WritingRecord* record = recordOf(app);
    if (record == nullptr || !view.has(kProgress)) return;
    const std::int64_t goal = record->goal();
    const std::int64_t written = record->today().characters;
    GbText line;
    if (goal > 0) {
        line = "今日 "_gb + chineseCount(written) + " / "_gb + chineseCount(goal) + "字"_gb;
        if (written >= goal) line += "（已达成）"_gb;
    } else if (written > 0) {
        line = "今日 "_gb + chineseCount(written) + "字"_gb;
    }
    // After the last control of the row: the recording time's place, kept even while it is hidden
    // so that nothing moves when a recording starts.
    const char* last = view.has("录音时长") ? "录音时长" : "设置按钮";
    const int left = view.left(last) + view.width(last) + kProgressGap;
    const int width = view.width("MainWindow") - 18 - left;
    const bool shown = !line.empty() && width >= kNarrowestProgress;
    if (view.text(kProgress) != line) view.setText(kProgress, line);
    if (view.left(kProgress) != left) view.setLeft(kProgress, left);
    if (view.width(kProgress) != std::max(width, 0)) view.setWidth(kProgress, std::max(width, 0));
    // In the title's colours, whichever the theme or the diary made them.
    const Color ink = view.textColor("章节名称提示");
    if (view.textColor(kProgress) != ink) view.setTextColor(kProgress, ink);
    if (view.visible(kProgress) != shown) view.setVisible(kProgress, shown);
}

void noteEditorLength(App& app, std::size_t textBytes)
{
    if (app.record != nullptr) app.record->editorChanged(sessionInProgress(app), textBytes);
}

void noteDocumentSaved(App& app, std::size_t bytes)
{
    if (app.record == nullptr) return;
    app.record->documentSaved(app.view.text("章节名称").bytes(), static_cast<std::int64_t>(bytes));
}

void tickWritingRecord(App& app)
{
    WritingRecord* record = recordOf(app);
    if (record == nullptr) return;
    // Time written is the writing clock's: the seconds of a session in progress.
    const bool flushed = record->tick(sessionInProgress(app));
    noteGoalReached(app, *record);
    showGoalProgress(app);
    tellSetAside(app, *record);
    if (flushed && recordPageShown(app)) refreshRecordPage(app);
}

void refreshRecordPage(App& app)
{
    WritingRecord* record = recordOf(app);
    if (record == nullptr) return;
    const RecordSummary summary = record->summary();
    app.view.setText("记录合计", "本周 "_gb + chineseCount(summary.week) + "字　本月 "_gb + chineseCount(summary.month) +
                                     "字　累计 "_gb + chineseCount(summary.all) + "字"_gb);
    GbText today = "今日 "_gb + chineseCount(summary.todayCharacters) + "字"_gb;
    if (summary.goal > 0) today += "（目标 "_gb + chineseCount(summary.goal) + "字）"_gb;
    app.view.setText("记录连续", today + "　当前连续 "_gb + textFromInt(summary.currentStreak) + "天　最长连续 "_gb +
                                     textFromInt(summary.bestStreak) + "天"_gb);
    if (record->display != nullptr) record->display->recordChanged();
}

void toggleRecordPage(App& app)
{
    MainView& view = app.view;
    // The page is in the main window: focus mode gives way to it.
    if (leaveFocusMode(app) && recordPageShown(app)) return;
    if (recordPageShown(app)) {
        view.setVisible(kPanel, false);
        view.setPicture("设置按钮", Picture::Tools);
        return;
    }
    view.setSelectedIndex(kPages, kRecordPage);
    view.setVisible(kPanel, true);
    view.setPicture("设置按钮", Picture::Wrench);
    if (WritingRecord* record = recordOf(app)) {
        record->reload();
        fillSettingBoxes(app, *record);
    }
    refreshRecordPage(app);
}

void applyRecordSettings(App& app)
{
    // Read before the saved settings are first loaded, which also fills the boxes.
    const std::int64_t goal = intFromText(app.view.text("每日目标"));
    const int column = intFromText(app.view.text("专注栏宽"));
    const int spacing = intFromText(app.view.text("专注行距"));
    WritingRecord* record = recordOf(app);
    if (record == nullptr) return;
    record->setGoal(std::clamp<std::int64_t>(goal, 0, kLargestGoal));
    app.settings.writeNumber(kProgram, section(), "每日目标"_gb, record->goal());
    storeFocusLayout(app, column, spacing);
    fillSettingBoxes(app, *record);
    refreshRecordPage(app);
    showGoalProgress(app);
}

void exportRecordCsv(App& app)
{
    WritingRecord* record = recordOf(app);
    if (record == nullptr) return;
    FileDialogRequest request;
    request.initialDirectory = app.folders.documents;
    request.proposedName = std::filesystem::path("写作记录.csv");
    request.filter = "CSV表格（*.csv）|*.csv|"_gb;
    request.defaultExtension = "csv"_gb;
    const std::optional<std::filesystem::path> target = app.ui.saveFileDialog(request);
    if (!target) return;
    record->reload();
    const std::optional<std::string> failure =
        app.files.writeFileAtomically(*target, recordCsv(record->days(), record->goals()));
    if (failure) {
        app.ui.messageBox("导出失败，文件没有写入：\r\n"_gb + GbText::fromUtf8(target->string()) + "\r\n"_gb +
                              GbText::fromUtf8(*failure),
                          mb::Ok | mb::IconError, programTitle());
        return;
    }
    app.view.setText("记录提示", "已导出到 "_gb + GbText::fromUtf8(target->string()));
}

void onMainWindowKey(App& app, Event& event)
{
    // The record's key works wherever the focus is in the main window, session or not; the
    // editor's own handler takes it first while it has the focus.
    if (event.modifiers != 0 || event.key != keys::F9) return;
    toggleRecordPage(app);
    event.handled = true;
}

void wireWritingRecord(App& app)
{
    MainView& view = app.view;
    app.events.windowKey.add([&app](Event& event) { onMainWindowKey(app, event); });
    view.on("写作记录时钟", EventKind::Timer, [&app](Event&) { tickWritingRecord(app); });
    view.on("记录设定按钮", EventKind::Clicked, [&app](Event&) { applyRecordSettings(app); });
    view.on("专注模式按钮", EventKind::Clicked, [&app](Event&) { toggleFocusMode(app); });
    view.on("导出记录按钮", EventKind::Clicked, [&app](Event&) { exportRecordCsv(app); });
    app.events.textChanged.add([&app] { noteEditorLength(app, app.view.text("编辑框1").size()); });
    app.events.saved.add(
        [&app](const std::filesystem::path&, std::string_view bytes) { noteDocumentSaved(app, bytes.size()); });
    app.events.editorKey.add([&app](Event& event) {
        if (event.key != keys::F9) return;
        toggleRecordPage(app);
        event.handled = true;
    });
}

} // namespace penlark
