#include "platform/program_window.h"

#include "app/app.h"
#include "platform/qt_ui_services.h"

namespace penlark {

namespace {

// Dialogs and message boxes open over the main window from its first moment.
FormBinding& placedOver(FormBinding& binding, QtUiServices& ui, View& view)
{
    ui.setMainWindow(binding.window(), &view);
    return binding;
}

} // namespace

ProgramWindow::ProgramWindow(App& app, QtUiServices& ui)
    : app_(app), binding_(app.view), focusMode_(new FocusMode(placedOver(binding_, ui, app.view), app)),
      recordView_(binding_, app, focusMode_),
      chapterPanel_(new ChapterPanel(binding_, app)), versionsView_(ui, app)
{
}

// Before the main window goes: focus mode gives the editor back first.
ProgramWindow::~ProgramWindow() { delete focusMode_; }

void ProgramWindow::open()
{
    app_.view.raise("MainWindow", EventKind::Created);
    binding_.window()->show();
    app_.events.windowShown.notify();
}

} // namespace penlark
