/*
 * Tests how the program picks its settings, data, documents and balance folders from the state of
 * its own folder. The fixture builds each kind of program folder under a temporary root, and the
 * user's folders also sit under that root. A writable program folder that is not an installed
 * layout keeps everything beside the program. Any other folder sends everything to the user's
 * folders, with the balance in the config folder. The last test checks the installed-layout test
 * itself against several spellings of one path.
 */
#include "app/app_folders.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

// How the program's own folder stands.
enum class ProgramFolder {
    Writable,           // a portable copy unpacked anywhere
    Unwritable,         // a copy in a folder nobody here can write
    InstalledPrefix,    // "<prefix>/bin" beside "<prefix>/share/penlark", writable all the same
    BinWithoutShare,    // a portable copy that happens to sit in a folder named "bin"
};

// One parameter set: `name` labels the instance, `program` picks the folder to build, and
// `portable` says which half of the test's expectations must hold.
struct FolderCase {
    const char* name;
    ProgramFolder program;
    bool portable;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class ChooseAppFolders : public ::testing::TestWithParam<FolderCase> {
protected:
    TempDir root;
    // The user's folders are never created here, so the test can check afterwards that choosing
    // made none of them.
    const UserFolders user{root / "config" / "penlark", root / "data" / "penlark", root / "文档"};
    const fs::path help = root / "help";

    // Maps the case to a path. Only the installed case creates anything here; creating the folder
    // itself is left to the test.
    fs::path programFolder() const
    {
        switch (GetParam().program) {
        case ProgramFolder::Writable: return root / "写作助手";
        case ProgramFolder::Unwritable:
            // Root writes into any folder whatever its bits; nobody can make a file in /proc.
            return ::geteuid() == 0 ? fs::path("/proc") : root / "locked";
        // `share/penlark` is made beside `bin`, so this folder reads as installed even though
        // `bin` stays writable.
        case ProgramFolder::InstalledPrefix: fs::create_directories(root / "share" / "penlark"); return root / "bin";
        case ProgramFolder::BinWithoutShare: return root / "bin";
        }
        return {};
    }
};

TEST_P(ChooseAppFolders, portableCopyKeepsEverythingBesideItElseTheUsersFoldersHoldAllWithTheBalance)
{
    const fs::path program = programFolder();
    // Only folders directly under the temporary root are created, which leaves `/proc` alone in
    // the root-user case.
    if (program.parent_path() == root.path()) fs::create_directories(program);
    // The locked folder is read-only just for the call. Its write bits come back at once, before
    // any expectation runs.
    if (program == root / "locked") ::chmod(program.c_str(), 0555);
    const AppFolders folders = chooseAppFolders(program, user, help);
    if (program == root / "locked") ::chmod(program.c_str(), 0755);

    EXPECT_EQ(folders.help, help);
    // No case sets a temporary folder.
    EXPECT_TRUE(folders.temporary.empty());
    if (GetParam().portable) {
        EXPECT_EQ(folders.settings, program);
        EXPECT_EQ(folders.data, program);
        EXPECT_EQ(folders.documents, program);
        EXPECT_TRUE(folders.balance.empty()) << "a portable copy keeps the balance where it is started from";
    } else {
        EXPECT_EQ(folders.settings, user.config);
        EXPECT_EQ(folders.data, user.data);
        EXPECT_EQ(folders.documents, user.documents);
        EXPECT_EQ(folders.balance, user.config);
    }
    // Choosing makes nothing, and leaves no probe behind.
    EXPECT_FALSE(fs::exists(user.config));
    EXPECT_FALSE(fs::exists(user.data));
    // A program folder made here must still be empty, so no probe file is left behind. `/proc` is
    // skipped.
    if (program.parent_path() == root.path()) {
        EXPECT_TRUE(fs::is_empty(program));
    }
}

// The last argument names each instance after its case, for example
// `ProgramFolders/ChooseAppFolders.writable/...`.
INSTANTIATE_TEST_SUITE_P(ProgramFolders, ChooseAppFolders,
                         ::testing::Values(FolderCase{"writable", ProgramFolder::Writable, true},
                                           FolderCase{"unwritable", ProgramFolder::Unwritable, false},
                                           FolderCase{"installed", ProgramFolder::InstalledPrefix, false},
                                           FolderCase{"binWithoutShare", ProgramFolder::BinWithoutShare, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsInstalledLayout, aBinFolderBesideSharePenlarkHoweverItIsWritten)
{
    TempDir prefix;
    fs::create_directories(prefix / "bin");
    EXPECT_FALSE(isInstalledLayout(prefix / "bin"));
    fs::create_directories(prefix / "share" / "penlark");
    EXPECT_TRUE(isInstalledLayout(prefix / "bin"));
    // A trailing slash and a path through `share/..` still name the same `bin`. `share` itself
    // does not count as a `bin` folder.
    EXPECT_TRUE(isInstalledLayout(prefix.path().string() + "/bin/"));
    EXPECT_TRUE(isInstalledLayout(prefix / "share" / ".." / "bin"));
    EXPECT_FALSE(isInstalledLayout(prefix / "share"));
}

} // namespace
} // namespace penlark::test
