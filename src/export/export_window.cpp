/*
 * Runs the export dialog. exportWindowForm lays out the controls, wireExportWindow connects the
 * buttons and keys, and fillFromSettings restores the last export's choices from the
 * program-directory settings. The export button calls exportFromWindow, which reads the controls
 * into an ExportRequest, stores those choices straight away and gathers chapters with
 * chaptersToExport. It then asks for a target file, builds the bytes with exportBytes and writes
 * them atomically, reporting the outcome in the status label or a message box. app.exportWindow
 * holds the window between openings.
 */
#include "export/export_window.h"

#include "app/app.h"
#include "export/book_export.h"
#include "view/form_builder.h"
#include "view/tool_window.h"

#include <stdexcept>

namespace penlark {

namespace {

constexpr const char* kWindow = "ExportWindow";
constexpr const char* kChapterScope = "导出本章";
constexpr const char* kBookScope = "导出全书";
constexpr const char* kEpub = "格式EPUB";
constexpr const char* kDocx = "格式DOCX";
constexpr const char* kText = "格式文本";
constexpr const char* kTitleBox = "书名框";
constexpr const char* kAuthorBox = "作者框";
constexpr const char* kMarkBox = "带BOM";
constexpr const char* kCrlfBox = "CRLF换行";
constexpr const char* kStatus = "导出状态";

const GbText& section() { return "导出"_gb; }
const GbText& programTitle() { return "Penlark"_gb; }

GbText setting(App& app, const GbText& key) { return app.settings.readValue(SettingsLocation::ProgramDirectory, section(), key); }
void store(App& app, const GbText& key, const GbText& value)
{
    app.settings.writeValue(SettingsLocation::ProgramDirectory, section(), key, value);
}
GbText yesNo(bool value) { return value ? "真"_gb : "假"_gb; }

Control& labelled(FormBuilder& form, ControlKind kind, const char* name, const char* parent, int left, int top,
                  int width, int height, const GbText& text)
{
    Control& control = form.add(kind, name, parent, left, top, width, height);
    control.text = text;
    return control;
}

void wireExportWindow(App& app, View& window)
{
    // run wraps a plain handler as an event callback. It captures app by reference, so the App
    // must outlive the window.
    auto run = [&app](void (*handler)(App&)) { return [&app, handler](Event&) { handler(app); }; };
    window.on(kWindow, EventKind::CloseRequested, run(closeExportWindow));
    window.on("导出按钮", EventKind::Clicked, run(exportFromWindow));
    window.on("关闭按钮", EventKind::Clicked, run(closeExportWindow));
    window.on(kWindow, EventKind::KeyPressed, [&app](Event& event) {
        // Only a bare Escape closes the window; Shift+Escape and every other key are left
        // unhandled.
        if (event.key != keys::Escape || event.modifiers != 0) return;
        event.handled = true;
        closeExportWindow(app);
    });
}

// The window shows what setting.ini remembers of the last export.
void fillFromSettings(App& app, View& window)
{
    const GbText scope = setting(app, "范围"_gb);
    // A missing or unknown stored value falls back to chapter scope and EPUB. The check boxes are
    // ticked only when the stored value equals what yesNo writes for true.
    window.setChecked(scope == "全书"_gb ? kBookScope : kChapterScope, true);
    const GbText format = setting(app, "格式"_gb);
    window.setChecked(format == "DOCX"_gb ? kDocx : format == "文本"_gb ? kText : kEpub, true);
    window.setText(kTitleBox, setting(app, "书名"_gb));
    window.setText(kAuthorBox, setting(app, "作者"_gb));
    window.setChecked(kMarkBox, setting(app, "字节顺序标记"_gb) == "真"_gb);
    window.setChecked(kCrlfBox, setting(app, "CRLF换行"_gb) == "真"_gb);
    window.setText(kStatus, GbText());
}

ExportRequest requestFrom(App& app, View& window)
{
    ExportRequest request;
    request.wholeBook = window.checked(kBookScope);
    // Formats are checked in the order DOCX, text, then EPUB as the fallback, matching the order
    // fillFromSettings uses.
    request.format = window.checked(kDocx) ? ExportFormat::Docx : window.checked(kText) ? ExportFormat::Utf8Text : ExportFormat::Epub;
    request.title = window.text(kTitleBox);
    request.author = window.text(kAuthorBox);
    request.text.byteOrderMark = window.checked(kMarkBox);
    request.text.crlf = window.checked(kCrlfBox);

    // The choices are stored before any chapter is read or target chosen, so they are remembered
    // even if the export is then cancelled or fails.
    store(app, "范围"_gb, request.wholeBook ? "全书"_gb : "本章"_gb);
    store(app, "格式"_gb, request.format == ExportFormat::Docx ? "DOCX"_gb
                          : request.format == ExportFormat::Utf8Text ? "文本"_gb : "EPUB"_gb);
    store(app, "书名"_gb, request.title);
    store(app, "作者"_gb, request.author);
    store(app, "字节顺序标记"_gb, yesNo(request.text.byteOrderMark));
    store(app, "CRLF换行"_gb, yesNo(request.text.crlf));
    return request;
}

struct FormatFacts {
    const char* extension;
    GbText filter;
};

FormatFacts factsOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Docx: return {"docx", "Word 文档 (*.docx)|*.docx|"_gb};
    case ExportFormat::Utf8Text: return {"txt", "UTF-8 文本 (*.txt)|*.txt|"_gb};
    // Epub breaks out of the switch, so it and any value outside the enum get the EPUB facts
    // returned below.
    case ExportFormat::Epub: break;
    }
    return {"epub", "EPUB 电子书 (*.epub)|*.epub|"_gb};
}

