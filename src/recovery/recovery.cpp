#include "recovery/recovery.h"

#include "app/app.h"
#include "app/background_writer.h"
#include "app/spare_name.h"
#include "conflict/disk_conflict.h"
#include "recovery/recovery_notice.h"
#include "writing/document_opening.h"
#include "writing/writing_session.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>
#include <vector>

namespace penlark {

namespace {

constexpr std::string_view kHeader = "Penlark recovery 1\r\n";
const GbText& programTitle() { return "Penlark"_gb; }

// Header values are single lines: control bytes and '%' are written as %XX.
std::string escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", b);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        const auto result = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (result.ec != std::errc() || result.ptr != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// The header's next line, "name: value", with the value returned.
std::optional<std::string_view> field(std::string_view& rest, std::string_view name)
{
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (!line.starts_with(name) || !line.substr(name.size()).starts_with(": ")) return std::nullopt;
    return line.substr(name.size() + 2);
}

std::optional<std::size_t> number(std::string_view text)
{
    std::size_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string stampOf(const LocalDateTime& time, const char* format)
{
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, format, time.year, time.month, time.day, time.hour, time.minute, time.second);
    return stamp;
}

// A name in the folder that no file has yet, dated so the writer can tell them apart.
std::filesystem::path asidePath(const App& app, const std::filesystem::path& folder)
{
    return spareName(folder, "未恢复的文本", " ", ".txt", app.clock.now());
}

// The text's length as the writer counts it: characters, line breaks left out.
std::size_t characterCount(const GbText& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = text.byteAt(i);
        if (b >= 0x80) {
            ++i;
        } else if (b == '\r' || b == '\n') {
            continue;
        }
        ++count;
    }
    return count;
}

LocalDateTime localTimeOf(std::int64_t nanoseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1'000'000'000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int ownSlot(const App& app) { return app.recovery && app.recovery->slot.number() > 0 ? app.recovery->slot.number() : 1; }

// A file a copy no longer running left in its slot.
struct Leftover {
    std::filesystem::path path;
    std::int64_t modifiedNs = 0;
};

// The slot's files, newest first (a copy killed between a write to a later place and the
// removal of the older copy leaves two). A link at the name is nobody's text: it is not
// followed, and the writer hears of it.
std::vector<Leftover> leftoversOf(App& app, int slot)
{
    std::vector<Leftover> found;
    for (const WritePlace& place : recoveryPlaces(app, slot)) {
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::symlink_status(place.path, error).type();
        if (type == std::filesystem::file_type::symlink) {
            app.ui.messageBox("恢复文件的位置上是一个链接，程序没有读取它，也不会写入它：\r\n"_gb +
                                  GbText::fromUtf8(place.path.string()) + "\r\n如果这个链接不是你放的，请删除它。"_gb,
                              mb::Ok | mb::IconWarning, programTitle());
        }
        if (type != std::filesystem::file_type::regular) continue;
        found.push_back({place.path, app.files.inspect(place.path).modifiedNs});
    }
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.modifiedNs > b.modifiedNs; });
    return found;
}

void removeLeftovers(const std::vector<Leftover>& files, const std::filesystem::path& except = {})
{
    for (const Leftover& file : files) {
        std::error_code error;
        if (file.path == except) continue;
        if (std::filesystem::symlink_status(file.path, error).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(file.path, error);
        }
    }
}

void restoreSession(App& app, RecoveryRecord record)
{
    MainView& view = app.view;
    app.state.documentPath = record.documentPath;
    app.state.documentEncoding = record.encoding;
    app.state.documentLineFeeds = record.lineFeeds;
    app.state.openedDocument = record.openedDocument;
    view.setText("章节名称", record.title.empty() ? "恢复的文本"_gb : record.title);
    app.state.openingDocument = true;
    startAction(app);
    app.state.openingDocument = false;
    view.setText("编辑框1", std::move(record.text));
    view.setAlignment("编辑框1", 0);
    view.setSelStart("编辑框1", static_cast<int>(view.text("编辑框1").size()));
    // What the crashed session read is gone with it: changes on disk count from now.
    if (!app.state.documentPath.empty()) rememberDocumentOnDisk(app, snapshotNow(app, app.state.documentPath));
}

