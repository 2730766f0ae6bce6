/*
 * Drives the assembled test program through its view to check the writing record end to end: typed
 * sessions, the daily goal, the record page, the focus settings, a damaged store and CSV export.
 * SetUp builds a store and a record for each test and hands the record to the app by raw pointer
 * before the app starts. TearDown clears that pointer before the fixture's members are destroyed.
 * Time moves only through tick, which fires the view's named timer, and each firing counts as one
 * second (three ticks give 3 seconds in the first test).
 */
#include "focus/focus_mode.h"
#include "history/record_page.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <string>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

GbText utf8(const char* text) { return GbText::fromUtf8(text); }

// The fixed clock's day, as the goal-day setting checked below shows; kSept1 - 1 is the day before
// and is used to seed history.
const DayNumber kSept1 = dayNumberOf(2015, 9, 1);

// The record in the running program.
class RecordInApp : public testing::Test {
protected:
    TestApp t;
    // Declared before record so that it is destroyed after it, because the record is built over a
    // reference to this store.
    std::unique_ptr<SqliteDayStore> store;
    std::unique_ptr<WritingRecord> record;

    void SetUp() override
    {
        store = std::make_unique<SqliteDayStore>(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
        record = std::make_unique<WritingRecord>(*store, t.clock);
        // Set before t.start() so the app has the record from its first event.
        t.app->record = record.get();
        t.start();
        // Dropped so each test counts only the messages its own steps raise.
        t.ui.messages.clear();
    }
    void TearDown() override { t.app->record = nullptr; }
    MainView& view() { return t.view(); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) view().timerFired("写作记录时钟");
    }
};

// The box holds the title line, CRLF and eight characters, and today's total is 8, so the title
// line is not counted.
TEST_F(RecordInApp, aSessionTypedAndSaved_isRecordedWithItsDocument)
{
    view().userEditText("章节名称", utf8("第一章"));
    view().userClick("开始书写按钮");
    view().userEditText("编辑框1", utf8("第一章\r\n天地玄黄宇宙洪荒"));
    tick(3);
    // Queued before the second click on the same button, which ends the session and answers the
    // save dialog with this path.
    t.ui.dialogAnswers.push_back(t.programDir / "第一章.txt");
    view().userClick("开始书写按钮");
    const DayTotals today = record->today();
    EXPECT_EQ(today.characters, 8);
    EXPECT_EQ(today.seconds, 3);
    EXPECT_EQ(today.sessionsBegun, 1);
    EXPECT_EQ(today.sessionsSaved, 1);
    // A second store over the same file shows the totals reached the disk and not only the record
    // in memory.
    SqliteDayStore reader(t.app->folders.data / SqliteDayStore::kFileName, t.clock);
    ASSERT_EQ(reader.days().size(), 1u);
    EXPECT_EQ(reader.days()[0].totals.characters, 8) << "the session's end wrote it";
}