// The name the save dialog proposes: the book's title for a book, the chapter's for one.
std::string proposedName(const ExportRequest& request, const std::vector<ExportChapter>& chapters)
{
    // A whole-book export with an empty title falls back to the first chapter's name. front()
    // relies on exportFromWindow having already returned when chapters is empty.
    if (request.wholeBook && !request.title.empty()) return plainFileName(request.title.toUtf8());
    return plainFileName(chapters.front().name);
}

} // namespace

Form exportWindowForm()
{
    FormBuilder form;
    form.window(kWindow, "导出"_gb, 430, 270);
    labelled(form, ControlKind::GroupBox, "范围框", "", 8, 6, 200, 76, "范围"_gb);
    labelled(form, ControlKind::RadioButton, kChapterScope, "范围框", 10, 20, 180, 22, "本章（编辑框里的文字）"_gb);
    labelled(form, ControlKind::RadioButton, kBookScope, "范围框", 10, 46, 180, 22, "全书（本章所在文件夹）"_gb);
    labelled(form, ControlKind::GroupBox, "格式框", "", 218, 6, 204, 102, "格式"_gb);
    labelled(form, ControlKind::RadioButton, kEpub, "格式框", 10, 20, 184, 22, "EPUB 电子书"_gb);
    labelled(form, ControlKind::RadioButton, kDocx, "格式框", 10, 46, 184, 22, "Word 文档 (DOCX)"_gb);
    labelled(form, ControlKind::RadioButton, kText, "格式框", 10, 72, 184, 22, "UTF-8 纯文本"_gb);
    labelled(form, ControlKind::Label, "书名标签", "", 10, 95, 40, 18, "书名"_gb);
    form.add(ControlKind::EditBox, kTitleBox, "", 52, 92, 156, 22);
    labelled(form, ControlKind::Label, "作者标签", "", 10, 125, 40, 18, "作者"_gb);
    form.add(ControlKind::EditBox, kAuthorBox, "", 52, 122, 156, 22);
    labelled(form, ControlKind::CheckBox, kMarkBox, "", 226, 114, 196, 22, "文本带字节顺序标记"_gb);
    labelled(form, ControlKind::CheckBox, kCrlfBox, "", 226, 138, 196, 22, "文本用 CR LF 换行"_gb);
    labelled(form, ControlKind::Label, kStatus, "", 10, 166, 412, 56, GbText());
    form.add(ControlKind::PushButton, "导出按钮", "", 258, 232, 78, 28).caption = "导出…"_gb;
    form.add(ControlKind::PushButton, "关闭按钮", "", 344, 232, 78, 28).caption = "关闭"_gb;
    return form.build();
}