// Where a text not taken up goes: the documents folder, where the writer looks for their
// texts, else the data folder; never the hidden settings folder.
std::vector<std::filesystem::path> asideFolders(const App& app)
{
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& folder : {app.folders.documents, app.folders.data}) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

// The text goes aside as a plain document the program opens, readable by its owner alone;
// the recovery files go only once their text is safe there. False when it could not.
bool keepAside(App& app, const std::string& bytes, const std::optional<RecoveryRecord>& record, const GbText& lead)
{
    const std::string text = record ? record->text.bytes() : bytes;
    std::string failures;
    for (const std::filesystem::path& folder : asideFolders(app)) {
        const std::filesystem::path aside = asidePath(app, folder);
        const std::optional<std::string> failure = app.files.writePrivate(aside, text, Flush::ToDisk);
        if (!failure) {
            app.ui.messageBox(lead + "已另存为：\r\n"_gb + GbText::fromUtf8(aside.string()) +
                                  "\r\n它在文件夹“"_gb + GbText::fromUtf8(folder.string()) + "”里，可以用“打开”继续编辑。"_gb,
                              mb::Ok | mb::IconInformation, programTitle());
            return true;
        }
        failures += "\r\n" + *failure;
    }
    app.ui.messageBox(lead + "暂时无法另存（"_gb + GbText::fromUtf8(failures) +
                          "\r\n），下次启动时会再询问。请检查文档文件夹能否写入、磁盘是否已满。"_gb,
                      mb::Ok | mb::IconWarning, programTitle());
    return false;
}

enum class Dealt { Restored, KeptAside, Left };

// Offers a dead copy's text back. Its newest file is the one asked about; with a session
// already taken up, another text goes aside without a question.
Dealt offerLeftover(App& app, const Leftover& newest)
{
    const std::optional<std::string> bytes = app.files.readPrivate(newest.path);
    if (!bytes) {
        app.ui.messageBox("上次没有保存的文本读不出来："_gb + GbText::fromUtf8(newest.path.string()) +
                              "\r\n文件留在原处，下次启动时会再询问。"_gb,
                          mb::Ok | mb::IconWarning, programTitle());
        return Dealt::Left;
    }
    std::optional<RecoveryRecord> record = parseRecoveryRecord(*bytes);
    // Not a file this program can take up again; its bytes are kept all the same.
    if (!record) return keepAside(app, *bytes, std::nullopt, "上次没有保存的文本"_gb) ? Dealt::KeptAside : Dealt::Left;
    if (sessionInProgress(app)) {
        return keepAside(app, *bytes, record, "另一份没有保存的文本（标题："_gb + record->title + "）"_gb)
                   ? Dealt::KeptAside
                   : Dealt::Left;
    }
    const std::vector<std::filesystem::path> folders = asideFolders(app);
    const GbText asideFolder = folders.empty() ? GbText() : GbText::fromUtf8(folders.front().string());
    const std::string kept = stampOf(localTimeOf(newest.modifiedNs), "%04d-%02d-%02d %02d:%02d:%02d");
    const int choice = app.ui.messageBox(
        "上次的文本没有保存，要恢复吗？\r\n标题："_gb + record->title + "\r\n最后备份于 "_gb + GbText::fromUtf8(kept) +
            "，共 "_gb + textFromInt(static_cast<std::int64_t>(characterCount(record->text))) + " 字"_gb +
            "\r\n是：恢复并继续书写  否：不恢复，把文本另存到文件夹“"_gb + asideFolder + "”"_gb,
        mb::YesNo | mb::IconQuestion, programTitle());
    if (choice == answer::Yes) {
        restoreSession(app, std::move(*record));
        return Dealt::Restored;
    }
    return keepAside(app, *bytes, record, "上次没有保存的文本"_gb) ? Dealt::KeptAside : Dealt::Left;
}

// This copy's slot: the first nobody holds and no text waits in. False when every slot is
// taken.
bool claimSlot(App& app)
{
    if (!app.recovery) app.recovery = std::make_shared<RecoveryKeeper>();
    if (app.recovery->slot.number() > 0) return true;
    for (int slot = 1; slot <= kRecoverySlots; ++slot) {
        std::optional<SlotLock> lock = lockRecoverySlot(app, slot, true);
        if (!lock) continue;
        bool empty = true;
        for (const WritePlace& place : recoveryPlaces(app, slot)) {
            std::error_code error;
            if (std::filesystem::symlink_status(place.path, error).type() == std::filesystem::file_type::regular) empty = false;
        }
        if (!empty) continue;
        app.recovery->slot = std::move(*lock);
        return true;
    }
    return false;
}

