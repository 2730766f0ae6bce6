/*
 * Notices when the open document changes on disk behind the editor and settles the conflict at
 * save time. rememberDocumentOnDisk records a snapshot of what was last read or written and points
 * the watcher at onDocumentChangedOnDisk, which warns once for each new disk version.
 * checkDocumentOnDisk runs with the bytes about to be saved and offers two choices. Keep both
 * writes the text to a dated copy that becomes the document, and overwrite first copies the disk
 * version aside. documentOnDisk is the version the text rests on, and documentChangeTold is the
 * newest version already shown, so neither warning repeats.
 */
#include "conflict/disk_conflict.h"

#include "app/app.h"
#include "app/file_watcher.h"
#include "app/spare_name.h"
#include "writing/writing_session.h"

#include <cstdio>
#include <functional>
#include <string>

namespace penlark {

namespace {

const GbText& programTitle() { return "Penlark"_gb; }

GbText shown(const std::filesystem::path& path) { return GbText::fromUtf8(path.string()); }

// "<name> 冲突副本 20150901-080503.txt" beside the document, " (2)" and so on when taken.
std::filesystem::path datedNameBeside(App& app, const std::filesystem::path& document, const char* what)
{
    // The word sits between spaces and the clock's current time goes into the name.
    // spareNameBeside picks a free name beside the document.
    return spareNameBeside(document, std::string(" ") + what + " ", app.clock.now());
}

// The text goes beside the document; the document stays as the other program left it.
DiskCheck keepBoth(App& app, std::string_view bytes)
{
    // On success documentPath moves to the copy and its snapshot is remembered, so later saves go
    // to the copy and the changed original is left alone.
    const std::filesystem::path copy = datedNameBeside(app, app.state.documentPath, "冲突副本");
    if (const std::optional<std::string> failure = app.files.writeFileAtomically(copy, bytes)) {
        app.ui.messageBox("冲突副本没能写入：\r\n"_gb + shown(copy) + "\r\n"_gb + GbText::fromUtf8(*failure) +
                              "\r\n文本仍在编辑框中，原文件没有改动。请再点保存，或选择“否”另存到别的位置。"_gb,
                          mb::Ok | mb::IconError, programTitle());
        // Cancel leaves documentPath and both snapshots as they were, so the next save asks again.
        return {DiskCheck::Step::Cancel, {}};
    }
    app.state.documentPath = copy;
    rememberDocumentOnDisk(app, snapshotOf(app.files.inspect(copy), bytes));
    return {DiskCheck::Step::KeptBoth, copy};
}

// The version on disk is copied aside before the text is written over it.
DiskCheck overwrite(App& app)
{
    const std::filesystem::path& document = app.state.documentPath;
    const std::optional<std::string> other = app.files.readFile(document);
    const std::filesystem::path aside = datedNameBeside(app, document, "原有版本");
    // An unreadable disk version counts as a failure, so nothing is overwritten when nothing could
    // be set aside.
    std::optional<std::string> failure = other ? std::nullopt : std::optional<std::string>("无法读取原文件");
    if (other) failure = app.files.writeFileAtomically(aside, *other);
    if (failure) {
        app.ui.messageBox("磁盘上的版本没能另存，为了不丢失它，没有覆盖原文件：\r\n"_gb + shown(document) + "\r\n"_gb +
                              GbText::fromUtf8(*failure) + "\r\n文本仍在编辑框中。请再点保存，选择“两份都保留”。"_gb,
                          mb::Ok | mb::IconError, programTitle());
        return {DiskCheck::Step::Cancel, {}};
    }
    // Step Write carries the path of the copy that was set aside.
    return {DiskCheck::Step::Write, aside};
}

} // namespace

FileSnapshot snapshotOf(const FileFacts& facts, std::optional<std::string_view> bytes)
{
    FileSnapshot snapshot;
    snapshot.present = facts.kind != FileKind::Missing;
    snapshot.device = facts.device;
    snapshot.inode = facts.inode;
    snapshot.modifiedNs = facts.modifiedNs;
    // Size comes from the bytes when they are given, otherwise from the file's facts. With no
    // bytes the hash stays 0.
    snapshot.size = bytes ? bytes->size() : facts.size;
    snapshot.hash = bytes ? std::hash<std::string_view>{}(*bytes) : 0;
    return snapshot;
}

FileSnapshot snapshotNow(App& app, const std::filesystem::path& path)
{
    const FileFacts facts = app.files.inspect(path);
    // A missing file gives a default snapshot, whose present is false.
    if (facts.kind == FileKind::Missing) return {};
    const std::optional<std::string> bytes = app.files.readFile(path);
    return snapshotOf(facts, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt);
}

void rememberDocumentOnDisk(App& app, const FileSnapshot& snapshot)
{
    app.state.documentOnDisk = snapshot;
    app.state.documentChangeTold = snapshot;
    // The watch is set again with the current path each time, which follows documentPath after
    // keepBoth moves it.
    if (app.documentWatcher != nullptr)
        app.documentWatcher->watch(app.state.documentPath, [&app] { onDocumentChangedOnDisk(app); });
}

void forgetDocumentOnDisk(App& app)
{
    app.state.documentOnDisk.reset();
    app.state.documentChangeTold = {};
    if (app.documentWatcher != nullptr) app.documentWatcher->watch({}, nullptr);
}

void onDocumentChangedOnDisk(App& app)
{
    AppState& state = app.state;
    // Ignores changes unless a document is open, a snapshot of it exists and a writing session is
    // in progress.
    if (state.documentPath.empty() || !state.documentOnDisk || !sessionInProgress(app)) return;
    // The same file at the same time is the same text: nothing is read.
    const FileFacts facts = app.files.inspect(state.documentPath);
    const FileSnapshot seen = snapshotOf(facts, std::nullopt);
    // Comparing with both snapshots skips the read for our own writes and for a version already
    // reported.
    if (seen.sameFileAndTime(*state.documentOnDisk) || seen.sameFileAndTime(state.documentChangeTold)) return;

    const FileSnapshot now = snapshotNow(app, state.documentPath);
    if (now.sameText(*state.documentOnDisk)) {
        state.documentOnDisk = now;  // touched, or written back as it was
        state.documentChangeTold = now;
        return;
    }
    // Records the new version before deciding, so each distinct disk version brings at most one
    // message.
    const bool toldAlready = now.sameText(state.documentChangeTold);
    state.documentChangeTold = now;
    if (toldAlready) return;
    if (!now.present) {
        app.ui.messageBox("您正在编辑的文件已被删除或移走：\r\n"_gb + shown(state.documentPath) +
                              "\r\n编辑框里的文字没有变，保存时会重新写到这个位置。"_gb,
                          mb::Ok | mb::IconWarning, programTitle());
        return;
    }
    app.ui.messageBox("您正在编辑的文件刚被其他程序改动了（也可能是同步工具换上了另一台电脑上的版本）：\r\n"_gb +
                          shown(state.documentPath) +
                          "\r\n编辑框里的文字没有变。保存时 Penlark 会问您两份都保留还是覆盖；"
                          "覆盖时磁盘上的版本会先另存，不会丢失。"_gb,
                      mb::Ok | mb::IconWarning, programTitle());
}

DiskCheck checkDocumentOnDisk(App& app, std::string_view bytes)
{
    AppState& state = app.state;
    // Without a snapshot there is nothing to compare, and the default DiskCheck lets the save go
    // ahead.
    if (!state.documentOnDisk) return {};
    const FileSnapshot now = snapshotNow(app, state.documentPath);
    // Unchanged, or gone (nothing there to lose): the save goes ahead as the writer asked.
    if (now.sameText(*state.documentOnDisk) || !now.present) return {};
    state.documentChangeTold = now;  // the question below tells it; the watcher need not

    const std::filesystem::path& document = state.documentPath;
    const int choice = app.ui.messageBox(
        "这个文件在您打开或上次保存之后，被其他程序改动过（也可能是同步工具换上了另一台电脑上的版本）：\r\n"_gb +
            shown(document) +
            "\r\n是：两份都保留。您的文字另存为“"_gb + shown(datedNameBeside(app, document, "冲突副本").filename()) +
            "”，原文件不动\r\n否：用您的文字覆盖原文件。磁盘上的版本先另存为“"_gb +
            shown(datedNameBeside(app, document, "原有版本").filename()) + "”\r\n取消：暂不保存，继续编辑"_gb,
        mb::YesNoCancel | mb::IconWarning, programTitle());
    // Yes keeps both and No overwrites. Anything else, including closing the box, cancels the
    // save.
    if (choice == answer::Yes) return keepBoth(app, bytes);
    if (choice == answer::No) return overwrite(app);
    return {DiskCheck::Step::Cancel, {}};
}

} // namespace penlark
