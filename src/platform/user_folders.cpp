/*
 * Settles the folders the program works in on a desktop system: a usable HOME, where file dialogs
 * open, the help folder, the user's settings, data and documents folders, and Qt's own Chinese
 * translations. resolveAppFolders builds on standardUserFolders and findHelpFolder, and
 * standardUserFolders uses writableDialogFolder, so each step can also be called alone. Filesystem
 * checks use the error_code overloads throughout, so a failing check counts as a miss instead of
 * throwing.
 */
#include "platform/user_folders.h"

#include "platform/qt_convert.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <system_error>

namespace penlark {

namespace fs = std::filesystem;

namespace {

// A home that names no place of the user's own.
bool unsuitableHome(const char* home)
{
    // Null or empty is unsuitable, as is a relative path or one that normalises to the root, such
    // as "/tmp/..".
    if (home == nullptr || *home == '\0') return true;
    const fs::path path(home);
    return !path.is_absolute() || path.lexically_normal() == fs::path("/");
}

} // namespace

fs::path chooseHomeFolder(const char* home, const char* userHome, const fs::path& temporary)
{
    // A suitable HOME is taken as it is, without checking that it exists; the user database's home
    // must also be an existing directory.
    if (!unsuitableHome(home)) return home;
    std::error_code error;
    if (!unsuitableHome(userHome) && fs::is_directory(userHome, error)) return userHome;
    return temporary;
}

void settleHomeFolder()
{
    const char* home = std::getenv("HOME");
    // A suitable HOME is left untouched. A null answer from getpwuid goes on as null, which
    // chooseHomeFolder treats as unsuitable.
    if (!unsuitableHome(home)) return;
    const passwd* user = ::getpwuid(::getuid());
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    // With no temporary folder reported, "/tmp" is used.
    if (error) temporary = "/tmp";
    const fs::path chosen = chooseHomeFolder(home, user != nullptr ? user->pw_dir : nullptr, temporary);
    ::setenv("HOME", chosen.c_str(), 1);
}

fs::path writableDialogFolder(const std::vector<fs::path>& candidates)
{
    for (const fs::path& folder : candidates) {
        // Candidates are tried in order; an empty one, from a location the system did not report,
        // is skipped.
        if (!folder.empty() && folderIsWritable(folder)) return folder;
    }
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : temporary;
}

fs::path findHelpFolder(const fs::path& programDirectory)
{
    std::error_code error;
    const fs::path beside = programDirectory / "help";
    // When no copy of index.html is found anywhere, the folder beside the program is returned all
    // the same.
    if (fs::is_regular_file(beside / "index.html", error)) return beside;
    const fs::path installed = (programDirectory / ".." / "share" / "penlark" / "help").lexically_normal();
    if (fs::is_regular_file(installed / "index.html", error)) return installed;
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("penlark/help/index.html"));
    // locate gives the index file itself; its parent is the help folder.
    if (!located.isEmpty()) return pathFromQString(located).parent_path();
    return beside;
}

UserFolders standardUserFolders()
{
    UserFolders user;
    user.config = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / "penlark";
    user.data = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "penlark";
    // A read-only home (or documents folder) would open every dialog where nothing can be saved.
    user.documents = writableDialogFolder(
        {pathFromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
         pathFromQString(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))});
    return user;
}

AppFolders resolveAppFolders(const fs::path& programDirectory)
{
    const AppFolders folders =
        chooseAppFolders(programDirectory, standardUserFolders(), findHelpFolder(programDirectory));
    std::error_code error;
    // Failures are ignored: the folders are returned whether or not they could be made.
    fs::create_directories(folders.settings, error);
    fs::create_directories(folders.data, error);
    return folders;
}

bool loadQtChineseTranslations(QCoreApplication& application)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Parented to the application so it lives as long as the application; when loading fails it is
    // deleted at once, and nothing is installed.
    auto* translator = new QTranslator(&application);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace penlark
