/*
 * Decides once where the program keeps its files: a portable copy keeps every folder beside
 * itself, while an installed or unwritable one moves settings, balance, data and documents to the
 * user's folders; help is always the given path.
 */
#include "app/app_folders.h"

#include "app/files.h"

#include <system_error>

namespace penlark {

namespace fs = std::filesystem;

bool isInstalledLayout(const fs::path& programDirectory)
{
    const fs::path folder = programDirectory.lexically_normal();
    // A trailing separator leaves no filename, so its parent is used: "/usr/bin/" has parent path
    // "/usr/bin", whose filename is "bin".
    const fs::path bin = folder.has_filename() ? folder : folder.parent_path();
    if (bin.filename() != "bin") return false;
    // With the error_code form, an unreadable or missing share folder gives false rather than
    // throwing.
    std::error_code error;
    return fs::is_directory(bin.parent_path() / "share" / "penlark", error);
}

AppFolders chooseAppFolders(const fs::path& programDirectory, const UserFolders& user, const fs::path& help)
{
    const bool portable = !isInstalledLayout(programDirectory) && folderIsWritable(programDirectory);
    AppFolders folders = AppFolders::beside(programDirectory);
    if (!portable) {
        folders.settings = user.config;
        folders.data = user.data;
        folders.documents = user.documents;
        folders.balance = user.config;
    }
    folders.help = help;
    return folders;
}

} // namespace penlark
