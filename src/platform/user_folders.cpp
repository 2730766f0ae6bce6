#include "platform/user_folders.h"

#include "platform/qt_convert.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace penlark {

namespace fs = std::filesystem;

bool folderIsWritable(const fs::path& folder)
{
    std::string probe = (folder / ".penlark-write-test.XXXXXX").string();
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    ::unlink(probe.c_str());
    return true;
}

bool isInstalledLayout(const fs::path& programDirectory)
{
    const fs::path folder = programDirectory.lexically_normal();
    const fs::path bin = folder.has_filename() ? folder : folder.parent_path();
    if (bin.filename() != "bin") return false;
    std::error_code error;
    return fs::is_directory(bin.parent_path() / "share" / "penlark", error);
}

fs::path findHelpFolder(const fs::path& programDirectory)
{
    std::error_code error;
    const fs::path beside = programDirectory / "help";
    if (fs::is_regular_file(beside / "index.html", error)) return beside;
    const fs::path installed = (programDirectory / ".." / "share" / "penlark" / "help").lexically_normal();
    if (fs::is_regular_file(installed / "index.html", error)) return installed;
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("penlark/help/index.html"));
    if (!located.isEmpty()) return pathFromQString(located).parent_path();
    return beside;
}

UserFolders standardUserFolders()
{
    UserFolders user;
    user.config = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / "penlark";
    user.data = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "penlark";
    user.documents = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    std::error_code error;
    if (user.documents.empty() || !fs::is_directory(user.documents, error)) {
        user.documents = pathFromQString(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    }
    return user;
}

AppFolders chooseAppFolders(const fs::path& programDirectory, bool besideTheProgram, const UserFolders& user,
                            const fs::path& help)
{
    AppFolders folders = AppFolders::beside(programDirectory);
    if (!besideTheProgram) folders = {user.config, user.data, user.documents, {}};
    folders.help = help;
    return folders;
}

AppFolders resolveAppFolders(const fs::path& programDirectory)
{
    const bool beside = !isInstalledLayout(programDirectory) && folderIsWritable(programDirectory);
    const AppFolders folders =
        chooseAppFolders(programDirectory, beside, standardUserFolders(), findHelpFolder(programDirectory));
    std::error_code error;
    fs::create_directories(folders.settings, error);
    fs::create_directories(folders.data, error);
    return folders;
}

bool loadQtChineseTranslations(QCoreApplication& application)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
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
