// A document that another program changes while it is open: the writer is told, and saving
// never destroys either version.
#include "app/file_watcher.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

std::string gb(const char* utf8) { return GbText::fromUtf8(utf8).bytes(); }

// A watcher the test fires by hand, as the platform's does when the file changes.
class ManualWatcher : public FileWatcher {
public:
    fs::path path;
    std::function<void()> changed;
    void watch(const fs::path& watched, std::function<void()> listener) override
    {
        path = watched;
        changed = std::move(listener);
    }
    void fire()
    {
        if (changed) changed();
    }
};

enum class Change { ReplacedByRename, RewrittenInPlace, RewrittenInPlaceSameSizeAndTime };

// What another program (an editor, a sync tool) does to the file.
void changeBehindTheEditor(const fs::path& path, Change change, const std::string& bytes)
{
    // The stat is taken before any write so that the same-size case can put back the original
    // access and modification times afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (change == Change::ReplacedByRename) {
        // The new bytes go to a fresh file in the same folder, which is then renamed over the
        // path. The name then refers to a different file from the one the editor opened.
        const fs::path fresh = path.parent_path() / ".sync-tmp";
        writeBytes(fresh, bytes);
        fs::rename(fresh, path);
        return;
    }
    writeBytes(path, bytes);  // truncates and writes the same file
    if (change == Change::RewrittenInPlaceSameSizeAndTime) {
        // This case requires the new bytes to match the old length exactly, which is why `theirs`
        // and `opened` are kept the same size.
        ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
        // Restoring the earlier access and modification times leaves size and time as they were,
        // so only reading the bytes can reveal the change.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
}

// Members are built in declaration order, so `docs` exists before `path` is formed from it, and
// the watcher exists before the constructor hands it to the app.
struct OpenDocument {
    TestApp t;
    TempDir docs;
    ManualWatcher watcher;
    fs::path path = docs / "第一章.txt";
    const std::string opened = gb("第一章\r\n天地玄黄");
    const std::string theirs = gb("第一章\r\n宇宙洪荒");  // the same size: a rewrite may keep size and time
    const std::string ours = gb("第一章\r\n天地玄黄我写的");

    // Each test starts mid-session: the file holds `opened`, and the editor holds `ours`, which is
    // unsaved and differs from both disk versions.
    OpenDocument()
    {
        t.app->documentWatcher = &watcher;
        t.start();
        writeBytes(path, opened);
        t.view().userDropFiles({path});
        t.view().userEditText("编辑框1", GbText::fromBytes(ours));
    }
    // Answers are queued before the click and taken in order by the dialogs it raises. The first
    // answer goes to the overwrite question, and any later ones go to questions that follow it.
    void save(std::initializer_list<int> answers)
    {
        for (const int a : answers) t.ui.answers.push_back(a);
        t.view().userClick("开始书写按钮");
    }
    // The chapter-name box is disabled while a writing session runs, so a disabled box means a
    // session is in progress.
    bool inSession() { return !t.view().enabled("章节名称"); }
    // This is the name of a copy set beside the document: the title, a space, a label, and a fixed
    // stamp.
    fs::path beside(const char* what) { return docs / (std::string("第一章 ") + what + " 20150901-080503.txt"); }
};

struct DiskConflict : OpenDocument, ::testing::TestWithParam<Change> {};

TEST_P(DiskConflict, keepBoth_savesTheTextBesideAndLeavesTheirVersion)
{
    changeBehindTheEditor(path, GetParam(), theirs);
    // The first Yes overwrites. The second Yes, at the conflict question (message 1, whose low
    // three flag bits give Yes/No/Cancel), keeps both. Message 2 then names the copy.
    save({answer::Yes, answer::Yes});
    ASSERT_EQ(t.ui.messages.size(), 3u);
    EXPECT_TRUE(t.ui.messages[1].text.startsWith("这个文件在您打开或上次保存之后，被其他程序改动过"_gb));
    EXPECT_EQ(t.ui.messages[1].buttonsAndIcon & 7, mb::YesNoCancel);
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_EQ(readBytes(beside("冲突副本")), ours);
    EXPECT_NE(t.ui.messages[2].text.find(GbText::fromUtf8(beside("冲突副本").string())), GbText::npos);
    EXPECT_FALSE(inSession());
}

TEST_P(DiskConflict, overwrite_setsTheirVersionAsideFirst)
{
    changeBehindTheEditor(path, GetParam(), theirs);
    // Answering No at the conflict question writes our text, but only after the disk version has
    // been saved beside it.
    save({answer::Yes, answer::No});
    EXPECT_EQ(readBytes(path), ours);
    EXPECT_EQ(readBytes(beside("原有版本")), theirs);
    EXPECT_TRUE(t.ui.messages.back().text.startsWith("文件已经保存\r\n磁盘上原来的版本另存为："_gb));
    EXPECT_FALSE(inSession());
}

