// The entry routine: builds the main window from its form, runs its created event, and runs
// the event loop until the window is gone. The command line is ignored.
#include "app/assembly.h"
#include "app/background_writer.h"
#include "history/sqlite_day_store.h"
#include "platform/form_binding.h"
#include "platform/program_window.h"
#include "platform/qt_audio.h"
#include "platform/qt_file_watcher.h"
#include "platform/qt_folder_watcher.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_ui_services.h"
#include "platform/user_folders.h"
#include "recovery/recovery_notice.h"
#include "typeset/opencc_converter.h"
#include "versions/sqlite_version_store.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    // Before the toolkit reads it: with no home, its folders would be made in "/".
    penlark::settleHomeFolder();
    QApplication application(argc, argv);
    penlark::initPlatformResources();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(true);
    // Ties the window to its desktop entry, for the taskbar's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.penlark.Penlark"));

    penlark::loadQtChineseTranslations(application);

    const std::filesystem::path programDirectory = QCoreApplication::applicationDirPath().toStdString();
    const penlark::AppFolders folders = penlark::resolveAppFolders(programDirectory);
    penlark::SettingsStore settings(folders.settings, folders.balance);
    penlark::QtUiServices ui;
    penlark::SystemClock clock;
    penlark::RealFileSystem files;
    penlark::QtAudio audio;
    penlark::QtOneShotTimer recoveryTimer;  // outlives the App, whose session it writes
    // The writer's outcomes reach the program on this thread, where the writer is told of them.
    penlark::App* program = nullptr;
    penlark::BackgroundWriter recoveryWriter(files, [&application, &program] {
        QMetaObject::invokeMethod(
            &application, [&program] { if (program != nullptr) penlark::takeRecoveryOutcome(*program); },
            Qt::QueuedConnection);
    });
    penlark::QtFileWatcher documentWatcher;  // outlives the App, whose handler it calls
    penlark::QtFolderWatcher bookWatcher;
    penlark::SqliteDayStore dayStore(folders.data / penlark::SqliteDayStore::kFileName, clock);
    penlark::SqliteVersionStore versionStore(folders.data / penlark::SqliteVersionStore::kFileName, clock);
    penlark::OpenccConverter scripts;
    const std::unique_ptr<penlark::App> app = penlark::assembleProgram({.settings = settings,
                                                                        .ui = ui,
                                                                        .clock = clock,
                                                                        .files = files,
                                                                        .folders = folders,
                                                                        .audio = &audio,
                                                                        .days = &dayStore,
                                                                        .versions = &versionStore,
                                                                        .recoveryTimer = &recoveryTimer,
                                                                        .recoveryWriter = &recoveryWriter,
                                                                        .documentWatcher = &documentWatcher,
                                                                        .bookWatcher = &bookWatcher,
                                                                        .scripts = &scripts});

    program = app.get();
    penlark::ProgramWindow window(*app, ui);
    window.open();
    const int status = application.exec();
    program = nullptr;
    (void)status;
    return 0;
}
