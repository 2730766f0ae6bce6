#pragma once

#include "app/app_folders.h"
#include "app/files.h"

#include <filesystem>
#include <vector>

class QCoreApplication;

namespace penlark {

// The user's own folders as the desktop names them.
struct UserFolders {
    std::filesystem::path config;     // ~/.config/penlark
    std::filesystem::path data;       // ~/.local/share/penlark
    std::filesystem::path documents;  // ~/Documents, or the home folder when there is none
};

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

// Whether the program runs from an installed tree: "<prefix>/bin" beside
// "<prefix>/share/penlark". Such a program keeps nothing beside itself, whoever runs it.
bool isInstalledLayout(const std::filesystem::path& programDirectory);

// The help folder shipped with the program: "help" beside it (the build tree, a portable
// copy), else the installed "<prefix>/share/penlark/help", else wherever the desktop's data
// folders hold "penlark/help".
std::filesystem::path findHelpFolder(const std::filesystem::path& programDirectory);

// The user's folders from QStandardPaths; nothing is created.
UserFolders standardUserFolders();

// A portable copy (writable folder, not installed) keeps everything beside the program;
// otherwise settings go to the user's config folder, what the program writes to the user's
// data folder, and the dialogs start in the documents folder.
AppFolders chooseAppFolders(const std::filesystem::path& programDirectory, bool besideTheProgram,
                            const UserFolders& user, const std::filesystem::path& help);

// All of the above for this run; creates the user's folders it chose.
AppFolders resolveAppFolders(const std::filesystem::path& programDirectory);

// Qt's own Simplified Chinese translations, so its dialogs and buttons read in Chinese.
// False when they are not installed (the program then runs with English dialogs).
bool loadQtChineseTranslations(QCoreApplication& application);

} // namespace penlark
