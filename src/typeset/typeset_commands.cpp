/*
 * Builds the 排版 page of the settings tab control and wires it: one-key typesetting through
 * typesetRange, two checkboxes stored in setting.ini as 真 or 假, the encoding choice for new
 * documents, and an Enter key that indents new paragraphs. typesetEditor takes the selection or
 * the whole editor text, typesets that byte range with the full text as context, replaces only the
 * span that differs, reselects it and reports counts in the status bar. wireTypesetting addresses
 * by name the controls addTypesetPage creates.
 */
#include "typeset/typeset_commands.h"

#include "app/app.h"
#include "typeset/script_commands.h"
#include "typeset/typesetter.h"
#include "versions/versions_window.h"
#include "view/form_builder.h"
#include "writing/document_opening.h"
#include "writing/writing_session.h"

namespace penlark {

namespace {

constexpr const char* kEditor = "编辑框1";
constexpr const char* kBlankLineBox = "段间空行";
constexpr const char* kIndentBox = "回车缩进";
constexpr const char* kUtf8Box = "新文本UTF8";
constexpr auto kProgram = SettingsLocation::ProgramDirectory;

const GbText& section() { return "排版"_gb; }
const GbText& programTitle() { return "Penlark"_gb; }
// Two ideographic spaces, the same indent the typesetter writes at a paragraph's head.
const GbText& indent() { return "　　"_gb; }

bool settingOn(App& app, const char* key)
{
    // Anything other than exactly 真, a missing key included, counts as off.
    return app.settings.readValue(kProgram, section(), GbText::fromUtf8(key)) == "真"_gb;
}

void storeBox(App& app, const char* box)
{
    // The checkbox's control name is its setting key too.
    app.settings.writeValue(kProgram, section(), GbText::fromUtf8(box), app.view.checked(box) ? "真"_gb : "假"_gb);
}

// The first line is the chapter's title when it is exactly what the title box holds.
bool startsWithTitle(const App& app, const GbText& text)
{
    const GbText& title = app.view.text("章节名称");
    if (title.empty() || !text.startsWith(title)) return false;
    // The title must end the text or be followed by CR or LF: title 第一章 against text 第一章二 fails,
    // since the next byte is neither.
    return text.size() == title.size() || text.byteAt(title.size()) == '\r' || text.byteAt(title.size()) == '\n';
}

// In a diary the panel says "日记模式" for the whole diary; the news goes beside it.
void tell(App& app, const GbText& line)
{
    // The 日记模式 prefix keeps the diary label visible beside each message.
    const bool diary = !app.view.enabled("颜色");
    app.view.setStatusPart("状态条1", 2, diary ? "日记模式　"_gb + line : line);
}

// Ctrl+Shift+F typesets; Enter, with the setting on, begins the new paragraph with its indent.
void onEditorKey(App& app, Event& event)
{
    // Setting handled marks the key as consumed; other keys, and Enter with modifiers, outside a
    // session or with the setting off, are left alone.
    if (event.key == keys::F && event.modifiers == (keys::Ctrl | keys::Shift)) {
        event.handled = true;
        typesetEditor(app);
    } else if (event.key == keys::Enter && event.modifiers == 0 && sessionInProgress(app) &&
               settingOn(app, kIndentBox)) {
        event.handled = true;
        // Replaces any selection with CR LF and the indent, whatever line break the text itself
        // uses.
        app.view.replaceSelectedText(kEditor, "\r\n"_gb + indent());
    }
}

} // namespace

void addTypesetPage(FormBuilder& form, const char* tabs)
{
    Control& tabControl = form.control(tabs);
    // The new page's index is the number of pages already there, so it goes after them.
    const int page = static_cast<int>(tabControl.items.size());
    tabControl.items.push_back(section());
    auto label = [&](const char* name, int left, int top, int width, const char* text) {
        form.addOnPage(ControlKind::Label, name, tabs, page, left, top, width, 24).text = GbText::fromUtf8(text);
    };
    label("排版说明", 16, 36, 560,
          "段首空两格，去掉空白行和行尾空白，中文里的半角标点改为全角；英文、数字、网址不变。");
    form.addOnPage(ControlKind::FlatButton, "一键排版按钮", tabs, page, 16, 64, 160, 24).caption =
        "一键排版 Ctrl+Shift+F"_gb;
    label("排版范围说明", 184, 64, 392, "有选中的文字时只排选中的部分；Ctrl+Z 可以撤销。");
    form.addOnPage(ControlKind::CheckBox, kBlankLineBox, tabs, page, 16, 96, 360, 24).text = "段与段之间空一行"_gb;
    form.addOnPage(ControlKind::CheckBox, kIndentBox, tabs, page, 16, 122, 360, 24).text =
        "回车换段时自动空两格"_gb;
    // The simplified/traditional row goes at y 160, between the checkboxes and the UTF-8 box.
    addScriptRow(form, tabs, page, 160);
    form.addOnPage(ControlKind::CheckBox, kUtf8Box, tabs, page, 16, 200, 560, 24).text =
        "新建的文本保存为 UTF-8（不选时为 GBK；打开的文本按原编码保存）"_gb;
}

void typesetEditor(App& app)
{
    MainView& view = app.view;
    if (!sessionInProgress(app)) {
        app.ui.messageBox("一键排版用于正在书写的文字。请开始书写或打开一个文本之后再排版。"_gb, mb::Ok, programTitle());
        return;
    }
    const GbText text = view.text(kEditor);
    const bool selection = view.selLength(kEditor) > 0;
    const std::size_t start = selection ? static_cast<std::size_t>(view.selStart(kEditor)) : 0;
    const std::size_t length = selection ? static_cast<std::size_t>(view.selLength(kEditor)) : text.size();
    // typesetRange honours keepFirstLine only for a range starting at byte 0, so a selection
    // further in typesets the title line like any other.
    const TypesetRules rules{.blankLineBetween = settingOn(app, kBlankLineBox), .keepFirstLine = startsWithTitle(app, text)};
    // The whole text is passed so a line cut by the selection is judged with its full context.
    const TypesetResult result = typesetRange(text, start, length, rules);

    // Only what changed is replaced, as one edit of the editor.
    TextReplacement edit = replacementBetween(text.substr(start, length), result.text);
    if (edit.length > 0 || !edit.inserted.empty()) {
        view.replaceRange(kEditor, static_cast<int>(start + edit.start), static_cast<int>(edit.length),
                          std::move(edit.inserted));
    }
    // Reselected by the typeset length, which can differ from the old once spaces drop or marks
    // widen.
    if (selection) view.setSelection(kEditor, static_cast<int>(start), static_cast<int>(result.text.size()));
    view.setFocus(kEditor);

    const GbText scope = selection ? "一键排版（选中部分）："_gb : "一键排版："_gb;
    // Both counts can be zero while blank lines or trailing spaces were removed, so the text is
    // compared too before reporting no change.
    if (result.paragraphsChanged == 0 && result.text == text.substr(start, length)) {
        tell(app, scope + "已经排好，没有改动"_gb);
    } else {
        tell(app, scope + "改动 "_gb + textFromInt(static_cast<std::int64_t>(result.paragraphsChanged)) + " 段，"_gb +
                      textFromInt(static_cast<std::int64_t>(result.marksChanged)) + " 处标点（Ctrl+Z 撤销）"_gb);
    }
}

void wireTypesetting(App& app)
{
    MainView& view = app.view;
    view.setChecked(kBlankLineBox, settingOn(app, kBlankLineBox));
    view.setChecked(kIndentBox, settingOn(app, kIndentBox));
    view.on("一键排版按钮", EventKind::Clicked, [&app](Event&) { typesetEditor(app); });
    view.on(kBlankLineBox, EventKind::Clicked, [&app](Event&) { storeBox(app, kBlankLineBox); });
    view.on(kIndentBox, EventKind::Clicked, [&app](Event&) { storeBox(app, kIndentBox); });
    // The box follows newDocumentEncoding, while a click stores 新文本编码 as UTF-8 or GBK.
    view.setChecked(kUtf8Box, newDocumentEncoding(app) == DocumentEncoding::Utf8);
    view.on(kUtf8Box, EventKind::Clicked, [&app](Event&) {
        app.settings.writeValue(kProgram, section(), "新文本编码"_gb, app.view.checked(kUtf8Box) ? "UTF-8"_gb : "GBK"_gb);
    });
    // Added to the editorKey list, so onEditorKey sees each key event the editor raises on that
    // list.
    app.events.editorKey.add([&app](Event& event) { onEditorKey(app, event); });
}

} // namespace penlark
