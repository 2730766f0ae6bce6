#include "recovery/recovery.h"

#include "app/app.h"
#include "app/background_writer.h"
#include "conflict/disk_conflict.h"
#include "writing/document_opening.h"
#include "writing/writing_session.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace penlark {

namespace {

constexpr std::string_view kHeader = "Penlark recovery 1\r\n";
const char* const kFileName = ".penlark-recovery";

const GbText& programTitle() { return "Penlark"_gb; }

bool sessionInProgress(const App& app) { return !app.view.enabled("章节名称"); }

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

// A name beside the recovery file that no file has yet, dated so the writer can tell them apart.
std::filesystem::path asidePath(const App& app)
{
    const LocalDateTime now = app.clock.now();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d.%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    const std::filesystem::path folder = recoveryFilePath(app).parent_path();
    std::error_code error;
    for (int n = 1;; ++n) {
        std::string name = std::string("未恢复的文本 ") + stamp;
        if (n > 1) name += " (" + std::to_string(n) + ")";
        const std::filesystem::path candidate = folder / (name + ".txt");
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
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

// The text goes beside the recovery file as a plain document the program opens; the
// recovery file goes only once its text is safe there.
void keepAside(App& app, const std::string& bytes, const std::optional<RecoveryRecord>& record)
{
    const std::filesystem::path aside = asidePath(app);
    const std::string text = record ? record->text.bytes() : bytes;
    if (const std::optional<std::string> failure = app.files.writeFileAtomically(aside, text)) {
        app.ui.messageBox("上次没有保存的文本暂时无法另存（"_gb + GbText::fromUtf8(*failure) +
                              "），下次启动时会再询问。"_gb,
                          mb::Ok | mb::IconWarning, programTitle());
        return;
    }
    std::error_code error;
    std::filesystem::remove(recoveryFilePath(app), error);
    app.ui.messageBox("上次没有保存的文本已另存为：\r\n"_gb + GbText::fromUtf8(aside.string()), mb::Ok | mb::IconInformation,
                      programTitle());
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

std::filesystem::path recoveryFilePath(const App& app) { return app.folders.settings / kFileName; }

void noteRecoveryEdit(App& app)
{
    OneShotTimer* timer = app.recoveryTimer;
    if (timer == nullptr || timer->running() || !sessionInProgress(app)) return;
    timer->start(kRecoveryDelayMs, [&app] { writeRecovery(app); });
}

void writeRecovery(App& app)
{
    if (!sessionInProgress(app)) return;
    RecoveryRecord record;
    record.title = app.view.text("章节名称");
    record.text = app.view.text("编辑框1");
    record.documentPath = app.state.documentPath;
    record.encoding = app.state.documentEncoding;
    record.lineFeeds = app.state.documentLineFeeds;
    record.openedDocument = app.state.openedDocument;
    const std::filesystem::path path = recoveryFilePath(app);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // A whole novel takes a few milliseconds to write and flush, longer on a slow disk: not
    // in the middle of the writer's typing.
    if (app.recoveryWriter != nullptr) {
        app.recoveryWriter->write(path, formatRecoveryRecord(record), Flush::ToDisk);
    } else {
        app.files.writeFileAtomically(path, formatRecoveryRecord(record), Flush::ToDisk);
    }
}

void endRecovery(App& app)
{
    if (app.recoveryTimer != nullptr) app.recoveryTimer->stop();
    // A write still under way would bring the file back after it is gone.
    if (app.recoveryWriter != nullptr) app.recoveryWriter->finish();
    std::error_code error;
    std::filesystem::remove(recoveryFilePath(app), error);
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
}

void wireRecovery(App& app)
{
    app.events.textChanged.add([&app] { noteRecoveryEdit(app); });
    app.events.sessionEnded.add([&app] { endRecovery(app); });
    app.events.closing.add([&app] { keepRecoveryAtClose(app); });
}

void offerRecovery(App& app)
{
    const std::optional<std::string> bytes = app.files.readFile(recoveryFilePath(app));
    if (!bytes) return;
    std::optional<RecoveryRecord> record = parseRecoveryRecord(*bytes);
    if (!record) {
        // Not a file this program can take up again; its bytes are kept all the same.
        keepAside(app, *bytes, std::nullopt);
        return;
    }
    const int choice = app.ui.messageBox("上次的文本没有保存，要恢复吗？\r\n标题："_gb + record->title +
                                             "\r\n是：恢复并继续书写  否：不恢复，把文本另存到设置文件夹"_gb,
                                         mb::YesNo | mb::IconQuestion, programTitle());
    if (choice == answer::Yes) {
        restoreSession(app, std::move(*record));
        return;
    }
    keepAside(app, *bytes, record);
}

} // namespace penlark
