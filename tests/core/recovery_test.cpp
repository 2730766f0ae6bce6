// Recovery of a session that did not end: the file it keeps, when it is written and removed,
// and what the next start does with it.
#include "recovery/recovery.h"
#include "app/background_writer.h"
#include "test_app.h"
#include "writing/document_encoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace penlark::test {
namespace {

// Three records cover the escapes: a title with a percent sign and CRLF, a path holding a newline,
// a percent sign and a high byte, and a text of many newlines followed by a line shaped like a
// header field.
TEST(RecoveryRecord, everyRecordReadsBackAsWritten_andDamagedFilesAreRefused)
{
    const RecoveryRecord records[] = {
        {"第1章"_gb, "第1章\r\n正文"_gb, {}, DocumentEncoding::CodePage936, false, false},
        {"a%b\r\nc"_gb, GbText(), std::filesystem::path("/tmp/x\ny%z\xFF.txt"), DocumentEncoding::Utf16BeWithMark, true, true},
        {"长"_gb, GbText::fromBytes(std::string(100000, '\n') + "length: 3\r\n\r\n"), "/d/长.txt",
         DocumentEncoding::Unrecognised, false, true},
    };
    for (const RecoveryRecord& record : records) {
        SCOPED_TRACE(record.title.toUtf8());
        const std::string bytes = formatRecoveryRecord(record);
        const std::optional<RecoveryRecord> read = parseRecoveryRecord(bytes);
        // Every field must come back equal, including the encoding and both flags.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->title, record.title);
        EXPECT_EQ(read->text, record.text);
        EXPECT_EQ(read->documentPath, record.documentPath);
        EXPECT_EQ(read->encoding, record.encoding);
        EXPECT_EQ(read->lineFeeds, record.lineFeeds);
        EXPECT_EQ(read->openedDocument, record.openedDocument);

        // A file cut short, one byte too many, another header: none of them is taken up.
        EXPECT_FALSE(parseRecoveryRecord(bytes.substr(0, bytes.size() - 1)));
        EXPECT_FALSE(parseRecoveryRecord(bytes + "x"));
        EXPECT_FALSE(parseRecoveryRecord("X" + bytes));
    }
    std::string badEncoding = formatRecoveryRecord(records[0]);
    // 11 is the length of "encoding: 0", so only the number changes, and it becomes one the parser
    // must refuse.
    badEncoding.replace(badEncoding.find("encoding: 0"), 11, "encoding: 9");
    EXPECT_FALSE(parseRecoveryRecord(badEncoding));
    std::string badEscape = formatRecoveryRecord(records[1]);
    // records[1]'s title has a percent sign, so its formatted form holds %25, and %G5 is not a
    // valid escape.
    badEscape.replace(badEscape.find("%25"), 3, "%G5");
    EXPECT_FALSE(parseRecoveryRecord(badEscape));
}

struct Recovery : ::testing::Test {
    TestApp t;
    Recovery() { t.start(); }

