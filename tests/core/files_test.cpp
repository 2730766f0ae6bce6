/*
 * Tests the file helpers: atomic whole-file writes, file names proposed from titles, removal of
 * stale temporaries, classifying a path without opening it, and private files and folders. Each
 * scenario runs in its own TempDir. namesIn lists a folder so a test can show that no extra names
 * were left behind, and age backdates modification times so that entries pass the cleanup's age
 * limit. One test starts a TestApp to see that startup cleans the program's folder.
 * writeWholeFileAtomically reports success as nullopt, whereas writePrivateFileAtomically returns
 * false on success and true on refusal.
 */
#include "app/files.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

// Lists only the top level of the folder, as a sorted set of names.
std::set<std::string> namesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Sets the modification time to `by` before now, using the file clock.
void age(const fs::path& path, std::chrono::minutes by)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - by);
}

TEST(AtomicWrite, aNameOfTheFullLengthIsWritten_andNoTemporaryIsLeft)
{
    TempDir dir;
    // 85 characters of three UTF-8 bytes: 255 bytes, the longest name a folder holds.
    std::string name;
    for (int i = 0; i < 85; ++i) name += "章";
    ASSERT_EQ(name.size(), 255u);
    // Writing twice checks both creating the file and replacing it; afterwards the folder must
    // hold only the target name.
    EXPECT_EQ(writeWholeFileAtomically(dir / name, "first"), std::nullopt);
    EXPECT_EQ(writeWholeFileAtomically(dir / name, "second"), std::nullopt);
    EXPECT_EQ(readBytes(dir / name), "second");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name});
}

