/*
 * Runs a writing session from start to end. The start button begins a session, and while one runs
 * the same button saves it; a disabled title box is what marks a session. beginSession locks the
 * title and opens the editor. saveSession chooses a target and its bytes, checks an opened
 * document against the disk, writes, and then calls endSessionView, which restores the idle view
 * and forgets the document. writeDocument does the writing for both save routes, notifying
 * listeners before and after. It also refreshes the remembered disk snapshot when it writes over
 * the opened document.
 */
#include "writing/writing_session.h"

#include "app/app.h"
#include "conflict/disk_conflict.h"
#include "view/settings_panel.h"
#include "writing/diary_mode.h"
#include "writing/document_opening.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace penlark {

namespace {

const GbText& programTitle() { return "Penlark"_gb; }

bool inDiaryMode(const App& app) { return !app.view.enabled("颜色"); }

// Whether two paths name one file: the same path, or two names of one file on disk.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Empty paths never match, so with no opened document no disk check runs. The non-throwing
    // equivalent returns false when either path does not exist, such as a new save target.
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// The form's save dialog, opened in the documents folder on the title.
std::optional<std::filesystem::path> askSavePath(App& app)
{
    const Control& dialog = app.view.control("通用对话框2");
    FileDialogRequest request;
    request.initialDirectory = app.folders.documents;
    // The proposed name is the title converted to UTF-8 and passed through plainFileName.
    request.proposedName = std::filesystem::path(plainFileName(app.view.text("章节名称").toUtf8()));
    request.filter = dialog.filter;
    request.defaultExtension = dialog.defaultExtension;
    return app.ui.saveFileDialog(request);
}

} // namespace

bool writeDocument(App& app, const std::filesystem::path& path, std::string_view bytes)
{
    app.events.saving.notify(path);
    // An error text comes back on failure, and nothing on success.
    const std::optional<std::string> failure = app.files.writeFileAtomically(path, bytes);
    if (!failure) {
        // The snapshot is refreshed only after writing over the opened document. Without this, the
        // next save would take this very write for another program's change.
        if (sameFile(path, app.state.documentPath)) rememberDocumentOnDisk(app, snapshotOf(app.files.inspect(path), bytes));
        app.events.saved.notify(path, bytes);
        return true;
    }
    // The session stays open with its text, and saveFailed tells other code that this save did not
    // happen.
    app.state.saveFailed = true;
    app.ui.messageBox("保存失败，文件没有写入：\r\n"_gb + GbText::fromUtf8(path.string()) + "\r\n"_gb +
                          GbText::fromUtf8(*failure) + "\r\n文本仍在编辑框中，请换一个位置或文件名再保存。"_gb,
                      mb::Ok | mb::IconError, programTitle());
    return false;
}

const GbText& savedNotice() { return "文本已经保存，感谢您的使用"_gb; }
const GbText& clearedNotice() { return "文本已经清空，感谢您的使用"_gb; }

void startAction(App& app)
{
    MainView& view = app.view;
    if (view.text("章节名称").empty()) {
        app.ui.messageBox(
            "您还没有输入标题呢。写小说就在标题中输入章节数和章节题目。记笔记填写课程信息即可\r\n标题会作为文件名。"_gb,
            mb::Ok, programTitle());
        return;
    }
    if (sessionInProgress(app)) {
        // While a session runs, the button saves; the title prompt is reset before the save is
        // attempted.
        view.setText("章节名称提示", "标题/题目："_gb);
        saveSession(app);
        return;
    }
    beginSession(app);
}

bool sessionInProgress(const App& app) { return !app.view.enabled("章节名称"); }

void beginSession(App& app)
{
    MainView& view = app.view;
    view.setEnabled("章节名称", false);
    view.setCaption("开始书写按钮", "立刻保存"_gb);
    view.setEnabled("编辑框1", true);
    view.setAlignment("编辑框1", 0);
    // loadDocument sets openingDocument and fills the editor itself once startAction returns.
    // Otherwise, a title "第三章" becomes the editor text "第三章\r\n" with the caret at its end.
    if (!app.state.openingDocument) {
        // Replaces the welcome text or the last closing notice; the caret goes to line two.
        GbText firstLine = view.text("章节名称") + "\r\n"_gb;
        const int caret = static_cast<int>(firstLine.size());
        view.setText("编辑框1", std::move(firstLine));
        view.setSelStart("编辑框1", caret);
    }
    view.setEnabled("写日记", false);
    view.setFocus("编辑框1");
    view.setEnabled("打开按钮", false);
    app.events.sessionStarted.notify();
}

