/*
 * Builds the App over its ports; on destruction it hides every small window still open and clears
 * the settings write listener, both while the App's members still exist.
 */
#include "app/app.h"

#include "book/book.h"
#include "history/writing_record.h"
#include "versions/version_history.h"

#include <utility>

namespace penlark {

App::App(SettingsStore& settings, UiServices& ui, Clock& clock, FileSystem& files, Form mainForm)
    : folders(AppFolders::beside(settings.programDirectory())), view(std::move(mainForm)), settings(settings), ui(ui),
      clock(clock), files(files)
{
}

App::~App()
{
    // A closed window has a null pointer and is skipped.
    for (std::unique_ptr<View>* window : {&findWindow, &replaceWindow, &cloakWindow, &exportWindow, &versionsWindow}) {
        if (*window) ui.hideWindow(**window, true);
    }
    settings.setWriteListener(nullptr);  // it reports through this App
}

} // namespace penlark
