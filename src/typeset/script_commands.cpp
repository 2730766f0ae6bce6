/*
 * Builds the simplified/traditional row on the typesetting page and runs the conversion on the
 * editor. convertScript takes the selection or the whole text, sends it as UTF-8 to the
 * ScriptConverter, turns the answer back into code page 936, replaces only the span that differs,
 * reselects the result and reports a character count in the status bar. The chosen direction is
 * saved in setting.ini under its OpenCC key on each click, and wireScriptConversion selects it
 * again in the box addScriptRow creates.
 */
#include "typeset/script_commands.h"

#include "app/app.h"
#include "versions/versions_window.h"
#include "view/form_builder.h"
#include "writing/writing_session.h"

#include <algorithm>
#include <array>

namespace penlark {

namespace {

constexpr const char* kEditor = "编辑框1";
constexpr const char* kDirectionBox = "简繁方向";
constexpr auto kProgram = SettingsLocation::ProgramDirectory;

const GbText& section() { return "排版"_gb; }
const GbText& programTitle() { return "Penlark"_gb; }

struct Direction {
    ScriptConversion conversion;
    // Written to setting.ini on conversion and compared back on start to restore the choice.
    const char* key;      // as setting.ini keeps it: OpenCC's own name
    const char* caption;  // as the list shows it
};

// This order is the combo box's item order, so a selected index picks its entry directly and the
// preselected index 0 is S2T.
constexpr std::array<Direction, 5> kDirections = {{
    {ScriptConversion::S2T, "s2t", "简体 → 繁体"},
    {ScriptConversion::T2S, "t2s", "繁体 → 简体"},
    {ScriptConversion::S2TW, "s2tw", "简体 → 台湾正体"},
    {ScriptConversion::S2HK, "s2hk", "简体 → 香港繁体"},
    {ScriptConversion::TW2S, "tw2s", "台湾正体 → 简体"},
}};

const Direction& directionOf(ScriptConversion conversion)
{
    return *std::find_if(kDirections.begin(), kDirections.end(),
                         [conversion](const Direction& d) { return d.conversion == conversion; });
}

void tell(App& app, const GbText& line)
{
    // The panel counts as a diary when the control named 颜色 is disabled.
    const bool diary = !app.view.enabled("颜色");
    app.view.setStatusPart("状态条1", 2, diary ? "日记模式　"_gb + line : line);
}

void convertChosen(App& app)
{
    // A negative index becomes 0 (S2T) and one past the end becomes 4 (TW2S), so an entry is
    // always found.
    const int chosen = std::clamp(app.view.selectedIndex(kDirectionBox), 0, static_cast<int>(kDirections.size()) - 1);
    const Direction& direction = kDirections[static_cast<std::size_t>(chosen)];
    // The direction is saved before converting, so it is remembered even when no session is open
    // or the conversion fails.
    app.settings.writeValue(kProgram, section(), "简繁方向"_gb, GbText::fromUtf8(direction.key));
    convertScript(app, direction.conversion);
}

} // namespace

void addScriptRow(FormBuilder& form, const char* tabs, int page, int top)
{
    form.addOnPage(ControlKind::Label, "简繁标签", tabs, page, 16, top, 72, 24).text = "简繁转换："_gb;
    // The box sits two pixels lower and is 20 high, so it lines up with the 24-pixel label and
    // button beside it.
    Control& box = form.addOnPage(ControlKind::ComboBox, kDirectionBox, tabs, page, 90, top + 2, 150, 20);
    for (const Direction& direction : kDirections) box.items.push_back(GbText::fromUtf8(direction.caption));
    box.selectedIndex = 0;
    form.addOnPage(ControlKind::FlatButton, "简繁转换按钮", tabs, page, 248, top, 72, 24).caption = "转换"_gb;
    form.addOnPage(ControlKind::Label, "简繁说明", tabs, page, 328, top, 248, 24).text =
        "有选中的文字时只转换选中的部分。"_gb;
}

std::size_t changedCharacters(const GbText& before, const GbText& after)
{
    // Steps through both texts one character at a time in parallel; a pair with different byte
    // lengths or different bytes counts as one change. Before A B X and after A C X (X two bytes)
    // gives 1. Pairing is by position, so one character inserted early makes every later position
    // differ.
    std::size_t changed = 0, a = 0, b = 0;
    while (a < before.size() && b < after.size()) {
        const std::size_t aLength = charLengthAt(before, a), bLength = charLengthAt(after, b);
        if (aLength != bLength || before.bytes().compare(a, aLength, after.bytes(), b, bLength) != 0) ++changed;
        a += aLength;
        b += bLength;
    }
    // Characters left over in the longer text each count; 3 characters against 5 with no pair
    // differing gives 2. std::min keeps substr's start inside the text if a step went past its
    // end.
    return changed + countChars(before.substr(std::min(a, before.size()))) + countChars(after.substr(std::min(b, after.size())));
}

void convertScript(App& app, ScriptConversion conversion)
{
    MainView& view = app.view;
    if (!sessionInProgress(app)) {
        app.ui.messageBox("简繁转换用于正在书写的文字。请开始书写或打开一个文本之后再转换。"_gb, mb::Ok, programTitle());
        return;
    }
    // Without a converter only a warning is shown and the editor text stays as it was.
    if (app.scripts == nullptr) {
        app.ui.messageBox("这台电脑上没有简繁转换（OpenCC）。编辑框里的文字没有改动。"_gb, mb::Ok | mb::IconWarning,
                          programTitle());
        return;
    }
    const GbText text = view.text(kEditor);
    const bool selection = view.selLength(kEditor) > 0;
    // Selection start and length are used as byte offsets into the code page 936 text.
    const std::size_t start = selection ? static_cast<std::size_t>(view.selStart(kEditor)) : 0;
    const std::size_t length = selection ? static_cast<std::size_t>(view.selLength(kEditor)) : text.size();
    const GbText before = text.substr(start, length);
    // OpenCC works in UTF-8; a character the code page lacks survives the round trip in its
    // GB18030 four-byte form.
    const ScriptResult result = app.scripts->convert(conversion, before.toUtf8());
    if (!result.text) {
        app.ui.messageBox("简繁转换没有成功："_gb + GbText::fromUtf8(result.failure) + "。\r\n编辑框里的文字没有改动。"_gb,
                          mb::Ok | mb::IconWarning, programTitle());
        return;
    }
    const GbText after = GbText::fromUtf8(*result.text);

    // Only what changed is replaced, as one edit of the editor.
    TextReplacement edit = replacementBetween(before, after);
    // When nothing differs no edit reaches the editor.
    if (edit.length > 0 || !edit.inserted.empty()) {
        view.replaceRange(kEditor, static_cast<int>(start + edit.start), static_cast<int>(edit.length),
                          std::move(edit.inserted));
    }
    // Reselected by the new byte length, which differs from the old when characters change encoded
    // length.
    if (selection) view.setSelection(kEditor, static_cast<int>(start), static_cast<int>(after.size()));
    view.setFocus(kEditor);

    const GbText scope = "简繁转换（"_gb + GbText::fromUtf8(directionOf(conversion).caption) +
                         (selection ? "，选中部分）："_gb : "）："_gb);
    // Counted on the range only, so with a selection the number covers just the selected
    // characters.
    const std::size_t changed = changedCharacters(before, after);
    tell(app, changed == 0 ? scope + "没有需要转换的字"_gb
                           : scope + "转换了 "_gb + textFromInt(static_cast<std::int64_t>(changed)) +
                                 " 字（Ctrl+Z 撤销）"_gb);
}

void wireScriptConversion(App& app)
{
    MainView& view = app.view;
    // A stored key that matches no entry selects nothing here, and the box keeps the index 0
    // addScriptRow gave it.
    const GbText remembered = app.settings.readValue(kProgram, section(), "简繁方向"_gb);
    for (std::size_t i = 0; i < kDirections.size(); ++i) {
        if (remembered == GbText::fromUtf8(kDirections[i].key)) view.setSelectedIndex(kDirectionBox, static_cast<int>(i));
    }
    // The handler holds app by reference, so App must outlive the view's handlers.
    view.on("简繁转换按钮", EventKind::Clicked, [&app](Event&) { convertChosen(app); });
}

} // namespace penlark
