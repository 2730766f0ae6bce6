#include "gui_fixture.h"
#include "gui_main.h"
#include "look/tray_and_web.h"
#include "platform/qt_convert.h"
#include "platform/user_folders.h"

#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace penlark;
using namespace penlark::test;

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "<html></html>";
}

QString str(const fs::path& path) { return pathToQString(path); }

} // namespace

// Where the program keeps its settings and what it writes, decided from the real folders and
// the desktop's own ones (redirected into a scratch home).
class UserFoldersTest : public QObject {
    Q_OBJECT

    TempDir home_;

    fs::path config() const { return home_ / "config" / "penlark"; }
    fs::path data() const { return home_ / "data" / "penlark"; }
    fs::path documents() const { return home_ / "home" / "文档"; }

private slots:
    void initTestCase()
    {
        fs::create_directories(documents());
        fs::create_directories(home_ / "config");
        qputenv("HOME", QByteArray::fromStdString((home_ / "home").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_ / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home_ / "data").string()));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((home_ / "system").string()));
        std::ofstream(home_ / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n";
    }

    void writableProgramFolderKeepsEverythingBesideIt()
    {
        TempDir program;
        touch(program / "help" / "index.html");
        const AppFolders folders = resolveAppFolders(program.path());
        QCOMPARE(str(folders.settings), str(program.path()));
        QCOMPARE(str(folders.data), str(program.path()));
        QCOMPARE(str(folders.documents), str(program.path()));
        QCOMPARE(str(folders.help), str(program / "help"));
        QVERIFY(folders.balance.empty());
        QVERIFY(!fs::exists(config()));
        QVERIFY(!fs::exists(data()));
    }

    void unwritableProgramFolderSendsSettingsToTheUsersFolders()
    {
        // Root writes into any folder whatever its bits; nobody can make a file in /proc.
        TempDir scratch;
        const bool root = ::geteuid() == 0;
        const fs::path program = root ? fs::path("/proc") : scratch.path();
        if (!root) ::chmod(program.c_str(), 0555);
        const AppFolders folders = resolveAppFolders(program);
        if (!root) ::chmod(program.c_str(), 0755);
        QCOMPARE(str(folders.settings), str(config()));
        QCOMPARE(str(folders.data), str(data()));
        QCOMPARE(str(folders.documents), str(documents()));
        QVERIFY(fs::is_directory(config()));
        QVERIFY(fs::is_directory(data()));
        if (!root) QVERIFY(fs::is_empty(program));
    }

    // Installed under a prefix, the program uses the user's folders even where it could write
    // beside itself (root, or a prefix in the home folder), and finds its help page in share.
    void installedProgramUsesTheUsersFoldersAndTheSharedHelp()
    {
        TempDir prefix;
        fs::create_directories(prefix / "bin");
        touch(prefix / "share" / "penlark" / "help" / "index.html");
        QVERIFY(folderIsWritable(prefix / "bin"));
        const AppFolders folders = resolveAppFolders(prefix / "bin");
        QCOMPARE(str(folders.settings), str(config()));
        QCOMPARE(str(folders.data), str(data()));
        QCOMPARE(str(folders.documents), str(documents()));
        QCOMPARE(str(folders.help), str(prefix / "share" / "penlark" / "help"));
        QCOMPARE(str(folders.balance), str(config()));
        QVERIFY(fs::is_directory(config()));
        QVERIFY(fs::is_empty(prefix / "bin"));
    }

    void builtProgramFindsTheHelpPageBesideIt()
    {
        const fs::path program = PENLARK_PROGRAM_DIR;
        QCOMPARE(str(findHelpFolder(program)), str(program / "help"));
        QVERIFY(fs::file_size(program / "help" / "index.html") > 1000);
    }

    // A browser given a file address may drop its "#section": each button's page has none and,
    // for a section, opens the help page at one it has.
    void everyWebButtonsPageOpensAtASectionOfTheHelpPage()
    {
        const fs::path help = fs::path(PENLARK_PROGRAM_DIR) / "help";
        const std::string index = readBytes(help / "index.html");
        for (const std::string_view page : {web::kHandwritingDictionary, web::kWorldHistory, web::kMusicRadio, web::kBlog,
                                            web::kTitlesArticle, web::kContactDeveloper}) {
            QVERIFY2(page.find('#') == std::string_view::npos, page.data());
            const std::string text = readBytes(help / page);
            QVERIFY2(!text.empty(), page.data());
            if (page == "index.html") continue;
            const std::string redirect = "url=index.html#";
            const std::size_t at = text.find(redirect);
            QVERIFY2(at != std::string::npos, page.data());
            const std::size_t start = at + redirect.size();
            const std::string section = text.substr(start, text.find('"', start) - start);
            QVERIFY2(index.find("id=\"" + section + "\"") != std::string::npos, section.c_str());
            QVERIFY2(text.find("location.replace(\"index.html#" + section + "\")") != std::string::npos, page.data());
        }
    }

    void helpPageIsFoundInTheDesktopsDataFolders()
    {
        TempDir program;
        touch(home_ / "system" / "penlark" / "help" / "index.html");
        QCOMPARE(str(findHelpFolder(program.path())), str(home_ / "system" / "penlark" / "help"));
    }

    // With HOME unset (or naming no place of the user's own) the desktop's folders would be
    // made in "/": the user database's home is taken, else the temporary folder.
    void homeThatNamesNoPlaceFallsBackToTheUsersThenTheTemporaryFolder()
    {
        TempDir user;
        const fs::path temporary = "/tmp";
        const std::string mine = user.path().string();
        QCOMPARE(str(chooseHomeFolder(mine.c_str(), "/root", temporary)), str(user.path()));
        QCOMPARE(str(chooseHomeFolder(nullptr, mine.c_str(), temporary)), str(user.path()));
        QCOMPARE(str(chooseHomeFolder("", mine.c_str(), temporary)), str(user.path()));
        QCOMPARE(str(chooseHomeFolder("/", mine.c_str(), temporary)), str(user.path()));
        QCOMPARE(str(chooseHomeFolder("relative/home", mine.c_str(), temporary)), str(user.path()));
        QCOMPARE(str(chooseHomeFolder(nullptr, nullptr, temporary)), str(temporary));
        QCOMPARE(str(chooseHomeFolder(nullptr, "/", temporary)), str(temporary));
        QCOMPARE(str(chooseHomeFolder(nullptr, "/nonexistent", temporary)), str(temporary));
    }

    // A read-only documents folder and home: the dialogs open where a file can be saved.
    void dialogsStartInTheFirstFolderThatCanBeWritten()
    {
        TempDir folder;
        std::ofstream(folder / "file") << "x";
        QCOMPARE(str(writableDialogFolder({folder / "file" / "文档", folder.path()})), str(folder.path()));
        QCOMPARE(str(writableDialogFolder({folder / "file" / "文档", folder / "missing"})),
                 str(fs::temp_directory_path()));
        QCOMPARE(str(writableDialogFolder({})), str(fs::temp_directory_path()));
    }

    void writeProbeLeavesNothingAndFailsWhereNothingCanBeMade()
    {
        TempDir folder;
        QVERIFY(folderIsWritable(folder.path()));
        QVERIFY(fs::is_empty(folder.path()));
        std::ofstream(folder / "file") << "x";
        QVERIFY(!folderIsWritable(folder / "file"));
        QVERIFY(!folderIsWritable(folder / "missing"));
    }
};

PENLARK_GUI_TEST_MAIN(UserFoldersTest)
#include "user_folders_test.moc"
