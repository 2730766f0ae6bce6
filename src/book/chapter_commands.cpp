/*
 * Chapter-level commands reached from keys and from the chapter list: saving in place, leaving,
 * opening, renaming, starting the next chapter and choosing a book folder. A save encodes the
 * text, checks the file on disk for outside changes, and writes. It then reports in the status
 * bar, and in focus mode, and calls showBook on the saved file's folder so the list rescans.
 * Opening a row and starting the next chapter both call leaveChapter first, which saves unsaved
 * text and ends the session, and they stop if it fails. wireBook hooks onBookKey to key events and
 * noteBookEdit to text changes and session end.
 */
#include "book/chapter_commands.h"

#include "app/app.h"
#include "book/book.h"
#include "book/chapter_list.h"
#include "book/chapter_title.h"
#include "conflict/disk_conflict.h"
#include "focus/focus_mode.h"
#include "view/settings_panel.h"
#include "writing/diary_mode.h"
#include "writing/document_encoding.h"
#include "writing/document_opening.h"
#include "writing/writing_session.h"

#include <cstdio>

namespace penlark {

namespace {

const GbText& programTitle() { return "Penlark"_gb; }
// Diary mode is detected by that control being disabled.
bool inDiaryMode(const App& app) { return !app.view.enabled("颜色"); }

// Whether the editor holds anything its document (or, for a new text, its title line) does
// not: only then is there something to save before another chapter opens.
bool hasUnsavedText(App& app)
{
    const GbText& text = app.view.text("编辑框1");
    // A new text counts as unsaved unless it is empty or only its title line plus CRLF. With title
    // "X", the text "X\r\n" has nothing to save.
    if (app.state.documentPath.empty()) return text != app.view.text("章节名称") + "\r\n"_gb && !text.empty();
    // The comparison is with the file's text as read now, so an edit typed and then undone counts
    // as saved.
    return documentFileText(app, app.state.documentPath) != text;
}

// Where a new text is first saved: the book's folder, named after the title.
std::optional<std::filesystem::path> askChapterPath(App& app)
{
    const Control& dialog = app.view.control("通用对话框2");
    const std::filesystem::path book = currentBookFolder(app);
    FileDialogRequest request;
    // With no book yet, the dialog opens in the documents folder.
    request.initialDirectory = book.empty() ? app.folders.documents : book;
    request.proposedName = std::filesystem::path(plainFileName(app.view.text("章节名称").toUtf8()) + ".txt");
    request.filter = dialog.filter;
    request.defaultExtension = dialog.defaultExtension;
    // Returns nullopt when the writer cancels the dialog.
    return app.ui.saveFileDialog(request);
}

// Tells the writer the text is on disk, where they look while writing.
void sayChapterSaved(App& app, const std::filesystem::path& path)
{
    const LocalDateTime now = app.clock.now();
    char time[16];
    // Hour and minute are zero-padded, so 9:05 shows as "09:05".
    std::snprintf(time, sizeof time, "%02d:%02d", now.hour, now.minute);
    const GbText text = "已保存 "_gb + GbText::fromUtf8(path.filename().native()) + "（"_gb +
                        GbText::fromUtf8(time) + "），可以接着写"_gb;
    app.view.setStatusPart("状态条1", 2, text);
    if (app.focusDisplay != nullptr && app.focusDisplay->inFocusMode()) app.focusDisplay->quietNotice(text);
}

} // namespace

bool saveChapterInPlace(App& app)
{
    if (!sessionInProgress(app)) return false;
    // The failure flag is cleared at each attempt.
    app.state.saveFailed = false;
    const bool newText = app.state.documentPath.empty();
    std::optional<std::filesystem::path> target;
    std::optional<std::string> bytes;
    if (newText) {
        // A cancelled dialog leaves target empty, and the check at the write then returns false.
        target = askChapterPath(app);
        bytes = encodeNewDocument(app, app.view.text("编辑框1"));
    } else {
        target = app.state.documentPath;
        bytes = encodeDocumentForSave(app, app.view.text("编辑框1"));
        // Another program's version of the document is never written over unasked.
        if (bytes) {
            // Cancel writes nothing. KeptBoth reports the text as saved at check.keptAt and shows
            // that folder, without the write below.
            const DiskCheck check = checkDocumentOnDisk(app, *bytes);
            if (check.step == DiskCheck::Step::Cancel) return false;
            if (check.step == DiskCheck::Step::KeptBoth) {
                sayChapterSaved(app, check.keptAt);
                showBook(app, check.keptAt.parent_path());
                return true;
            }
        }
    }
    // Any missing piece or a failed write returns false, and the session's path and encoding stay
    // as they were.
    if (!target || !bytes || !writeDocument(app, *target, *bytes)) return false;
    if (newText) {
        // From now on this session saves over the file it made, in the encoding it was made in.
        app.state.documentPath = *target;
        // Later saves go to this file in the encoding recorded here.
        app.state.documentEncoding = newDocumentEncoding(app);
        app.state.documentLineFeeds = false;
    }
    sayChapterSaved(app, *target);
    // The folder is remembered first and rescanned, so a new file appears in the list with its
    // count.
    showBook(app, target->parent_path());
    return true;
}

bool leaveChapter(App& app)
{
    if (!sessionInProgress(app)) return true;
    if (hasUnsavedText(app) && !saveChapterInPlace(app)) return false;
    // The session ends only after any needed save succeeded.
    endSessionView(app, savedNotice(), {});
    // Leaving a chapter in diary mode also leaves diary mode and confirms the settings.
    if (inDiaryMode(app)) {
        leaveDiaryMode(app);
        confirmSettings(app);
    }
    return true;
}

void openChapterRow(App& app, std::size_t row)
{
    // The rows are rebuilt, so the index means the same row the list shows now.
    const std::vector<ChapterRow> rows = chapterRows(app);
    if (row >= rows.size()) return;
    const ChapterRow& chosen = rows[row];
    // The row already open, or the unsaved new row, only gets the editor's focus.
    if (chosen.open || chosen.path.empty()) {
        app.view.setFocus("编辑框1");
        return;
    }
    const std::filesystem::path path = chosen.path;
    // A refused or failed save leaves the current chapter open, and nothing else is opened.
    if (!leaveChapter(app)) return;
    // The open command's own way in: encoding, line breaks, recovery and the volume rules.
    openDroppedFile(app, path);
}

void renameChapterRow(App& app, std::size_t row)
{
    const std::vector<ChapterRow> rows = chapterRows(app);
    // An out-of-range row gets the same message as an unsaved chapter.
    if (row >= rows.size() || rows[row].path.empty()) {
        app.ui.messageBox("这一章还没有保存成文件，没有文件名可改：请先保存（Ctrl+S）。"_gb, mb::Ok, programTitle());
        return;
    }
    const std::filesystem::path from = rows[row].path;
    const Control& dialog = app.view.control("通用对话框2");
    FileDialogRequest request;
    request.initialDirectory = from.parent_path();
    request.proposedName = from.filename();
    request.filter = dialog.filter;
    request.defaultExtension = dialog.defaultExtension;
    request.title = "章节改名"_gb;
    const std::optional<std::filesystem::path> to = app.ui.saveFileDialog(request);
    // A cancelled dialog or an unchanged name does nothing.
    if (!to || *to == from) return;
    // renameWithoutReplacing returns failure text when the rename did not happen. That text is
    // shown, and nothing else changes.
    if (const std::optional<std::string> failure = renameWithoutReplacing(from, *to)) {
        app.ui.messageBox("没有改名：\r\n"_gb + GbText::fromUtf8(from.filename().native()) + " → "_gb +
                              GbText::fromUtf8(to->filename().native()) + "\r\n"_gb + GbText::fromUtf8(*failure),
                          mb::Ok | mb::IconError, programTitle());
        return;
    }
    if (app.state.documentPath == from) {
        // The same file under a new name: what was read of it still holds; the watcher follows.
        app.state.documentPath = *to;
        // The on-disk facts recorded for the open document are stored again under its new path.
        if (app.state.documentOnDisk) rememberDocumentOnDisk(app, *app.state.documentOnDisk);
    }
    // Listeners learn of the move from the old path to the new one.
    app.events.moved.notify(from, *to);
    app.view.setStatusPart("状态条1", 2, "已改名为 "_gb + GbText::fromUtf8(to->filename().native()));
    showBook(app, to->parent_path());
}

void startNextChapter(App& app)
{
    // The folder is taken before leaving, while the session's document still decides it.
    const std::filesystem::path folder = currentBookFolder(app);
    GbText base;
    // The base title is the session's title or, with no session, the last chapter's title in book
    // order.
    if (sessionInProgress(app)) {
        base = app.view.text("章节名称");
    } else if (app.book != nullptr && !app.book->chapters.empty()) {
        base = GbText::fromUtf16(app.book->chapters.back().title);
    }
    if (base.empty()) {
        app.ui.messageBox("还不知道下一章接在哪一章后面：请先打开书里的一章，或在章节列表中点“选书”。"_gb,
                          mb::Ok, programTitle());
        return;
    }
    // The book's existing titles go to nextChapterTitle together with the base.
    std::vector<std::u16string> titles;
    if (app.book != nullptr) {
        for (const ChapterFile& chapter : app.book->chapters) titles.push_back(chapter.title);
    }
    if (!leaveChapter(app)) return;
    // The new text has no document yet: the book stays the one it follows.
    if (!folder.empty()) showBook(app, folder);
    app.view.setText("章节名称", GbText::fromUtf16(nextChapterTitle(base.toUtf16(), titles)));
    startAction(app);
}

void chooseBookFolder(App& app)
{
    const std::optional<std::filesystem::path> folder = app.ui.browseForFolder("选择一本书的文件夹（放章节文件的地方）"_gb);
    if (!folder) return;
    showBook(app, *folder);
    if (app.book != nullptr && !app.book->panelShown) toggleChapterList(app);
}

void onBookKey(App& app, Event& event)
{
    constexpr int kF8 = 119;
    constexpr int kN = 78;
    constexpr int kS = 83;
    // The modifiers must match exactly, so Ctrl+Shift+S is not a save.
    if (event.key == kF8 && event.modifiers == 0) {
        toggleChapterList(app);
    } else if (event.key == kS && event.modifiers == keys::Ctrl) {
        saveChapterInPlace(app);
    } else if (event.key == kN && event.modifiers == (keys::Ctrl | keys::Shift)) {
        startNextChapter(app);
    } else {
        return;
    }
    // Only a matched key is marked handled. Others pass on.
    event.handled = true;
}

void wireBook(App& app)
{
    // Both editor and window keys are hooked, so the keys work wherever the focus is.
    app.events.editorKey.add([&app](Event& event) { onBookKey(app, event); });
    app.events.windowKey.add([&app](Event& event) { onBookKey(app, event); });
    // The open chapter's count and mark follow the session.
    app.events.textChanged.add([&app] { noteBookEdit(app); });
    app.events.sessionEnded.add([&app] { noteBookEdit(app); });
}

} // namespace penlark
