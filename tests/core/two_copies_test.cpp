// Two copies of the program running at once over the same settings, each in a process of
// its own: neither may lose what the other wrote.
#include "app/assembly.h"
#include "points/points_ledger.h"
#include "other_process.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace penlark::test {
namespace {

constexpr auto kProgram = SettingsLocation::ProgramDirectory;
constexpr auto kWorking = SettingsLocation::WorkingDirectory;

// One running copy over a folder shared with the other: its own store, window and services.
struct Copy {
    SettingsStore settings;
    ScriptedUi ui;
    FixedClock clock;
    RealFileSystem files;
    ManualTimer recoveryTimer;
    std::unique_ptr<App> owned;
    App& app;

    explicit Copy(const std::filesystem::path& folder)
        : settings(folder),
          owned(assembleProgram(
              {.settings = settings, .ui = ui, .clock = clock, .files = files, .recoveryTimer = &recoveryTimer})),
          app(*owned)
    {
    }
    void start()
    {
        app.view.raise("MainWindow", EventKind::Created);
        app.events.windowShown.notify();
    }
    void stop() { app.view.raise("MainWindow", EventKind::Destroying); }
};

TEST(TwoCopies, settingsWrittenAfterTheOtherCopyClosed_reachTheDisk)
{
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    Copy first(dir.path());
    first.start();

    // The other copy closes and marks the file read-only, as every copy does at its exit.
    OtherProcess second([&] {
        Copy copy(dir.path());
        copy.start();
        copy.stop();
    });
    ASSERT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.settings.attributes(kProgram).readOnly);

    first.app.view.userClick("自动保存");
    ASSERT_TRUE(first.app.view.checked("自动保存"));
    first.app.view.userClick("保存设置");
    EXPECT_EQ(SettingsStore(dir.path()).readValue(kProgram, "软件设置"_gb, "自动保存"_gb), "真"_gb);
    for (const GbText& text : first.ui.messageTexts()) EXPECT_FALSE(text.startsWith("设置无法保存"_gb)) << text;
}

TEST(TwoCopies, pointsEarnedByEachCopy_bothCount)
{
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    writeBytes(dir / "setting.ini", GbText::fromUtf8("[运行情况]\r\n运行=10\r\n").bytes());
    Copy first(dir.path());
    first.start();
    ASSERT_EQ(first.app.state.pointsBalance, 10);

    // The other copy pays today's opening task: 11 in the file.
    OtherProcess second([&] {
        Copy copy(dir.path());
        copy.start();
        refreshTasks(copy.app);
        EXPECT_EQ(copy.app.state.pointsBalance, 11);
        copy.stop();
    });
    ASSERT_EQ(second.wait(), 0);

    // This copy, still holding 10, pays today's diary.
    first.settings.writeValue(kProgram, "日记"_gb, "最后一次日记"_gb, "201591"_gb);
    refreshTasks(first.app);
    EXPECT_EQ(first.app.state.pointsBalance, 12);
    EXPECT_EQ(first.app.view.text("积分显示"), "当前积分： 12"_gb);
    EXPECT_EQ(SettingsStore(dir.path()).readNumber(kWorking, "运行情况"_gb, "运行"_gb), 12);
}

// The balance is read and written back under a lock: two processes adding at the same time
// lose nothing.
TEST(TwoCopies, additionsAtTheSameMoment_areAllKept)
{
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    constexpr int kEach = 100;
    auto addMany = [&] {
        SettingsStore store(dir.path());
        for (int i = 0; i < kEach; ++i) store.addToNumber(kWorking, "运行情况"_gb, "运行"_gb, 1);
    };
    OtherProcess other(addMany);
    addMany();
    ASSERT_EQ(other.wait(), 0);
    EXPECT_EQ(SettingsStore(dir.path()).readNumber(kWorking, "运行情况"_gb, "运行"_gb), 2 * kEach);
}

} // namespace
} // namespace penlark::test