TEST_P(DiskConflict, cancel_writesNothingAndTheSessionGoesOn)
{
    changeBehindTheEditor(path, GetParam(), theirs);
    save({answer::Yes, answer::Cancel});
    EXPECT_EQ(readBytes(path), theirs);
    // Exactly one entry remains in the folder, so no copy or temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(docs.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(inSession());
    EXPECT_EQ(t.view().text("编辑框1").bytes(), ours);
}

INSTANTIATE_TEST_SUITE_P(Changes, DiskConflict,
                         ::testing::Values(Change::ReplacedByRename, Change::RewrittenInPlace,
                                           Change::RewrittenInPlaceSameSizeAndTime),
                         [](const auto& info) {
                             // This names each instance of the suite. The empty return is reached
                             // only for a value outside the enum.
                             switch (info.param) {
                             case Change::ReplacedByRename: return "replacedByRename";
                             case Change::RewrittenInPlace: return "rewrittenInPlace";
                             case Change::RewrittenInPlaceSameSizeAndTime: return "rewrittenSameSizeAndTime";
                             }
                             return "";
                         });

// While writing, the watcher's news is told once per change, and not for the program's own
// save. (A rewrite that keeps size and time is found at saving, where the file is read.)
TEST(DiskChangeNotice, isToldOncePerChangeWhileWriting)
{
    for (const Change change : {Change::ReplacedByRename, Change::RewrittenInPlace}) {
        SCOPED_TRACE(change == Change::ReplacedByRename ? "replaced" : "rewritten");
        OpenDocument c;
        EXPECT_EQ(c.watcher.path, c.path);
        // A fire with the file unchanged raises nothing, because the news depends on the file
        // differing from what was opened.
        c.watcher.fire();
        EXPECT_TRUE(c.t.ui.messages.empty()) << "nothing changed yet";
        changeBehindTheEditor(c.path, change, c.theirs);
        c.watcher.fire();
        // The second fire for the same change adds no message, so each change is told once.
        c.watcher.fire();
        ASSERT_EQ(c.t.ui.messages.size(), 1u);
        EXPECT_TRUE(c.t.ui.messages[0].text.startsWith("您正在编辑的文件刚被其他程序改动了"_gb));
        EXPECT_EQ(c.t.view().text("编辑框1").bytes(), c.ours) << "the editor is left as it is";
        changeBehindTheEditor(c.path, Change::ReplacedByRename, gb("又一个版本"));
        c.watcher.fire();
        EXPECT_EQ(c.t.ui.messages.size(), 2u);
        // Removing the file gives a different notice from a change.
        fs::remove(c.path);
        c.watcher.fire();
        ASSERT_EQ(c.t.ui.messages.size(), 3u);
        EXPECT_TRUE(c.t.ui.messages[2].text.startsWith("您正在编辑的文件已被删除或移走"_gb));

        // Only one answer is queued, for the overwrite question: with the file removed, no
        // conflict question is asked.
        c.save({answer::Yes});
        EXPECT_EQ(readBytes(c.path), c.ours);
        c.watcher.fire();
        // The count is five: the three notices so far, plus the save's question and its notice.
        // The fire after our own save adds nothing.
        EXPECT_EQ(c.t.ui.messages.size(), 5u) << "the save's own question and notice, no news";
        EXPECT_TRUE(c.watcher.path.empty()) << "the session is over: nothing is watched";
    }
}

// Nothing to lose on disk: the form's own question and nothing more.
TEST(DiskUnchanged, touchedOrRemovedFile_isSavedWithoutTheNewQuestion)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "touched");
        TestApp t;
        TempDir docs;
        t.start();
        const fs::path path = docs / "笔记.txt";
        writeBytes(path, gb("笔记\r\n旧"));
        t.view().userDropFiles({path});
        t.view().userEditText("编辑框1", "笔记\r\n新"_gb);
        if (removed) {
            fs::remove(path);
        } else {
            writeBytes(path, gb("笔记\r\n旧"));  // written again as it was: a new time, the same text
        }
        t.ui.answers.push_back(answer::Yes);
        t.view().userClick("开始书写按钮");
        // The first message is the overwrite question, whatever its text, followed only by the
        // saved notice.
        EXPECT_EQ(t.ui.messageTexts(), std::vector<GbText>({t.ui.messages[0].text, "文件已经保存"_gb}));
        EXPECT_EQ(readBytes(path), gb("笔记\r\n新"));
        EXPECT_EQ(std::distance(fs::directory_iterator(docs.path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace penlark::test