void saveSession(App& app)
{
    // The flag is reset on every save, so it reflects only this attempt.
    app.state.saveFailed = false;
    if (!app.state.documentPath.empty()) {
        const int choice = app.ui.messageBox(
            "覆盖原文件保存么？\r\n是：覆盖原文件 否：选择其他位置 取消：放弃保存\r\n如果想清空正在编辑的文件可以点击F12"_gb,
            mb::YesNoCancel, programTitle());
        std::optional<std::filesystem::path> target;
        std::optional<std::string> bytes;
        // Yes encodes for overwriting, which may ask first and give no bytes. No asks for a path
        // and encodes a copy. Cancel leaves both empty, so the function returns and the session
        // goes on.
        if (choice == answer::Yes) {
            target = app.state.documentPath;
            bytes = encodeDocumentForSave(app, app.view.text("编辑框1"));
        } else if (choice == answer::No) {
            target = askSavePath(app);
            bytes = encodeDocumentCopy(app, app.view.text("编辑框1"));
        }
        if (!target || !bytes) return;
        // Another program's version of the document is never written over unasked.
        DiskCheck check;
        // Only a target naming the opened document is checked against the disk, even one picked
        // through the dialog.
        if (sameFile(*target, app.state.documentPath)) check = checkDocumentOnDisk(app, *bytes);
        if (check.step == DiskCheck::Step::Cancel) return;
        GbText message = "文件已经保存"_gb;
        // Here nothing is written by this function; the check has already kept the text at
        // check.keptAt.
        if (check.step == DiskCheck::Step::KeptBoth) {
            message = "两份都保留了。您的文字保存为：\r\n"_gb + GbText::fromUtf8(check.keptAt.string()) +
                      "\r\n原文件是其他程序改动后的版本，没有动它。"_gb;
        } else {
            // A failed write returns with the session still open; writeDocument has already told
            // the writer.
            if (!writeDocument(app, *target, *bytes)) return;
            if (!check.keptAt.empty())
                message += "\r\n磁盘上原来的版本另存为：\r\n"_gb + GbText::fromUtf8(check.keptAt.string());
        }
        endSessionView(app, savedNotice(), message);
        // After an overwrite or a copy, settings are confirmed every time. A new text's first save
        // confirms them only in diary mode.
        if (inDiaryMode(app)) leaveDiaryMode(app);
        confirmSettings(app);
        return;
    }

    // With no opened document, the new text is written in the chosen new-text encoding. A
    // cancelled dialog or a failed write leaves the session open.
    const std::optional<std::filesystem::path> target = askSavePath(app);
    if (!target || !writeDocument(app, *target, encodeNewDocument(app, app.view.text("编辑框1")))) return;
    endSessionView(app, savedNotice(), "保存成功！"_gb);
    if (inDiaryMode(app)) {
        leaveDiaryMode(app);
        confirmSettings(app);
    }
}

void endSessionView(App& app, const GbText& closingNotice, const GbText& message)
{
    MainView& view = app.view;
    // The title box is enabled first: the notice's text-changed run then sees an idle view.
    view.setEnabled("章节名称", true);
    view.setText("编辑框1", closingNotice);
    view.setEnabled("编辑框1", false);
    view.setEnabled("写日记", true);
    view.setEnabled("打开按钮", true);
    view.setText("章节名称", {});
    // The document path and its disk snapshot are dropped, so the next session cannot save over
    // this file.
    app.state.documentPath.clear();
    forgetDocumentOnDisk(app);
    app.state.sessionBackup.clear();
    app.events.sessionEnded.notify();
    // The message is shown only after sessionStarted's counterpart, sessionEnded, has been sent.
    // The flag and the button caption are reset once the box closes.
    if (!message.empty()) app.ui.messageBox(message, mb::Ok, programTitle());
    app.state.openedDocument = false;
    view.setCaption("开始书写按钮", "开始书写"_gb);
}

void wireWritingSession(App& app)
{
    app.view.on("开始书写按钮", EventKind::Clicked, [&app](Event&) { startAction(app); });
}

} // namespace penlark
