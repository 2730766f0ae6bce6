/*
 * Puts the program together. assembleProgram makes the App over the given ports, replaces its
 * folders when some are given, and makes the record, book and version history it owns where their
 * stores are given. Only then is every handler and listener attached to the main view, so any
 * wiring code that reads these pointers sees their final values. Listeners are attached in a fixed
 * order, which is the order they hear each event.
 */
#include "app/assembly.h"

#include "aids/name_generator.h"
#include "app/settings_failure_notice.h"
#include "app/startup.h"
#include "book/book.h"
#include "book/chapter_commands.h"
#include "audio/sound_progress.h"
#include "audio/sound_recorder.h"
#include "audio/wav_player.h"
#include "cloak/cloak_window.h"
#include "export/export_window.h"
#include "focus/focus_mode.h"
#include "history/record_page.h"
#include "history/writing_record.h"
#include "look/colours.h"
#include "look/large_font.h"
#include "look/tips_ticker.h"
#include "look/tray_and_web.h"
#include "points/points_ledger.h"
#include "recovery/recovery.h"
#include "versions/version_history.h"
#include "stats/text_statistics.h"
#include "typeset/script_commands.h"
#include "typeset/typeset_commands.h"
#include "view/layout.h"
#include "view/main_form.h"
#include "view/settings_panel.h"
#include "writing/diary_mode.h"
#include "writing/document_opening.h"
#include "writing/session_commands.h"
#include "writing/writing_session.h"

namespace penlark {

namespace {

// Every handler of the main window on its control's events, then the listeners beside the form.
void wireMainWindow(App& app)
{
    MainView& view = app.view;
    auto run = [&app](void (*handler)(App&)) { return [&app, handler](Event&) { handler(app); }; };

    reportSettingsWriteFailures(app);

    view.on("MainWindow", EventKind::Created, [&app](Event&) {
        // Set before the created handler, so a settings write that fails during start is kept in
        // settingsFailureAtStart and told in one box by tellWhatCannotBeKept afterwards.
        app.state.holdingStorageNotices = true;
        onMainWindowCreated(app);
        tellWhatCannotBeKept(app);
        // The book starts only after the start's storage notices have been told.
        startBook(app);
    });
    // The result of onMainWindowDestroying becomes the event's handled flag.
    view.on("MainWindow", EventKind::Destroying,
            [&app](Event& event) { event.handled = onMainWindowDestroying(app); });
    // Keys no control of the window took go to whoever listens beside the form.
    view.on("MainWindow", EventKind::KeyPressed, [&app](Event& event) { app.events.windowKey.notify(event); });
    view.on("MainWindow", EventKind::SizeChanged, [&app](Event&) {
        layoutMainWindow(app);
        showGoalProgress(app);
    });
    view.on("保存设置", EventKind::Clicked, run(confirmSettings));
    wireSettingsPanel(app);
    wirePointsLedger(app);
    wireColours(app);
    wireLargeFont(app);
    wireTipsTicker(app);
    wireTrayAndWeb(app);
    wireDiaryMode(app);
    wireNameGenerators(app);
    wireCloakLauncher(app);
    wireDocumentOpening(app);
    wireWavPlayer(app);
    wireSoundRecorder(app);
    wireSoundProgress(app);
    wireWritingSession(app);
    wireSessionCommands(app);
    wireTextStatistics(app);
    // Beside the form: listeners, in the order they hear each event.
    wireWritingRecord(app);
    wireFocusMode(app);
    wireRecovery(app);
    wireExport(app);
    wireBook(app);
    wireVersionHistory(app);
    wireTypesetting(app);
    wireScriptConversion(app);
}

} // namespace

Form programMainForm() { return mainWindowForm({addRecordPage, addTypesetPage}); }

std::unique_ptr<App> assembleProgram(const Ports& ports)
{
    // The App lives on the heap, so the handlers that capture it by reference stay valid when the
    // pointer is returned.
    auto app = std::make_unique<App>(ports.settings, ports.ui, ports.clock, ports.files, programMainForm());
    // Without folders in the ports, the constructor's folders, all beside the settings store's
    // program directory, remain.
    if (ports.folders) app->folders = *ports.folders;
    app->audio = ports.audio;
    app->recoveryTimer = ports.recoveryTimer;
    app->recoveryWriter = ports.recoveryWriter;
    app->documentWatcher = ports.documentWatcher;
    app->scripts = ports.scripts;
    // ownedRecord keeps the record alive and record is the plain pointer handlers read; both stay
    // null when no day store is given.
    if (ports.days != nullptr) {
        app->ownedRecord = std::make_unique<WritingRecord>(*ports.days, ports.clock);
        app->record = app->ownedRecord.get();
    }
    // A book is always made; bookWatcher is passed on even when it is null.
    app->ownedBook = std::make_unique<Book>(ports.bookWatcher);
    app->book = app->ownedBook.get();
    if (ports.versions != nullptr) {
        app->ownedVersions = std::make_unique<VersionHistory>(*ports.versions);
        app->versions = app->ownedVersions.get();
    }
    // Wiring runs after every pointer above has been set.
    wireMainWindow(*app);
    return app;
}

} // namespace penlark