TEST(PlainFileName, proposesANameNeverAPath)
{
    const std::string longTitle(300, 'a');
    std::string longChinese;
    for (int i = 0; i < 100; ++i) longChinese += "章";
    // Separators, reserved characters and control characters each become one "_". Leading and
    // trailing dots and spaces are stripped, and "../x" becomes ".._x" and then "_x". A name left
    // empty falls back to "未命名". The cap is 200 bytes: 100 three-byte characters stop at 198 bytes
    // (66 characters), since 200 would split the 67th character.
    const std::pair<std::string, std::string> cases[] = {
        {"第一章", "第一章"},
        {"../x", "_x"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"/tmp/x", "_tmp_x"},
        {"a/b\\c:d", "a_b_c_d"},
        {"...", "未命名"},
        {"", "未命名"},
        {" . 序", "序"},
        {"尾声. ", "尾声"},
        {"问?\"<>|*", "问______"},
        {"行\r\n\t末", "行___末"},
        {longTitle, std::string(200, 'a')},
        {longChinese, longChinese.substr(0, 198)},  // cut between characters, not inside one
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(plainFileName(title), name) << title;
}

TEST(StaleTemporaries, onlyOldLeftoversOfOurOwnNamingAreRemoved)
{
    TempDir dir;
    // As these cases show, ours are ".plk-" plus eight lowercase hex digits plus ".tmp", or a
    // dotted .ini, .txt or .wav name plus ".tmp" and one to six digits. Uppercase hex, seven
    // digits, a missing or extra prefix, non-digits and other inner names stay.
    const std::set<std::string> ours = {".plk-0123abcd.tmp", ".setting.ini.tmp123456", ".setting.ini.tmp7",
                                        ".第1章.txt.tmp42", ".录音.wav.tmp9"};
    // Look-alikes that are not ours, or not old enough, or not plain files, stay.
    const std::set<std::string> others = {".notes.tmp1",        "setting.ini.tmp123",  ".setting.ini.tmp1234567",
                                          ".plk-0123ABCD.tmp",  ".plk-0123abc.tmp",    "x.plk-0123abcd.tmp",
                                          ".setting.ini.tmpx1", ".photo.jpg.tmp12",    "setting.ini",
                                          "第1章.txt"};
    for (const std::string& name : ours) writeBytes(dir / name, "x");
    for (const std::string& name : others) writeBytes(dir / name, "x");
    // Everything created so far is an hour old; the four .plk entries made after this keep the
    // current time.
    for (const auto& entry : fs::directory_iterator(dir.path())) age(entry.path(), std::chrono::minutes(60));
    writeBytes(dir / ".plk-00000001.tmp", "a write in progress");
    fs::create_directory(dir / ".plk-00000002.tmp");
    ::mkfifo((dir / ".plk-00000003.tmp").c_str(), 0600);
    fs::create_symlink(dir / "第1章.txt", dir / ".plk-00000004.tmp");

    // Expected to remove exactly the aged `ours` set and nothing else.
    removeStaleTemporaries(dir.path());

    std::set<std::string> expected = others;
    expected.insert({".plk-00000001.tmp", ".plk-00000002.tmp", ".plk-00000003.tmp", ".plk-00000004.tmp"});
    EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(StaleTemporaries, startupClearsThemBesideTheProgram)
{
    TestApp t;
    writeBytes(t.programDir / ".setting.ini.tmp31337", "[软件设置]");
    writeBytes(t.programDir / ".plk-deadbeef.tmp", "x");
    // Thirty minutes is enough to count as stale here; after startup, setting.ini must still exist
    // beside the program.
    age(t.programDir / ".setting.ini.tmp31337", std::chrono::minutes(30));
    age(t.programDir / ".plk-deadbeef.tmp", std::chrono::minutes(30));
    t.start();
    EXPECT_FALSE(fs::exists(t.programDir / ".setting.ini.tmp31337"));
    EXPECT_FALSE(fs::exists(t.programDir / ".plk-deadbeef.tmp"));
    EXPECT_TRUE(fs::exists(t.programDir / "setting.ini"));
}

TEST(InspectPath, tellsRegularFilesFromEverythingElseWithoutOpening)
{
    TempDir dir;
    writeBytes(dir / "a.txt", "12345");
    fs::create_directory(dir / "folder.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    // The kind follows the file type, not the name: a folder named .txt, a FIFO named .wav and the
    // /dev/null device are all NotRegular.
    EXPECT_EQ(inspectPath(dir / "a.txt").kind, FileKind::Regular);
    EXPECT_EQ(inspectPath(dir / "a.txt").size, 5u);
    EXPECT_EQ(inspectPath(dir / "folder.txt").kind, FileKind::NotRegular);
    EXPECT_EQ(inspectPath(dir / "pipe.wav").kind, FileKind::NotRegular);
    EXPECT_EQ(inspectPath("/dev/null").kind, FileKind::NotRegular);
    EXPECT_EQ(inspectPath(dir / "missing.txt").kind, FileKind::Missing);
    // Reading a pipe gives nothing at once instead of waiting for a writer.
    EXPECT_EQ(readWholeFile(dir / "pipe.wav"), std::nullopt);
}

} // namespace
} // namespace penlark::test

namespace penlark::test {
namespace {

// A private file is what stands at its name, never what a link there leads to, and only its
// owner reads it.
TEST(PrivateFile, aLinkFolderOrPipeAtTheNameIsRefusedAndLeftAlone_aFileIsWrittenForItsOwnerOnly)
{
    TempDir dir;
    writeBytes(dir / "target.txt", "someone else's");
    fs::create_symlink(dir / "target.txt", dir / "link");
    fs::create_directory_symlink(dir.path(), dir / "folder-link");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"link", "folder-link", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        // For a link, a link to a folder, a folder and a pipe, the write is refused (true) and the
        // read yields nothing; the checks after the loop show that the links remain links and the
        // link target keeps its bytes.
        EXPECT_TRUE(writePrivateFileAtomically(dir / name, "ours"));
        EXPECT_FALSE(readPrivateFile(dir / name));
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "folder-link"));
    EXPECT_EQ(readBytes(dir / "target.txt"), "someone else's");

    ::chmod((dir / "target.txt").c_str(), 0644);
    for (const char* name : {"new.txt", "target.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writePrivateFileAtomically(dir / name, "ours"));
        EXPECT_EQ(readPrivateFile(dir / name), "ours");
        // Masking with perms::all drops set-id and sticky bits, so only the nine access bits are
        // compared.
        EXPECT_EQ(fs::status(dir / name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    // No temporary or extra name may remain after the six writes.
    EXPECT_EQ(names, (std::set<std::string>{"target.txt", "link", "folder-link", "folder", "pipe", "new.txt"}));
}

// A folder of ours in a place every user writes: made private, and refused when it is a link
// or a plain file.
TEST(PrivateFile, aPrivateFolderIsMadeWithMode0700_andALinkInItsPlaceIsRefused)
{
    TempDir dir;
    const fs::path folder = dir / "penlark-1" / "abc";
    // Missing parents are created as well, and both levels must end up 0700.
    ASSERT_TRUE(makePrivateFolder(folder));
    EXPECT_EQ(fs::status(folder.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    ::chmod(folder.c_str(), 0777);
    // Calling it again on an existing folder that is 0777 must tighten it back to 0700.
    ASSERT_TRUE(makePrivateFolder(folder));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "penlark-2");
    // A parent that is a link to another folder is refused, and nothing is created inside the
    // link's target; a plain file where the parent should be is also refused.
    EXPECT_FALSE(makePrivateFolder(dir / "penlark-2" / "abc"));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    writeBytes(dir / "penlark-3", "a file");
    EXPECT_FALSE(makePrivateFolder(dir / "penlark-3" / "abc"));
}

} // namespace
} // namespace penlark::test
