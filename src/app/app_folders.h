#pragma once

#include <filesystem>

namespace penlark {

// Where the program keeps what it writes. A portable copy keeps everything beside the
// program; an installed one, whose folder it cannot write, uses the user's folders. The
// platform layer decides at start; the core only reads these paths.
struct AppFolders {
    std::filesystem::path settings;   // the program's setting.ini and the session's recovery file
    std::filesystem::path data;       // what the program writes on its own: backups, records
    std::filesystem::path documents;  // where the open, save and recording dialogs start
    std::filesystem::path help;       // the help page shipped with the program (read only)
    // The system's temporary folder, the last place for the recovery file; empty: the one
    // the environment names.
    std::filesystem::path temporary{};

    // Everything in one folder, as a portable copy (and every test) has it.
    static AppFolders beside(const std::filesystem::path& programDirectory)
    {
        return {programDirectory, programDirectory, programDirectory, programDirectory / "help"};
    }
};

} // namespace penlark
