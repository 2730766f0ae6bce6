/*
 * Checks which bytes a chapter is saved in. A new text follows the 排版/新文本编码 setting: code page 936
 * when the setting is unset, and UTF-8 when it says so. That encoding is kept across reopening and
 * later saves, while a loaded file keeps the encoding it was read in. NewTextApp sets up a typed,
 * unsaved chapter, and saveTo or saveChapterInPlace then writes it, taking the path from a queued
 * dialog answer.
 */
#include "book/chapter_commands.h"
#include "writing/document_opening.h"

#include "test_app.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

constexpr const char* kEditor = "编辑框1";

GbText gb(const char* utf8) { return GbText::fromUtf8(utf8); }

struct NewTextApp : TestApp {
    explicit NewTextApp(const char* encoding = nullptr)
    {
        // Written before start() so the run begins with it; a null encoding leaves the setting
        // absent, which is the default case.
        if (encoding != nullptr) writeSetting("排版", "新文本编码", encoding);
        start();
        view().setText("章节名称", "第一章"_gb);
        view().userClick("开始书写按钮");
        view().userEditText(kEditor, gb("第一章\r\n正文，好。"));
    }
    // The start button, now "立刻保存", saving to `path`.
    void saveTo(const std::filesystem::path& path)
    {
        // Queued before the click, since the save dialog the click opens takes its path from this
        // list.
        ui.dialogAnswers.push_back(path);
        view().userClick("开始书写按钮");
    }
};

TEST(NewDocumentEncoding, byDefaultANewTextIsCodePage936)
{
    NewTextApp t;
    const std::filesystem::path path = t.programDir / "第一章.txt";
    t.saveTo(path);
    EXPECT_EQ(readBytes(path), gb("第一章\r\n正文，好。").bytes());
}

TEST(NewDocumentEncoding, withTheSettingANewTextIsUtf8AndReopensAndSavesAsUtf8)
{
    NewTextApp t("UTF-8");
    const std::filesystem::path path = t.programDir / "第一章.txt";
    t.saveTo(path);
    EXPECT_EQ(readBytes(path), "第一章\r\n正文，好。");

    ASSERT_TRUE(loadDocument(*t.app, path));
    EXPECT_EQ(t.state().documentEncoding, DocumentEncoding::Utf8);
    // The editor holds the same GbText as was typed, so the UTF-8 file was decoded as UTF-8 on
    // loading.
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n正文，好。"));
    t.view().userEditText(kEditor, gb("第一章\r\n正文，改了。"));
    t.ui.answers.push_back(answer::Yes);
    t.view().userClick("开始书写按钮");
    EXPECT_EQ(readBytes(path), "第一章\r\n正文，改了。");
}

TEST(NewDocumentEncoding, ctrlSOnANewTextUsesTheSettingAndKeepsIt)
{
    NewTextApp t("UTF-8");
    const std::filesystem::path path = t.programDir / "第一章.txt";
    t.ui.dialogAnswers.push_back(path);
    ASSERT_TRUE(saveChapterInPlace(*t.app));
    EXPECT_EQ(readBytes(path), "第一章\r\n正文，好。");
    EXPECT_EQ(t.state().documentEncoding, DocumentEncoding::Utf8);
    t.view().userEditText(kEditor, gb("第一章\r\n正文，又写了。"));
    // No path is queued this time: the second save goes to the file already chosen, still in
    // UTF-8.
    ASSERT_TRUE(saveChapterInPlace(*t.app));
    EXPECT_EQ(readBytes(path), "第一章\r\n正文，又写了。");
}

TEST(NewDocumentEncoding, anOpenedDocumentKeepsItsOwnEncoding)
{
    TestApp t;
    t.writeSetting("排版", "新文本编码", "UTF-8");
    t.start();
    const std::filesystem::path path = t.programDir / "旧稿.txt";
    // The file is in GB bytes while the setting says UTF-8, and the save must write GB bytes back.
    writeBytes(path, gb("旧稿\r\n原来的文字").bytes());
    ASSERT_TRUE(loadDocument(*t.app, path));
    t.view().userEditText(kEditor, gb("旧稿\r\n改过的文字"));
    t.ui.answers.push_back(answer::Yes);
    t.view().userClick("开始书写按钮");
    EXPECT_EQ(readBytes(path), gb("旧稿\r\n改过的文字").bytes());
}

TEST(NewDocumentEncoding, thePagesBoxKeepsTheSetting)
{
    TestApp t;
    t.start();
    EXPECT_FALSE(t.view().checked("新文本UTF8"));
    t.view().userClick("新文本UTF8");
    EXPECT_EQ(t.setting("排版", "新文本编码"), "UTF-8"_gb);
    t.view().userClick("新文本UTF8");
    EXPECT_EQ(t.setting("排版", "新文本编码"), "GBK"_gb);
}

} // namespace
} // namespace penlark::test