void openExportWindow(App& app)
{
    // A window already open keeps what the writer has typed into it.
    if (openToolWindow(app, app.exportWindow, {exportWindowForm, wireExportWindow})) fillFromSettings(app, *app.exportWindow);
}

void closeExportWindow(App& app)
{
    // The window is only hidden, and app.exportWindow stays set.
    if (app.exportWindow) app.ui.hideWindow(*app.exportWindow, false);
}

void wireExport(App& app)
{
    app.events.editorKey.add([&app](Event& event) {
        // The modifiers must be exactly Ctrl and Shift, so Ctrl+Alt+Shift+E does not open the
        // window.
        if (event.key != keys::E || event.modifiers != (keys::Ctrl | keys::Shift)) return;
        event.handled = true;
        openExportWindow(app);
    });
}

void exportFromWindow(App& app)
{
    View& window = *app.exportWindow;
    const ExportRequest request = requestFrom(app, window);
    std::vector<std::string> unreadable;
    const std::vector<ExportChapter> chapters = chaptersToExport(app, request, unreadable);
    // The list is empty when no session is in progress and no chapter file could be gathered, for
    // example when chapter scope is chosen with nothing being written. The message shown depends
    // on the scope that was asked for.
    if (chapters.empty()) {
        window.setText(kStatus, request.wholeBook ? "没有可导出的章节：请先打开书中的一章，或开始书写。"_gb
                                                  : "编辑框里没有正在写的文字：请先开始书写或打开一章。"_gb);
        return;
    }

    const FormatFacts facts = factsOf(request.format);
    FileDialogRequest dialog;
    // The dialog starts in the open document's folder, or in the documents folder when no document
    // is open. It proposes the title or chapter name plus the format's extension.
    dialog.initialDirectory = app.state.documentPath.empty() ? app.folders.documents : app.state.documentPath.parent_path();
    dialog.proposedName = std::filesystem::path(proposedName(request, chapters) + "." + facts.extension);
    dialog.filter = facts.filter;
    dialog.defaultExtension = GbText::fromUtf8(facts.extension);
    dialog.title = "导出到"_gb;
    const std::optional<std::filesystem::path> target = app.ui.saveFileDialog(dialog);
    // Cancelling the dialog ends the export here with nothing built; the settings have already
    // been stored.
    if (!target) return;

    std::string bytes;
    try {
        bytes = exportBytes(app, request, chapters);
    } catch (const std::exception& error) {
        // exportBytes may have stopped partway, so progress is set to 1 of 1 before the error
        // message is shown.
        app.ui.showProgress(GbText(), 1, 1);
        app.ui.messageBox("导出没有成功："_gb + GbText::fromUtf8(error.what()) + "。\r\n原稿没有任何改动，可以再试一次。"_gb,
                          mb::Ok | mb::IconError, programTitle());
        return;
    }
    // writeFileAtomically returns a message only on failure; an empty optional means the file was
    // written.
    if (const std::optional<std::string> failure = app.files.writeFileAtomically(*target, bytes)) {
        app.ui.messageBox("导出的文件没有写成："_gb + GbText::fromUtf8(*failure) +
                              "。\r\n请换一个有空间、可写入的文件夹再导出。"_gb,
                          mb::Ok | mb::IconError, programTitle());
        return;
    }
    // The count covers every exported chapter, including the editor's text. Unreadable files
    // follow on a second line, each name preceded by a space.
    GbText done = "已导出 "_gb + textFromInt(static_cast<std::int64_t>(chapters.size())) + " 章到 "_gb +
                  GbText::fromUtf8(target->string());
    if (!unreadable.empty()) {
        done += "\r\n这些章节读不出来，没有导出："_gb;
        for (const std::string& name : unreadable) done += GbText::fromUtf8(" " + name);
    }
    window.setText(kStatus, done);
}

} // namespace penlark