    // The path comes from the app, so two TestApps over different folders each have their own
    // file.
    std::filesystem::path file() { return recoveryFilePath(*t.app); }
    std::optional<RecoveryRecord> onDisk()
    {
        // An absent file and an unreadable one both give nullopt here.
        if (!std::filesystem::exists(file())) return std::nullopt;
        return parseRecoveryRecord(readBytes(file()));
    }
    void startSession(const char* title)
    {
        t.view().userEditText("章节名称", GbText::fromUtf8(title));
        t.view().userClick("开始书写按钮");
    }
    void type(const GbText& more)
    {
        t.view().userEditText("编辑框1", t.view().text("编辑框1") + more);
    }
    // Files in the settings folder other than setting.ini.
    std::vector<std::filesystem::path> others()
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(t.programDir.path())) {
            if (entry.path().filename() != "setting.ini") found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(Recovery, aSessionIsWrittenALittleAfterTheFirstEdit_notAtEveryKey_andGoesWhenSaved)
{
    startSession("第1章");
    // Starting a session arms the timer with kRecoveryDelayMs before any write.
    ASSERT_TRUE(t.recoveryTimer.running());
    EXPECT_EQ(t.recoveryTimer.lastDelay, kRecoveryDelayMs);
    for (const char* piece : {"天", "色", "将", "晚"}) type(GbText::fromUtf8(piece));
    EXPECT_FALSE(std::filesystem::exists(file()));  // no disk write on the typing path

    // fire() returns true only when the timer was running, and the write happens on that firing.
    ASSERT_TRUE(t.recoveryTimer.fire());
    const std::optional<RecoveryRecord> kept = onDisk();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "第1章"_gb);
    EXPECT_EQ(kept->text, "第1章\r\n天色将晚"_gb);
    // A new session has no document behind it, so the path stays empty.
    EXPECT_TRUE(kept->documentPath.empty());

    type("。"_gb);
    ASSERT_TRUE(t.recoveryTimer.fire());
    EXPECT_EQ(onDisk()->text, "第1章\r\n天色将晚。"_gb);

    t.ui.dialogAnswers.push_back(t.programDir / "第1章.txt");
    t.view().userClick("开始书写按钮");
    EXPECT_FALSE(std::filesystem::exists(file()));
    // Saving stops the timer, so a later fire() does nothing and returns false.
    EXPECT_FALSE(t.recoveryTimer.running());
    EXPECT_FALSE(t.recoveryTimer.fire());
}

// The real program writes the file on a thread of its own. A write still under way when the
// session is saved must not bring the file back; one asked for at closing must be on the disk.
TEST_F(Recovery, writtenOffTheTypingPath_aLateWriteNeverOutlivesTheSession)
{
    // Every write waits 50 ms first, so a write the timer queued is still under way when the save
    // click comes.
    struct SlowFiles : FileSystem {
        std::optional<std::string> readFile(const std::filesystem::path& path) override { return readWholeFile(path); }
        std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                       Flush flush) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return writeWholeFileAtomically(path, bytes, flush);
        }
    } slowFiles;
    BackgroundWriter writer(slowFiles);
    t.app->recoveryWriter = &writer;

    startSession("第1章");
    type("天色将晚"_gb);
    ASSERT_TRUE(t.recoveryTimer.fire());
    // Waited on before reading, so the queued write has finished.
    writer.finish();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->text, "第1章\r\n天色将晚"_gb);

    type("。"_gb);
    ASSERT_TRUE(t.recoveryTimer.fire());  // under way while the writer saves
    t.ui.dialogAnswers.push_back(t.programDir / "第1章.txt");
    // Saving while the slow write is still under way: the test expects that write not to bring the
    // file back afterwards.
    t.view().userClick("开始书写按钮");
    writer.finish();
    EXPECT_FALSE(std::filesystem::exists(file()));

    startSession("第2章");
    type("夜深了"_gb);
    t.stop();  // the save dialog, unanswered, is cancelled
    // Stopping must leave the latest text on disk even though the timer never fired for it.
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->text, "第2章\r\n夜深了"_gb);
    // Cleared before the writer on this stack is destroyed.
    t.app->recoveryWriter = nullptr;
}

