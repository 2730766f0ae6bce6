#pragma once

#include "app/app.h"
#include "app/background_writer.h"
#include "platform/form_binding.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_ui_services.h"
#include "test_app.h"

#include <memory>

namespace penlark::bench {

// The whole program in a real (offscreen) window over a temporary program folder, with a fixed
// clock. Ports a benchmark adds (a record, say) go into `app` before `open`.
struct BenchWindow {
    test::TempDir programDir;
    test::WorkingDirectory cwd{programDir.path()};
    SettingsStore settings{programDir.path()};
    QtUiServices ui;
    test::FixedClock clock;
    RealFileSystem files;
    QtOneShotTimer recoveryTimer;
    BackgroundWriter recoveryWriter{files};
    App app{settings, ui, clock, files};
    std::unique_ptr<FormBinding> binding;

    // Wires the handlers, builds the window, runs its created event and shows it. The session
    // is kept for recovery as in the program, a second behind the typing.
    void open()
    {
        app.recoveryTimer = &recoveryTimer;
        app.recoveryWriter = &recoveryWriter;
        wireMainWindow(app);
        binding = std::make_unique<FormBinding>(app.view);
        ui.setMainWindow(binding->window(), &app.view);
        app.view.raise("MainWindow", EventKind::Created);
        binding->window()->show();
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
        if (binding) app.view.setEnabled("编辑框1", false);
        binding.reset();
    }
    ~BenchWindow() { close(); }
};

} // namespace penlark::bench
