/*
 * Builds and drives the versions tool window. Opening it loads the current chapter's versions from
 * the store into VersionHistory::shownVersions and fills the list from them. Selecting a row
 * compares that version's text with the editor's text and paints the folded comparison through
 * VersionsDisplay. Restoring replaces only the differing range of the editor with the version's
 * text and leaves the result unsaved. Closing hides the window, drops its model and clears the
 * shown comparison.
 */
#include "versions/versions_window.h"

#include "app/app.h"
#include "versions/version_history.h"
#include "view/form_builder.h"
#include "view/tool_window.h"
#include "writing/writing_session.h"

#include <cstdio>
#include <string>

namespace penlark {

namespace {

// Control names: the form, the event wiring and every setText must use the same ones.
constexpr const char* kWindow = "VersionsWindow";
constexpr const char* kChapterLabel = "章节标签";
constexpr const char* kList = "版本列表";
constexpr const char* kSummary = "比较说明";
constexpr const char* kRestore = "恢复按钮";
constexpr const char* kEditor = "编辑框1";
// Unchanged characters kept around each change in the comparison.
constexpr std::size_t kContext = 80;

const GbText& programTitle() { return "Penlark"_gb; }

GbText timeText(LocalSeconds seconds)
{
    const LocalDateTime time = localDateTimeOf(seconds);
    // "%04d-%02d-%02d %02d:%02d" needs 16 bytes plus the terminator for four-digit years, well
    // inside 32.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute);
    return GbText::fromBytes(text);
}

GbText rowText(const VersionInfo& version)
{
    return timeText(version.writtenAt) + "    "_gb + textFromInt(version.characters) + " 字"_gb;
}

void wireVersionsWindow(App& app, View& window)
{
    // Adapts a plain handler into an event callback that ignores the event; `app` is held by
    // reference.
    auto run = [&app](void (*handler)(App&)) { return [&app, handler](Event&) { handler(app); }; };
    window.on(kWindow, EventKind::CloseRequested, run(closeVersionsWindow));
    window.on("关闭按钮", EventKind::Clicked, run(closeVersionsWindow));
    window.on(kRestore, EventKind::Clicked, run(restoreSelectedVersion));
    window.on(kList, EventKind::ItemSelected, run(showSelectedVersion));
    // Only a bare Escape closes the window, and it is marked handled so it goes no further.
    window.on(kWindow, EventKind::KeyPressed, [&app](Event& event) {
        if (event.key != keys::Escape || event.modifiers != 0) return;
        event.handled = true;
        closeVersionsWindow(app);
    });
}

void showComparison(App& app, std::vector<ComparisonPiece> pieces)
{
    VersionHistory& history = *app.versions;
    // The display paints from the vector VersionHistory owns, so what is painted stays alive after
    // this call; with no display only the model is kept.
    history.shownComparison = std::move(pieces);
    if (history.display != nullptr) history.display->showComparison(history.shownComparison);
}

const VersionInfo* selectedVersion(const App& app)
{
    // Returns a pointer into shownVersions, which stays valid until openVersionsWindow reassigns
    // that vector. A negative or too-large index means no row.
    const int index = app.versionsWindow->selectedIndex(kList);
    const std::vector<VersionInfo>& shown = app.versions->shownVersions;
    if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
    return &shown[static_cast<std::size_t>(index)];
}

} // namespace

Form versionsWindowForm()
{
    FormBuilder form;
    form.window(kWindow, "历史版本"_gb, 760, 520);
    form.add(ControlKind::Label, kChapterLabel, "", 8, 8, 744, 18);
    form.add(ControlKind::ListView, kList, "", 8, 30, 230, 446);
    form.add(ControlKind::Label, kSummary, "", 246, 30, 506, 18);
    form.add(ControlKind::Label, "比较区", "", 246, 50, 506, 426);
    Control& restore = form.add(ControlKind::PushButton, kRestore, "", 520, 484, 110, 28);
    restore.caption = "恢复此版本"_gb;
    // Enabled only once showSelectedVersion finds a selected row whose bytes can be read.
    restore.enabled = false;
    form.add(ControlKind::PushButton, "关闭按钮", "", 642, 484, 110, 28).caption = "关闭"_gb;
    return form.build();
}

void openVersionsWindow(App& app)
{
    if (app.versions == nullptr) return;
    if (!sessionInProgress(app)) {
        app.ui.messageBox("历史版本属于正在写的章节：请先打开一个保存过的章节，再按 Ctrl+Shift+H。"_gb, mb::Ok,
                          programTitle());
        return;
    }
    if (app.state.documentPath.empty()) {
        app.ui.messageBox("这篇文字还没有保存过，还没有历史版本。保存之后，每次再保存都会把被替换的旧版本记下来。"_gb,
                          mb::Ok, programTitle());
        return;
    }
    VersionHistory& history = *app.versions;
    // Recorded so restoreSelectedVersion can check the editor still holds this chapter.
    history.shownChapter = ChapterKey::of(app.state.documentPath);
    history.shownVersions = history.store.versions(history.shownChapter);

    openToolWindow(app, app.versionsWindow, {versionsWindowForm, wireVersionsWindow});
    View& window = *app.versionsWindow;
    const GbText name = GbText::fromUtf8(app.state.documentPath.filename().string());
    window.setText(kChapterLabel, name + " 的历史版本：每次保存时，被替换的旧版本记在这里（30 天内全部保留，更早的每天留一个）。"_gb);
    window.deleteAllRows(kList);
    // Rows are inserted in shownVersions order, and selectedVersion reads a list index as an index
    // into shownVersions.
    for (const VersionInfo& version : history.shownVersions) window.insertRow(kList, 1 << 30, rowText(version));
    if (history.shownVersions.empty()) {
        window.setSelectedIndex(kList, -1);
        window.setEnabled(kRestore, false);
        window.setText(kSummary, "还没有历史版本：这一章下次保存时，保存前的文本会记在这里。"_gb);
        showComparison(app, {});
        return;
    }
    // Row 0 is the newest, as the store lists versions newest first.
    window.setSelectedIndex(kList, 0);
    showSelectedVersion(app);
}

void showSelectedVersion(App& app)
{
    if (!app.versionsWindow || app.versions == nullptr) return;
    View& window = *app.versionsWindow;
    const VersionInfo* version = selectedVersion(app);
    window.setEnabled(kRestore, version != nullptr);
    if (version == nullptr) {
        showComparison(app, {});
        return;
    }
    const std::optional<std::string> bytes = app.versions->store.bytesOf(version->id);
    if (!bytes) {
        window.setEnabled(kRestore, false);
        window.setText(kSummary, "这个版本读不出来了（历史文件可能已损坏或被移走）。"_gb);
        showComparison(app, {});
        return;
    }
    // The version is the older side, so Removed is text only the version has and Added is text
    // only the editor has.
    std::vector<ComparisonPiece> pieces = compareTexts(versionText(*bytes), app.view.text(kEditor));
    const ChangeCounts counts = countChanges(pieces);
    // countChanges leaves line breaks out, so the piece count is checked too. A version "甲\r\n乙"
    // against "甲乙" counts 0 and 0 but gives three pieces, and the summary then reports 0 removed
    // and 0 added.
    if (counts.removed == 0 && counts.added == 0 && pieces.size() <= 1) {
        window.setText(kSummary, "这个版本与编辑框中的文本相同。"_gb);
    } else {
        window.setText(kSummary, "从这个版本到编辑框里的文本：删去 "_gb +
                                     textFromInt(static_cast<std::int64_t>(counts.removed)) + " 字（红色），新增 "_gb +
                                     textFromInt(static_cast<std::int64_t>(counts.added)) + " 字（绿色）"_gb);
    }
    showComparison(app, foldUnchanged(std::move(pieces), kContext));
}

void restoreSelectedVersion(App& app)
{
    if (!app.versionsWindow || app.versions == nullptr) return;
    const VersionInfo* version = selectedVersion(app);
    if (version == nullptr) return;
    // Since the window opened, the editor may have moved to another chapter or been closed.
    if (!sessionInProgress(app) || app.state.documentPath.empty() ||
        !(ChapterKey::of(app.state.documentPath) == app.versions->shownChapter)) {
        app.ui.messageBox("编辑框里已经不是这一章了。请打开这一章后再按 Ctrl+Shift+H 恢复。"_gb, mb::Ok, programTitle());
        return;
    }
    const std::optional<std::string> bytes = app.versions->store.bytesOf(version->id);
    if (!bytes) {
        app.ui.messageBox("这个版本读不出来了，编辑框里的文本没有改动。"_gb, mb::Ok | mb::IconWarning, programTitle());
        return;
    }
    // Only the differing range is replaced, and nothing at all when the texts are equal.
    TextReplacement edit = replacementBetween(app.view.text(kEditor), versionText(*bytes));
    if (edit.length > 0 || !edit.inserted.empty()) {
        app.view.replaceRange(kEditor, static_cast<int>(edit.start), static_cast<int>(edit.length),
                              std::move(edit.inserted));
    }
    app.view.setFocus(kEditor);
    // This runs first because it rewrites the summary, which the next line overwrites. `version`
    // still points into shownVersions, since showing does not reload it.
    showSelectedVersion(app);
    app.versionsWindow->setText(kSummary, "已恢复 "_gb + timeText(version->writtenAt) +
                                              " 的版本（还没有保存）。在编辑框中按 Ctrl+Z 可以撤销这次恢复。"_gb);
}

void closeVersionsWindow(App& app)
{
    if (!app.versionsWindow) return;
    // The binding lets go of the model at once and of its widgets later.
    app.ui.hideWindow(*app.versionsWindow, true);
    app.versionsWindow.reset();
    if (app.versions != nullptr) app.versions->shownComparison.clear();
}

// Finds the one byte range of `from` to replace so that it becomes `to`: its start, its length in
// bytes of `from`, and the text of `to` that goes in its place. Neither end splits a character or
// a CR LF pair.
TextReplacement replacementBetween(const GbText& from, const GbText& to)
{
    const std::string& a = from.bytes();
    const std::string& b = to.bytes();
    // The common beginning, whole characters only (the same bytes split the same way).
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size()) {
        const std::size_t length = charLengthAt(a, prefix);
        if (length != charLengthAt(b, prefix) || a.compare(prefix, length, b, prefix, length) != 0) break;
        prefix += length;
    }
    auto startsWithLineFeed = [](const std::string& bytes, std::size_t at) { return at < bytes.size() && bytes[at] == '\n'; };
    // A CR LF pair is never split: with a = "ab\r\n" and b = "ab\rz", the prefix of 3 steps back
    // to 2, so the \r goes into the replacement.
    if (prefix > 0 && a[prefix - 1] == '\r' && (startsWithLineFeed(a, prefix) || startsWithLineFeed(b, prefix))) --prefix;
    // The common end: character boundaries are found walking forward, so the end is cut at a
    // boundary that both texts have at the same distance from their ends.
    auto boundaries = [prefix](const std::string& bytes) {
        std::vector<std::size_t> starts;
        // Character lengths are only known walking forward from a known boundary, and the prefix
        // is one in both texts.
        for (std::size_t at = prefix; at < bytes.size(); at += charLengthAt(bytes, at)) starts.push_back(at);
        starts.push_back(bytes.size());
        return starts;
    };
    const std::vector<std::size_t> aStarts = boundaries(a), bStarts = boundaries(b);
    std::size_t ai = aStarts.size() - 1, bi = bStarts.size() - 1;
    while (ai > 0 && bi > 0) {
        const std::size_t aLength = aStarts[ai] - aStarts[ai - 1], bLength = bStarts[bi] - bStarts[bi - 1];
        if (aLength != bLength || a.compare(aStarts[ai - 1], aLength, b, bStarts[bi - 1], bLength) != 0) break;
        --ai;
        --bi;
    }
    std::size_t aEnd = aStarts[ai], bEnd = bStarts[bi];
    // Mirrors the prefix rule: when the kept end would start with the \n of a CR LF pair, that \n
    // moves into the replaced range. Once the end is past the prefix, b holds the same \n at bEnd,
    // so both step together.
    if (startsWithLineFeed(a, aEnd) && ((aEnd > prefix && a[aEnd - 1] == '\r') || (bEnd > prefix && b[bEnd - 1] == '\r'))) {
        ++aEnd;
        ++bEnd;
    }
    return {prefix, aEnd - prefix, to.substr(prefix, bEnd - prefix)};
}

} // namespace penlark
