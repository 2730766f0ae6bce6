#include "aids/replace_window.h"

#include "aids/editor_search.h"
#include "aids/find_window.h"
#include "aids/text_search.h"
#include "app/app.h"
#include "view/form_builder.h"
#include "view/tool_window.h"

namespace penlark {

namespace {

constexpr const char* kWindow = "ReplaceWindow";
constexpr const char* kSearchBox = "编辑框1";
constexpr const char* kReplacementBox = "编辑框2";

Control& pushButton(FormBuilder& form, const char* name, int top, const GbText& caption)
{
    Control& button = form.add(ControlKind::PushButton, name, "", 281, top, 87, 22);
    button.caption = caption;
    return button;
}

void wireReplaceWindow(App& app, View& window)
{
    auto run = [&app](void (*handler)(App&)) { return [&app, handler](Event&) { handler(app); }; };
    window.on(kWindow, EventKind::Created, run(onReplaceWindowCreated));
    window.on(kWindow, EventKind::CloseRequested, run(closeReplaceWindow));
    window.on(kSearchBox, EventKind::TextChanged, run(onReplaceTextChanged));
    window.on("按钮1", EventKind::Clicked, run(findNextInReplaceWindow));
    window.on("按钮2", EventKind::Clicked, run(replaceSelection));
    window.on("按钮3", EventKind::Clicked, run(replaceAll));
    window.on("按钮4", EventKind::Clicked, run(closeReplaceWindow));
    window.on(kWindow, EventKind::KeyPressed,
              [&app](Event& event) { onSearchWindowKey(app, event, closeReplaceWindow); });
}

} // namespace

Form replaceWindowForm()
{
    FormBuilder form;
    form.window(kWindow, "替换"_gb, 387, 176);
    form.add(ControlKind::Label, "标签1", "", 12, 7, 79, 24).text = "查找内容(&N):"_gb;
    form.add(ControlKind::EditBox, kSearchBox, "", 95, 8, 169, 20);
    form.add(ControlKind::Label, "标签2", "", 12, 32, 80, 24).text = "替换为(&P):"_gb;
    form.add(ControlKind::EditBox, kReplacementBox, "", 95, 35, 169, 20);
    pushButton(form, "按钮1", 10, "查找下一个(&F)"_gb).enabled = false;
    pushButton(form, "按钮2", 40, "替换(&R)"_gb).enabled = false;
    pushButton(form, "按钮3", 70, "全部替换(&A)"_gb).enabled = false;
    pushButton(form, "按钮4", 100, "取消"_gb);
    form.add(ControlKind::CheckBox, "选择框1", "", 12, 90, 112, 24).text = "区分大小写(&C)"_gb;
    return form.build();
}

void openReplaceWindow(App& app)
{
    openToolWindow(app, app.replaceWindow, {replaceWindowForm, wireReplaceWindow});
    app.replaceWindow->setFocus(kSearchBox);
    app.replaceWindow->selectAll(kSearchBox);
}

void onReplaceWindowCreated(App& app)
{
    View& window = *app.replaceWindow;
    window.setText(kSearchBox, app.state.lastSearchText);
    window.selectAll(kSearchBox);
}

void onReplaceTextChanged(App& app)
{
    View& window = *app.replaceWindow;
    const bool usable = !window.text(kSearchBox).empty();
    for (const char* button : {"按钮1", "按钮2", "按钮3"}) window.setEnabled(button, usable);
}

void findNextInReplaceWindow(App& app)
{
    View& window = *app.replaceWindow;
    MainView& view = app.view;
    app.state.replaceMatchCase = window.checked("选择框1");
    app.state.lastSearchText = window.text(kSearchBox);
    const GbText& term = app.state.lastSearchText;
    view.setFocus(kEditorName);
    const int start = view.selStart(kEditorName) + view.selLength(kEditorName);
    showSearchResult(app, searchForward(view.text(kEditorName), term, start, app.state.replaceMatchCase), term,
                     SearchEnd::End);
}

void replaceSelection(App& app)
{
    MainView& view = app.view;
    if (view.selLength(kEditorName) == 0) {
        findNextInReplaceWindow(app);
        return;
    }
    // Whatever is selected goes, matching or not; the next click searches again.
    view.replaceSelectedText(kEditorName, app.replaceWindow->text(kReplacementBox));
}

void replaceAll(App& app)
{
    const View& window = *app.replaceWindow;
    MainView& view = app.view;
    const GbText& term = window.text(kSearchBox);
    const GbText& text = view.text(kEditorName);
    if (term.empty() || text.empty()) return;
    // The case rule is the box as the writer sees it. One edit of the editor, from the first
    // occurrence to the end of the last, so a single undo brings the text back whole.
    TextEdit edit = replaceAllAsEdit(text, term, window.text(kReplacementBox), window.checked("选择框1"));
    // The status bar tells how many went, so a replacement that changed nothing is not
    // mistaken for one that worked.
    const GbText told = edit.found ? "全部替换：已替换 "_gb + textFromInt(static_cast<std::int64_t>(edit.occurrences)) +
                                         " 处 “"_gb + term + "”"_gb
                                   : "全部替换：没有找到 “"_gb + term + "”，没有替换"_gb;
    if (edit.found) {
        view.replaceRange(kEditorName, static_cast<int>(edit.start), static_cast<int>(edit.length),
                          std::move(edit.inserted));
    }
    view.setStatusPart("状态条1", 2, told);
}

void closeReplaceWindow(App& app)
{
    // The binding lets go of the model at once and of its widgets later, so the model may go
    // even while one of its own handlers is running (nothing of it is touched afterwards).
    app.ui.hideWindow(*app.replaceWindow, true);
    app.replaceWindow.reset();
}

} // namespace penlark
