#pragma once

#include "platform/chapter_panel.h"
#include "platform/focus_mode.h"
#include "platform/form_binding.h"
#include "platform/record_view.h"
#include "platform/versions_view.h"

#include <QPointer>

namespace penlark {

struct App;
class QtUiServices;

// The program's side on the screen: the main window drawn from its form, the services'
// dialogs placed over it, the record's charts and focus mode, the chapter list, the versions'
// comparison. The one place the window is put together, for the program, its tests and its
// benchmarks alike.
class ProgramWindow {
public:
    ProgramWindow(App& app, QtUiServices& ui);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Runs the window's created event, as the start of the program does, then shows it.
    void open();

    FormBinding& binding() { return binding_; }
    FormWindow* window() const { return binding_.window(); }
    QtRecordView& recordView() { return recordView_; }
    FocusMode& focusMode() { return *focusMode_; }
    ChapterPanel& chapterPanel() { return *chapterPanel_; }
    QtVersionsView& versionsView() { return versionsView_; }

private:
    App& app_;
    FormBinding binding_;
    QPointer<FocusMode> focusMode_;  // a window of its own, the main window's child
    QtRecordView recordView_;
    ChapterPanel* chapterPanel_ = nullptr;  // the window's child
    QtVersionsView versionsView_;
};

} // namespace penlark
