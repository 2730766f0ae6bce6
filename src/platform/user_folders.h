#pragma once

#include "app/app_folders.h"
#include "app/files.h"

#include <filesystem>
#include <vector>

class QCoreApplication;

namespace penlark {

// The home folder for this run when HOME names none: the user database's, else the
// system's temporary folder. With HOME unset the desktop's folders would be made in "/"
// (as root, "/.config/penlark"). `home` and `userHome` may be null.
std::filesystem::path chooseHomeFolder(const char* home, const char* userHome, const std::filesystem::path& temporary);
// Sets HOME to chooseHomeFolder's answer when it is unset, empty, relative or "/"; before the
// toolkit reads it.
void settleHomeFolder();

// Where the file dialogs start: the first of the candidates (the documents folder, then the
// home folder) in which a file can be made, else the system's temporary folder.
std::filesystem::path writableDialogFolder(const std::vector<std::filesystem::path>& candidates);

// The help folder shipped with the program: "help" beside it (the build tree, a portable
// copy), else the installed "<prefix>/share/penlark/help", else wherever the desktop's data
// folders hold "penlark/help".
std::filesystem::path findHelpFolder(const std::filesystem::path& programDirectory);

// The user's folders from QStandardPaths; nothing is created.
UserFolders standardUserFolders();

// The program's folders for this run (chooseAppFolders over the desktop's folders and the
// help found); creates the user's folders it chose.
AppFolders resolveAppFolders(const std::filesystem::path& programDirectory);

// Qt's own Simplified Chinese translations, so its dialogs and buttons read in Chinese.
// False when they are not installed (the program then runs with English dialogs).
bool loadQtChineseTranslations(QCoreApplication& application);

} // namespace penlark
