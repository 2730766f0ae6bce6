// Peak memory of opening a large document: the core alone (file read, encoding check, the
// editor's text, the counts) or the real window (the editor widget laid out as well).
// Usage: penlark_open_memory [core|window] [megabytes]; prints the peak above the baseline.
#include "app/assembly.h"
#include "platform/program_window.h"
#include "platform/qt_ui_services.h"
#include "test_app.h"
#include "writing/document_opening.h"

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace penlark;

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Chinese prose with ASCII and a line break every sixty-odd characters, in code page 936.
void writeDocument(const std::filesystem::path& path, std::size_t bytes)
{
    const std::string line =
        GbText::fromUtf8("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。Spring 2015 年，第一章开始了。\r\n").bytes();
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += line.size()) out << line;
}

} // namespace

int main(int argc, char** argv)
{
    const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
    const std::size_t megabytes = argc > 2 ? std::stoul(argv[2]) : 100;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initPlatformResources();

    test::TempDir programDir;
    test::WorkingDirectory cwd(programDir.path());
    const std::filesystem::path document = programDir / "长篇.txt";
    writeDocument(document, megabytes << 20);
    const double fileMb = static_cast<double>(std::filesystem::file_size(document)) / (1 << 20);

    SettingsStore settings(programDir.path());
    QtUiServices ui;
    test::FixedClock clock;
    RealFileSystem files;
    const std::unique_ptr<App> program = assembleProgram({.settings = settings, .ui = ui, .clock = clock, .files = files});
    App& app = *program;
    std::unique_ptr<ProgramWindow> programWindow;
    if (window) {
        programWindow = std::make_unique<ProgramWindow>(app, ui);
        programWindow->open();
    } else {
        app.view.raise("MainWindow", EventKind::Created);
    }
    app.state.pointsBalance = 10;  // the detailed count runs too
    QCoreApplication::processEvents();

    const long before = peakKilobytes();
    loadDocument(app, document);
    QCoreApplication::processEvents();
    const long after = peakKilobytes();
    std::printf("%s: %.1f MB document, peak %.1f MB above the %.1f MB before opening (%.2f times the file)\n",
                window ? "window" : "core", fileMb, (after - before) / 1024.0, before / 1024.0,
                (after - before) / 1024.0 / fileMb);
    app.view.setEnabled("编辑框1", false);  // no save question when the window goes
    return 0;
}
