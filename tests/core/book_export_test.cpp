/*
 * Drives the export window end to end through TestApp. Each test opens a chapter by dropping it on
 * the main view, picks the scope and format in the export window, queues the answer the save
 * dialog will give, and presses the export button. The fixture writes two chapters with different
 * encodings and line breaks, so a whole-book export shows both being read and joined. The checks
 * cover the exported bytes, the dialog's starting folder and proposed name, the remembered
 * choices, and what is told when the write fails or there is nothing to export.
 */
#include "export/book_export.h"
#include "export/export_window.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

// The program started, a book folder with two chapters on disk, and the export window open.
struct BookExport : ::testing::Test {
    TestApp t;
    TempDir book;

    BookExport()
    {
        t.start();
        // 第1章 is stored as GbText bytes with CRLF breaks; 第2章 is stored as UTF-8 with a byte-order
        // mark and LF breaks.
        writeBytes(book / "第1章.txt", GbText::fromUtf8("第一章\r\n\u3000\u3000甲。\r\n").bytes());
        writeBytes(book / "第2章.txt", "\xEF\xBB\xBF第二章\n\u3000\u3000乙。\n");
    }
    View& window() { return *t.app->exportWindow; }
    void open(const char* name)
    {
        t.view().userDropFiles({book / name});
        // A disabled title box is how these tests tell that a writing session has begun.
        ASSERT_FALSE(t.view().enabled("章节名称"));
    }
    // Picks the scope and the format in the window as a writer would, then presses 导出….
    void exportAs(bool wholeBook, const char* format, std::optional<std::filesystem::path> target)
    {
        openExportWindow(*t.app);
        window().setChecked("导出本章", !wholeBook);
        window().setChecked("导出全书", wholeBook);
        // Exactly one format box ends up checked, the one whose name equals format.
        for (const char* name : {"格式EPUB", "格式DOCX", "格式文本"}) window().setChecked(name, std::string(name) == format);
        // The save dialog takes its answer from this queue; a nullopt here would stand for a
        // cancelled dialog.
        t.ui.dialogAnswers.push_back(std::move(target));
        window().userClick("导出按钮");
    }
};

TEST_F(BookExport, wholeBookTakesTheOpenChaptersUnsavedTextAndTheOthersFromDisk)
{
    open("第2章.txt");
    t.view().userEditText("编辑框1", t.view().text("编辑框1") + "丙，尚未保存。"_gb);
    exportAs(true, "格式文本", book / "全书.txt");

    // The open 第2章 contributes its edited, unsaved text, while 第1章 is read from disk. The result
    // has LF breaks, no byte-order mark, and a blank line between the chapters.
    EXPECT_EQ(readBytes(book / "全书.txt"), "第一章\n\u3000\u3000甲。\n\n第二章\n\u3000\u3000乙。\n丙，尚未保存。");
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].initialDirectory, book.path());
    EXPECT_NE(window().text("导出状态").toUtf8().find("已导出 2 章"), std::string::npos);
    // The chapters on disk are untouched, the session goes on.
    EXPECT_EQ(readBytes(book / "第2章.txt"), "\xEF\xBB\xBF第二章\n\u3000\u3000乙。\n");
    EXPECT_FALSE(t.view().enabled("章节名称"));
}

TEST_F(BookExport, choicesAreRememberedForTheNextExport)
{
    open("第1章.txt");
    openExportWindow(*t.app);
    window().setText("书名框", "山海"_gb);
    window().setText("作者框", "林某"_gb);
    exportAs(true, "格式DOCX", book / "山海.docx");
    EXPECT_EQ(t.ui.saveRequests.at(0).proposedName, std::filesystem::path("山海.docx"));

    closeExportWindow(*t.app);
    // Dropping the window forces a fresh one, so the checks below read remembered settings rather
    // than leftover widget state.
    t.app->exportWindow.reset();
    openExportWindow(*t.app);
    EXPECT_TRUE(window().checked("导出全书"));
    EXPECT_TRUE(window().checked("格式DOCX"));
    EXPECT_EQ(window().text("作者框"), "林某"_gb);
    EXPECT_EQ(t.setting("导出", "格式"), "DOCX"_gb);
}

TEST_F(BookExport, aFailedWriteIsToldAndNothingIsLeftBehind)
{
    open("第1章.txt");
    exportAs(false, "格式EPUB", book / "没有这个文件夹" / "第一章.epub");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("导出的文件没有写成"), std::string::npos);
    // The failed export does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(book / "没有这个文件夹"));
}

TEST_F(BookExport, withNothingBeingWrittenNoDialogOpensAndTheWindowSaysWhy)
{
    // No chapter is open here, so exporting this chapter has nothing to write.
    exportAs(false, "格式EPUB", book / "x.epub");
    EXPECT_TRUE(t.ui.saveRequests.empty());
    EXPECT_FALSE(window().text("导出状态").empty());
    EXPECT_FALSE(std::filesystem::exists(book / "x.epub"));
}

} // namespace
} // namespace penlark::test