TEST_F(Recovery, anAbandonedSessionLeavesNothingToRecover)
{
    startSession("草稿");
    type("不要了"_gb);
    t.recoveryTimer.fire();
    ASSERT_TRUE(std::filesystem::exists(file()));
    // Two OK answers for the two questions the abandon click asks.
    t.ui.answers = {answer::Ok, answer::Ok};
    t.view().userClick("放弃编辑");
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Closing without saving (the save dialog or the overwrite question cancelled) keeps the
// latest text, also what was typed after the last timed write.
TEST_F(Recovery, closingWithoutSavingKeepsTheLatestText)
{
    struct Case {
        const char* name;
        bool loaded;
        std::deque<int> answers;
    };
    // Without a queued dialog answer the save dialog is cancelled; for a loaded document the
    // overwrite question gets Cancel.
    const Case cases[] = {{"save dialog cancelled", false, {}}, {"overwrite question cancelled", true, {answer::Cancel}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        app.start();
        if (c.loaded) {
            writeBytes(app.programDir / "旧文.txt", "旧文"_gb.bytes());
            app.view().userDropFiles({app.programDir / "旧文.txt"});
        } else {
            app.view().userEditText("章节名称", "新文"_gb);
            app.view().userClick("开始书写按钮");
        }
        // Typed after any timed write and with no fire() after it, so only the close can have
        // written it.
        app.view().userEditText("编辑框1", app.view().text("编辑框1") + "最后一句"_gb);
        app.ui.answers = c.answers;
        app.stop();
        const std::optional<std::string> bytes = readWholeFile(recoveryFilePath(*app.app));
        ASSERT_TRUE(bytes);
        const std::optional<RecoveryRecord> kept = parseRecoveryRecord(*bytes);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->text.endsWith("最后一句"_gb));
        // Only the dropped document leaves a path in the record.
        EXPECT_EQ(kept->documentPath.empty(), !c.loaded);
    }
}

TEST_F(Recovery, closingOnAnUnchangedDocumentLeavesNothingToRecover)
{
    writeBytes(t.programDir / "旧文.txt", "旧文"_gb.bytes());
    t.view().userDropFiles({t.programDir / "旧文.txt"});
    // Firing with nothing changed and then closing leaves no file and asks nothing.
    t.recoveryTimer.fire();
    t.stop();
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Recovery, yesAtStartReopensTheSession_andSavingWritesTheDocumentInItsEncoding)
{
    const std::filesystem::path document = t.programDir / "笔记.txt";
    writeBytes(document, "old");
    // The fields are title, text, document path, encoding, line feeds and opened document. With
    // line feeds set, the CRLF in the text is saved as a lone LF (see the check below).
    RecoveryRecord record{"笔记"_gb, "第一行\r\n第二行"_gb, document, DocumentEncoding::Utf8, true, true};

    TestApp next;  // the next start, over a folder holding that file
    // Written at the next start's own recovery path before that start, so the start finds it.
    writeBytes(recoveryFilePath(*next.app), formatRecoveryRecord(record));
    next.ui.answers.push_back(answer::Yes);
    next.start();
    ASSERT_EQ(next.ui.messages.size(), 1u);
    EXPECT_EQ(next.ui.messages[0].text.find("上次的文本没有保存，要恢复吗？"_gb), 0u);
    // The title box is disabled once the session is reopened.
    EXPECT_FALSE(next.view().enabled("章节名称"));
    EXPECT_EQ(next.view().text("章节名称"), "笔记"_gb);
    EXPECT_EQ(next.view().text("编辑框1"), "第一行\r\n第二行"_gb);
    EXPECT_EQ(next.state().documentPath, document);
    EXPECT_TRUE(next.state().openedDocument);

    // A second Yes answers the question the save click raises for the existing document.
    next.ui.answers.push_back(answer::Yes);
    next.view().userClick("开始书写按钮");
    // UTF-8 with line feeds: "old" is replaced and the CRLF becomes a single \n.
    EXPECT_EQ(readBytes(document), "第一行\n第二行");
    EXPECT_FALSE(std::filesystem::exists(recoveryFilePath(*next.app)));
}

TEST_F(Recovery, noAtStartKeepsTheTextAsideAsADatedDocument)
{
    TestApp next;
    writeBytes(recoveryFilePath(*next.app),
               formatRecoveryRecord({"第2章"_gb, "第2章\r\n正文"_gb, {}, DocumentEncoding::CodePage936, false, false}));
    next.ui.answers.push_back(answer::No);
    next.start();
    EXPECT_TRUE(next.view().enabled("章节名称"));
    EXPECT_FALSE(std::filesystem::exists(recoveryFilePath(*next.app)));
    const std::filesystem::path aside = next.programDir / "未恢复的文本 20150901-080503.txt";
    EXPECT_EQ(readBytes(aside), "第2章\r\n正文"_gb.bytes());
    // Two messages: the question, then a notice naming where the text was put.
    ASSERT_EQ(next.ui.messages.size(), 2u);
    EXPECT_NE(next.ui.messages[1].text.find(GbText::fromUtf8(aside.string())), GbText::npos);

    // A file the program cannot take up is kept aside whole, without a question.
    TestApp third;
    // Bytes that do not parse are copied aside unchanged under the same clock-dated name, with
    // only a notice and no question.
    writeBytes(recoveryFilePath(*third.app), "garbage");
    third.start();
    ASSERT_EQ(third.ui.messages.size(), 1u);
    EXPECT_EQ(readBytes(third.programDir / "未恢复的文本 20150901-080503.txt"), "garbage");
}

} // namespace
} // namespace penlark::test