void writeRecoveryNow(App& app, bool inPlace)
{
    if (!claimSlot(app)) {
        tellRecoveryOutcome(app, WriteOutcome{{}, 0, {"同时运行的 Penlark 太多，没有空着的恢复文件"}});
        return;
    }
    RecoveryRecord record;
    record.title = app.view.text("章节名称");
    record.text = app.view.text("编辑框1");
    record.documentPath = app.state.documentPath;
    record.encoding = app.state.documentEncoding;
    record.lineFeeds = app.state.documentLineFeeds;
    record.openedDocument = app.state.openedDocument;
    std::vector<WritePlace> places = recoveryPlaces(app, app.recovery->slot.number());
    // A whole novel takes a few milliseconds to write and flush, longer on a slow disk: not
    // in the middle of the writer's typing.
    if (app.recoveryWriter != nullptr && !inPlace) {
        takeRecoveryOutcome(app);
        app.recoveryWriter->write(std::move(places), formatRecoveryRecord(record), Flush::ToDisk);
    } else {
        tellRecoveryOutcome(app, writeToFirstPlace(app.files, places, formatRecoveryRecord(record), Flush::ToDisk));
    }
}

} // namespace

std::string formatRecoveryRecord(const RecoveryRecord& record)
{
    std::string out(kHeader);
    out += "title: " + escaped(record.title.bytes()) + "\r\n";
    out += "path: " + escaped(record.documentPath.native()) + "\r\n";
    out += "encoding: " + std::to_string(static_cast<int>(record.encoding)) + "\r\n";
    out += std::string("line-feeds: ") + (record.lineFeeds ? "1" : "0") + "\r\n";
    out += std::string("opened: ") + (record.openedDocument ? "1" : "0") + "\r\n";
    out += "length: " + std::to_string(record.text.size()) + "\r\n\r\n";
    out += record.text.bytes();
    return out;
}

std::optional<RecoveryRecord> parseRecoveryRecord(std::string_view bytes)
{
    if (!bytes.starts_with(kHeader)) return std::nullopt;
    std::string_view rest = bytes.substr(kHeader.size());
    const auto title = field(rest, "title");
    const auto path = field(rest, "path");
    const auto encoding = field(rest, "encoding");
    const auto lineFeeds = field(rest, "line-feeds");
    const auto opened = field(rest, "opened");
    const auto length = field(rest, "length");
    if (!title || !path || !encoding || !lineFeeds || !opened || !length || !rest.starts_with("\r\n")) return std::nullopt;
    rest.remove_prefix(2);

    const auto titleBytes = unescaped(*title);
    const auto pathBytes = unescaped(*path);
    const auto encodingNumber = number(*encoding);
    const auto textLength = number(*length);
    if (!titleBytes || !pathBytes || !encodingNumber || !textLength || *textLength != rest.size()) return std::nullopt;
    if (*encodingNumber > static_cast<std::size_t>(DocumentEncoding::Unrecognised)) return std::nullopt;
    if ((*lineFeeds != "0" && *lineFeeds != "1") || (*opened != "0" && *opened != "1")) return std::nullopt;

    RecoveryRecord record;
    record.title = GbText::fromBytes(*titleBytes);
    record.text = GbText::fromBytes(std::string(rest));
    record.documentPath = std::filesystem::path(*pathBytes);
    record.encoding = static_cast<DocumentEncoding>(*encodingNumber);
    record.lineFeeds = *lineFeeds == "1";
    record.openedDocument = *opened == "1";
    return record;
}

std::filesystem::path recoveryFilePath(const App& app) { return recoveryPlaces(app, ownSlot(app)).front().path; }

void noteRecoveryEdit(App& app)
{
    OneShotTimer* timer = app.recoveryTimer;
    if (timer == nullptr || timer->running() || !sessionInProgress(app)) return;
    timer->start(kRecoveryDelayMs, [&app] { writeRecovery(app); });
}