TEST_F(RecordInApp, goalReached_isShownOnceQuietly_andRemembered)
{
    view().setText("每日目标", utf8("5"));
    view().userClick("记录设定按钮");
    EXPECT_EQ(t.setting("写作记录", "每日目标"), utf8("5"));
    view().userEditText("章节名称", utf8("日记"));
    view().userClick("开始书写按钮");
    view().userEditText("编辑框1", utf8("日记\r\n一二三四"));
    tick();
    // Four characters stay under the goal of 5, so the goal text must not be showing yet.
    EXPECT_NE(view().statusPart("状态条1", 2).text, utf8("今日目标达成：已写5字，目标5字"));
    view().userEditText("编辑框1", utf8("日记\r\n一二三四五"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("今日目标达成：已写5字，目标5字"));
    EXPECT_TRUE(t.ui.messages.empty()) << "no box in the middle of typing";
    // Overwriting the part and typing one more character shows the goal text is not put back once
    // it has been shown.
    view().setStatusPart("状态条1", 2, utf8("小提示"));
    view().userEditText("编辑框1", utf8("日记\r\n一二三四五六"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("小提示"));
    EXPECT_EQ(t.setting("写作记录", "目标达成日"), utf8("2015-09-01"));
}

TEST_F(RecordInApp, goalReachedInADiary_keepsDiaryModeInTheStatusBar)
{
    view().setText("每日目标", utf8("5"));
    view().userClick("记录设定按钮");
    view().userClick("写日记");
    ASSERT_EQ(view().statusPart("状态条1", 2).text, utf8("日记模式"));
    // Appends to whatever the diary mode already placed in the box.
    view().userEditText("编辑框1", view().text("编辑框1") + utf8("一二三四五"));
    tick();
    EXPECT_EQ(view().statusPart("状态条1", 2).text, utf8("日记模式　今日目标达成：已写5字，目标5字"));
}

TEST_F(RecordInApp, f9ShowsThePageWithTheNumbers_andClosesIt)
{
    // The fields are characters, seconds, sessions begun and sessions saved, as the export test's
    // rows show. 23456 characters appear as 2.3万, in the week but not in this month, and the day
    // before makes a current run of 1 day.
    store->add({{kSept1 - 1, {23456, 0, 1, 1}}}, {});
    // A new record over the seeded store replaces the one from SetUp, so the page numbers come
    // from a record made after the seeding.
    record = std::make_unique<WritingRecord>(*store, t.clock);
    t.app->record = record.get();
    view().userEditText("章节名称", utf8("第二章"));
    view().userClick("开始书写按钮");
    EXPECT_TRUE(view().userKey("编辑框1", keys::F9, 0));
    EXPECT_TRUE(view().visible("关于"));
    EXPECT_EQ(view().selectedIndex("高级选择夹1"), kRecordPage);
    EXPECT_EQ(view().text("记录合计"), utf8("本周 2.3万字　本月 0字　累计 2.3万字"));
    EXPECT_EQ(view().text("记录连续"), utf8("今日 0字　当前连续 1天　最长连续 1天"));
    EXPECT_EQ(view().text("专注栏宽"), utf8("40"));
    view().userKey("编辑框1", keys::F9, 0);
    EXPECT_FALSE(view().visible("关于"));
}

TEST_F(RecordInApp, focusLineSpacing_isReadClampedAndWritten_likeTheColumnWidth)
{
    // What the settings hold, or the box holds when 设定 is pressed → the percentage used.
    const std::pair<const char*, int> cases[] = {{"", 160},   {"0", 160},    {"-5", 160}, {"50", 100},
                                                 {"100", 100}, {"175", 175}, {"300", 300}, {"9999", 300}};
    // Each value is tried twice: read from the settings, then typed into the box and applied, and
    // both paths must give the same clamped percentage.
    for (const auto& [given, used] : cases) {
        t.writeSetting("写作记录", "专注行距", given);
        // Cleared so the next tick reads the settings again.
        record->settingsLoaded = false;
        tick();  // the record's settings are read at its first use
        EXPECT_EQ(focusLayoutOf(*t.app).lineSpacingPercent, used) << "setting " << given;
        EXPECT_EQ(view().text("专注行距"), GbText::fromUtf8(std::to_string(used))) << "setting " << given;

        view().setText("专注行距", utf8(given));
        view().userClick("记录设定按钮");
        EXPECT_EQ(focusLayoutOf(*t.app).lineSpacingPercent, used) << "box " << given;
        EXPECT_EQ(t.setting("写作记录", "专注行距"), GbText::fromUtf8(std::to_string(used))) << "box " << given;
        EXPECT_EQ(t.setting("写作记录", "专注栏宽"), utf8("40")) << "the width stays as it was";
    }
}

TEST_F(RecordInApp, damagedDatabase_isToldOnce_whenNotTyping)
{
    // Torn down in this order: first the app's pointer, then the record, then the store it refers
    // to.
    t.app->record = nullptr;
    record.reset();
    store.reset();
    const fs::path file = t.app->folders.data / SqliteDayStore::kFileName;
    // Non-SQLite bytes at the store's path make the store open a damaged file.
    writeBytes(file, "garbage, not SQLite");
    store = std::make_unique<SqliteDayStore>(file, t.clock);
    record = std::make_unique<WritingRecord>(*store, t.clock);
    t.app->record = record.get();
    view().userEditText("章节名称", utf8("第三章"));
    view().userClick("开始书写按钮");
    tick(2);
    EXPECT_TRUE(t.ui.messages.empty()) << "not while writing";
    view().userClick("放弃编辑");  // two questions, answered OK
    // Drops the two questions the abandon step asked, so only the record's message is counted.
    t.ui.messages.clear();
    tick(2);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    // The message names the copy set aside, which carries the fixed clock's time in its name.
    EXPECT_NE(t.ui.messages[0].text.toUtf8().find("writing-record.damaged-20150901-080503.sqlite"), std::string::npos);
    tick(3);
    // More ticks add no message: the damage is told once.
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST_F(RecordInApp, exportWritesOneRowADay)
{
    // 600 seconds becomes 10 minutes and 60 seconds becomes 1 minute in the export. The goal of
    // 1000 is set after this seeding, and 30 characters fall short of it, giving 否.
    store->add({{kSept1 - 1, {1200, 600, 2, 1}}, {kSept1, {30, 60, 1, 0}}}, {});
    view().setText("每日目标", utf8("1000"));
    view().userClick("记录设定按钮");
    const fs::path target = t.programDir / "record.csv";
    t.ui.dialogAnswers.push_back(target);
    view().userClick("导出记录按钮");
    ASSERT_EQ(t.ui.saveRequests.size(), 1u);
    EXPECT_EQ(t.ui.saveRequests[0].defaultExtension, utf8("csv"));
    // The file starts with a UTF-8 byte order mark, and each row ends in CRLF.
    EXPECT_EQ(readBytes(target), "\xEF\xBB\xBF日期,字数,写作分钟,开始书写次数,保存次数,达到目标\r\n"
                                 "2015-08-31,1200,10,2,1,\r\n"  // before the goal: not judged
                                 "2015-09-01,30,1,1,0,否\r\n");
}

} // namespace
} // namespace penlark::test
