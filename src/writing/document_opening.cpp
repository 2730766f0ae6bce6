#include "writing/document_opening.h"

#include "app/app.h"
#include "app/day_stamp.h"
#include "audio/wav_player.h"
#include "conflict/disk_conflict.h"
#include "writing/document_encoding.h"
#include "writing/writing_session.h"

namespace penlark {

namespace {

const GbText& programTitle() { return "Penlark"_gb; }

const GbText& busyEditorMessage() { return "正在编辑文本呢，一心不能二用哦，赶紧保存再试吧"_gb; }

// Only a document actually loaded counts: a refused one (a folder, a pipe, a file too large)
// earns nothing.
void markPlkUsed(App& app)
{
    app.settings.writeValue(SettingsLocation::ProgramDirectory, "软件设置"_gb, "plk使用"_gb, todayStamp(app.clock));
}

// A name from the file system is UTF-8 on this platform; a name that is not (copied from an
// old archive, say) is taken for the code page it most likely came from.
GbText displayName(const std::string& native)
{
    if (isValidUtf8(native)) return GbText::fromUtf8(native);
    return GbText::fromBytes(native);
}

} // namespace

std::string fileExtension(const std::filesystem::path& path)
{
    const std::string& native = path.native();
    const std::size_t dot = native.rfind('.');
    if (dot == std::string::npos) return native;
    return native.substr(dot + 1);
}

GbText titleFromPath(const std::filesystem::path& path)
{
    std::string name = path.filename().native();
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return displayName(name);
}

std::filesystem::path droppedPathText(const std::vector<std::filesystem::path>& paths)
{
    if (paths.size() == 1) return paths.front();
    std::string joined;
    for (const std::filesystem::path& path : paths) {
        joined += path.native();
        joined += "\r\n";
    }
    return std::filesystem::path(std::move(joined));
}

bool refuseUnopenable(App& app, const std::filesystem::path& path)
{
    const FileFacts facts = app.files.inspect(path);
    const GbText name = displayName(path.filename().native());
    if (facts.kind == FileKind::NotRegular) {
        app.ui.messageBox("无法打开：这不是一个普通文件（可能是文件夹、设备或管道）。\r\n"_gb + name,
                          mb::Ok | mb::IconWarning, programTitle());
        return true;
    }
    if (facts.kind == FileKind::Regular && facts.size > kLargestDocumentBytes) {
        app.ui.messageBox("文件太大，无法打开：这个文件有 "_gb + textFromInt(static_cast<std::int64_t>(facts.size >> 20)) +
                              " MB，Penlark 只能打开 "_gb + textFromInt(kLargestDocumentBytes >> 20) +
                              " MB 以内的文本。\r\n"_gb + name,
                          mb::Ok | mb::IconWarning, programTitle());
        return true;
    }
    return false;
}

bool loadDocument(App& app, const std::filesystem::path& path)
{
    // A pipe or a device is never opened (it could wait for ever), nor a file too large to
    // show; the writer is told and nothing changes.
    if (refuseUnopenable(app, path)) return false;
    // Read first, so the encoding is known before anything looks at the session. A file that
    // is there but cannot be read opens empty, and saving over it asks first.
    std::optional<std::string> bytes = app.files.readFile(path);
    DecodedDocument document = decodeDocument(bytes ? std::string_view(*bytes) : std::string_view());
    std::error_code error;
    if (!bytes && std::filesystem::exists(path, error)) document.encoding = DocumentEncoding::Unrecognised;
    // What was read, to notice later whether another program changed the file.
    const FileSnapshot onDisk =
        snapshotOf(app.files.inspect(path), bytes ? std::optional<std::string_view>(*bytes) : std::nullopt);
    bytes.reset();  // the editor's copy is all that is kept

    app.state.documentPath = path;
    app.state.documentEncoding = document.encoding;
    app.state.documentLineFeeds = document.lineFeeds;
    app.view.setText("章节名称", titleFromPath(path));
    app.state.openingDocument = true;
    startAction(app);
    app.state.openingDocument = false;
    // A refused start (a name such as ".notes.txt" gives no title) leaves no document
    // behind: the next new text must not be saved over this file.
    if (!sessionInProgress(app)) {
        app.state.documentPath.clear();
        app.state.documentEncoding = DocumentEncoding::CodePage936;
        app.state.documentLineFeeds = false;
        return false;
    }
    app.view.setText("编辑框1", std::move(document.text));
    app.view.setAlignment("编辑框1", 0);
    rememberDocumentOnDisk(app, onDisk);
    app.events.documentOpened.notify(path);
    return true;
}

void openWithDialog(App& app)
{
    const Control& dialog = app.view.control("通用对话框1");
    FileDialogRequest request;
    request.initialDirectory = app.folders.documents;
    request.filter = dialog.filter;
    app.state.openedDocument = true;
    const std::optional<std::filesystem::path> chosen = app.ui.openFileDialog(request);
    if (!chosen) return;

    const std::string extension = fileExtension(*chosen);
    if ((extension == "txt" || extension == "plk") && sessionInProgress(app)) {
        app.ui.messageBox(busyEditorMessage(), mb::Ok, programTitle());
        return;
    }
    if (extension == "txt") {
        loadDocument(app, *chosen);
    } else if (extension == "plk") {
        if (loadDocument(app, *chosen)) markPlkUsed(app);
    } else if (extension == "wav") {
        playWavFile(app, *chosen);
    }
}

void openDroppedFile(App& app, const std::filesystem::path& pathText)
{
    app.state.openedDocument = true;
    const std::string extension = fileExtension(pathText);
    if (extension == "txt" || extension == "plk") {
        if (sessionInProgress(app)) {
            app.ui.messageBox(busyEditorMessage(), mb::Ok, programTitle());
            return;
        }
        if (loadDocument(app, pathText) && extension == "plk") markPlkUsed(app);
    } else if (extension == "wav") {
        playWavFile(app, pathText);
    } else {
        app.ui.messageBox("目前仅支持txt/plk文本和wav音频文件拖拽。"_gb, mb::Ok, programTitle());
    }
}

GbText documentFileText(App& app, const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = app.files.readFile(path);
    return decodeDocument(bytes ? std::string_view(*bytes) : std::string_view()).text;
}

std::optional<std::string> encodeDocumentForSave(App& app, const GbText& text)
{
    if (app.state.documentEncoding == DocumentEncoding::Unrecognised) {
        const int choice = app.ui.messageBox(
            "这个文件打开时没能完整显示：其中有零字节，或有不是文本的字节，编辑框里只是能显示的部分。\r\n"
            "用编辑框里的文字替换原文件吗？原文件里没有显示出来的内容将会丢失。\r\n"
            "是：替换原文件  否：不保存（可以再点保存，选择“否”另存为新文件）"_gb,
            mb::YesNo | mb::IconWarning, programTitle());
        if (choice != answer::Yes) return std::nullopt;
    }
    // The line breaks the writer left alone go back as the file had them.
    const GbText withOwnBreaks = keepLineBreaks(documentFileText(app, app.state.documentPath), text);
    return encodeDocument(withOwnBreaks, app.state.documentEncoding, app.state.documentLineFeeds);
}

std::string encodeDocumentCopy(const App& app, const GbText& text)
{
    if (app.state.documentEncoding == DocumentEncoding::Unrecognised) return encodeNewDocument(app, text);
    return encodeDocument(text, app.state.documentEncoding, app.state.documentLineFeeds);
}

DocumentEncoding newDocumentEncoding(const App& app)
{
    const GbText chosen = app.settings.readValue(SettingsLocation::ProgramDirectory, "排版"_gb, "新文本编码"_gb);
    return chosen == "UTF-8"_gb ? DocumentEncoding::Utf8 : DocumentEncoding::CodePage936;
}

std::string encodeNewDocument(const App& app, const GbText& text)
{
    return encodeDocument(text, newDocumentEncoding(app), false);
}

void wireDocumentOpening(App& app)
{
    MainView& view = app.view;
    view.on("打开按钮", EventKind::Clicked, [&app](Event&) { openWithDialog(app); });
    view.on("音乐相关1", EventKind::Clicked, [&app](Event&) { openWithDialog(app); });
    view.on(view.windowName(), EventKind::FileDropped,
            [&app](Event& event) { openDroppedFile(app, droppedPathText(event.paths)); });
}

} // namespace penlark