void writeRecovery(App& app)
{
    if (sessionInProgress(app)) writeRecoveryNow(app, false);
}

void endRecovery(App& app)
{
    if (app.recoveryTimer != nullptr) app.recoveryTimer->stop();
    // A write still under way would bring the file back after it is gone.
    if (app.recoveryWriter != nullptr) app.recoveryWriter->finish();
    // A new text is told afresh where it is kept.
    if (app.recovery) {
        app.recovery->heard = RecoveryKeeper::Heard::Kept;
        app.recovery->line = GbText();
    }
    if (app.recovery && app.recovery->slot.number() > 0) {
        std::vector<Leftover> files;
        for (const WritePlace& place : recoveryPlaces(app, app.recovery->slot.number())) files.push_back({place.path});
        removeLeftovers(files);
    }
}

void keepRecoveryAtClose(App& app)
{
    if (!sessionInProgress(app)) return;
    if (app.recoveryTimer != nullptr) app.recoveryTimer->stop();
    if (!app.state.documentPath.empty() &&
        documentFileText(app, app.state.documentPath) == app.view.text("编辑框1")) {
        endRecovery(app);  // the document on disk already holds it all
        return;
    }
    writeRecovery(app);
    if (app.recoveryWriter != nullptr) app.recoveryWriter->finish();  // on the disk before the program ends
    takeRecoveryOutcome(app);
}

void wireRecovery(App& app)
{
    app.recovery = std::make_shared<RecoveryKeeper>();
    app.events.windowShown.add([&app] { offerRecovery(app); });
    app.events.textChanged.add([&app] { noteRecoveryEdit(app); });
    app.events.sessionEnded.add([&app] { endRecovery(app); });
    app.events.closing.add([&app] { keepRecoveryAtClose(app); });
}

void offerRecovery(App& app)
{
    if (!app.recovery) app.recovery = std::make_shared<RecoveryKeeper>();
    RecoveryKeeper& keeper = *app.recovery;

    // The slots of copies no longer running, each held while its text is offered, so a copy
    // starting at the same moment cannot offer it too.
    struct Dead {
        SlotLock lock;
        std::vector<Leftover> files;
    };
    std::vector<Dead> dead;
    bool othersRunning = false;
    for (int slot = 1; slot <= kRecoverySlots; ++slot) {
        if (slot == keeper.slot.number()) continue;
        // A look first, which makes no lock file for a slot never used.
        std::optional<SlotLock> lock = lockRecoverySlot(app, slot, false);
        std::vector<Leftover> files = lock ? leftoversOf(app, slot) : std::vector<Leftover>();
        if (lock && !files.empty()) {
            lock->release();
            lock = lockRecoverySlot(app, slot, true);
        }
        if (!lock) {
            othersRunning = true;
            continue;
        }
        if (!files.empty()) dead.push_back({std::move(*lock), std::move(files)});
    }
    // Alone, every temporary file of ours is a write cut short, however young.
    if (!othersRunning) {
        for (const WritePlace& place : recoveryPlaces(app, 1)) removeStaleTemporaries(place.path.parent_path(), std::chrono::seconds(0));
    }

    std::vector<Leftover> restoredFiles;
    SlotLock restoredLock;
    for (Dead& slot : dead) {
        switch (offerLeftover(app, slot.files.front())) {
        case Dealt::Restored:
            restoredFiles = std::move(slot.files);
            restoredLock = std::move(slot.lock);
            break;
        case Dealt::KeptAside:
            removeLeftovers(slot.files);
            if (keeper.slot.number() == 0) keeper.slot = std::move(slot.lock);
            break;
        case Dealt::Left: break;  // its lock goes with it: the next start asks again
        }
    }
    if (restoredFiles.empty()) {
        claimSlot(app);
        return;
    }
    // The text taken up is kept at once in this copy's own file; the dead copy's files go
    // only once it is.
    if (keeper.slot.number() == 0) keeper.slot = std::move(restoredLock);
    writeRecoveryNow(app, true);
    if (keeper.heard != RecoveryKeeper::Heard::NotKept) removeLeftovers(restoredFiles, keeper.keptAt);
}

} // namespace penlark
