#pragma once

#include "app/assembly.h"
#include "app/background_writer.h"
#include "history/sqlite_day_store.h"
#include "platform/program_window.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_ui_services.h"
#include "test_app.h"

#include <memory>

namespace penlark::bench {

// The whole program in a real (offscreen) window over a temporary program folder, with a fixed
// clock: assembled as the program is, its record of days kept in the folder and the session
// kept for recovery a second behind the typing.
struct BenchWindow {
    test::TempDir programDir;
    test::WorkingDirectory cwd{programDir.path()};
    SettingsStore settings{programDir.path()};
    QtUiServices ui;
    test::FixedClock clock;
    RealFileSystem files;
    QtOneShotTimer recoveryTimer;
    BackgroundWriter recoveryWriter{files};
    SqliteDayStore days{programDir / SqliteDayStore::kFileName, clock};
    std::unique_ptr<App> program = assembleProgram({.settings = settings,
                                                    .ui = ui,
                                                    .clock = clock,
                                                    .files = files,
                                                    .days = &days,
                                                    .recoveryTimer = &recoveryTimer,
                                                    .recoveryWriter = &recoveryWriter});
    App& app = *program;
    std::unique_ptr<ProgramWindow> window;
    FormBinding* binding = nullptr;  // the window's, once open

    // Builds the window, runs its created event and shows it.
    void open()
    {
        window = std::make_unique<ProgramWindow>(app, ui);
        binding = &window->binding();
        window->open();
    }
    // Starts a session the way a writer does: a title, then the start button.
    void startSession()
    {
        app.view.setText("章节名称", GbText::fromUtf8("长篇"));
        app.view.userClick("开始书写按钮");
    }
    // Closes the window without the save question a session in progress would ask.
    void close()
    {
        if (window) app.view.setEnabled("编辑框1", false);
        binding = nullptr;
        window.reset();
    }
    ~BenchWindow() { close(); }
};

} // namespace penlark::bench
