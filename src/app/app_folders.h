#pragma once

#include <filesystem>

namespace penlark {

// Where the program keeps what it writes. A portable copy keeps everything beside the
// program; an installed one, or one whose folder it cannot write, uses the user's folders.
// Decided once at start by chooseAppFolders; the rest of the program only reads these paths.
struct AppFolders {
    std::filesystem::path settings;   // the program's setting.ini and the session's recovery file
    std::filesystem::path data;       // what the program writes on its own: backups, records
    std::filesystem::path documents;  // where the open, save and recording dialogs start
    std::filesystem::path help;       // the help page shipped with the program (read only)
    // The system's temporary folder, the last place for the recovery file; empty: the one
    // the environment names.
    std::filesystem::path temporary{};
    // The folder of the points balance's setting.ini; empty: the working directory, the folder
    // a portable copy is started from.
    std::filesystem::path balance{};

    // Everything in one folder, as a portable copy (and every test) has it.
    static AppFolders beside(const std::filesystem::path& programDirectory)
    {
        return {programDirectory, programDirectory, programDirectory, programDirectory / "help"};
    }
};

// The user's own folders as the desktop names them, found by the platform layer.
struct UserFolders {
    std::filesystem::path config;     // ~/.config/penlark
    std::filesystem::path data;       // ~/.local/share/penlark
    std::filesystem::path documents;  // ~/Documents, or the home folder when there is none
};

// Whether the program runs from an installed tree: "<prefix>/bin" beside
// "<prefix>/share/penlark". Such a program keeps nothing beside itself, whoever runs it.
bool isInstalledLayout(const std::filesystem::path& programDirectory);

// A portable copy (a folder it can write, not installed) keeps everything beside the program
// and its points balance in the folder it is started from. Otherwise settings go to the
// user's config folder, the balance with them (started from the menu, the working directory
// is the home folder, where no setting.ini belongs), what the program writes to the user's
// data folder, and the dialogs start in the documents folder. Nothing is created.
AppFolders chooseAppFolders(const std::filesystem::path& programDirectory, const UserFolders& user,
                            const std::filesystem::path& help);

} // namespace penlark
