// The record of days: what it adds to a keystroke, opening its page over ten years of rows,
// and focus mode over a long text in the real window (offscreen).
#include "app/assembly.h"
#include "history/record_page.h"
#include "history/sqlite_day_store.h"
#include "history/writing_record.h"
#include "platform/focus_mode.h"
#include "platform/form_binding.h"
#include "platform/qt_ui_services.h"
#include "platform/record_view.h"
#include "bench_window.h"
#include "test_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace penlark;

// The program in a real window, its record in a temporary folder holding `years` of days.
struct RecordWindow {
    bench::BenchWindow window;
    App& app = window.app;
    QtRecordView* recordView = nullptr;

    explicit RecordWindow(int years)
    {
        const DayNumber today = dayNumberOf(window.clock.now());
        std::vector<DayRow> rows;
        for (int back = 0; back < years * 365; ++back) rows.push_back({today - back, {500 + back % 3000, 900, 1, 1}});
        window.days.add(rows, {});
        app.record->reload();
        window.open();
        recordView = &window.window->recordView();
        window.startSession();
        QCoreApplication::processEvents();
    }
};

GbText chineseLines(std::size_t characters)
{
    const std::string line = "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。床前明月光，疑是地上霜。举头望明月，低头思故乡。"
                             "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。\r\n";
    std::string utf8;
    while (utf8.size() < characters * 3) utf8 += line;
    GbText text = GbText::fromUtf8(utf8);
    return text.substr(0, characters * 2);
}

// The hook on the editor's text-changed path, with a short and a very long text: the same cost.
void recordKeystroke(benchmark::State& state)
{
    test::TempDir programDir;
    test::WorkingDirectory cwd(programDir.path());
    SettingsStore settings(programDir.path());
    test::ScriptedUi ui;
    test::FixedClock clock;
    RealFileSystem files;
    SqliteDayStore store(programDir / SqliteDayStore::kFileName, clock);
    const std::unique_ptr<App> program =
        assembleProgram({.settings = settings, .ui = ui, .clock = clock, .files = files, .days = &store});
    App& app = *program;
    WritingRecord& record = *app.record;
    app.view.setEnabled("章节名称", false);  // a session in progress
    std::size_t length = static_cast<std::size_t>(state.range(0));
    noteEditorLength(app, length);
    for (auto _ : state) {
        length += 2;
        noteEditorLength(app, length);
    }
    benchmark::DoNotOptimize(record.today());
}
BENCHMARK(recordKeystroke)->Arg(1000)->Arg(2000000);

// F9 to the page drawn, over ten years of days: reading them from the database, the summary,
// the labels and the painting.
void openRecordPageTenYears(benchmark::State& state)
{
    RecordWindow window(10);
    QWidget* chart = window.recordView->chart();
    for (auto _ : state) {
        toggleRecordPage(window.app);
        benchmark::DoNotOptimize(chart->grab());
        state.PauseTiming();
        toggleRecordPage(window.app);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openRecordPageTenYears)->Unit(benchmark::kMillisecond);

// Entering and leaving focus mode with a text of a million characters, each timed up to the
// moment its window is painted.
void focusMode(benchmark::State& state, bool entering)
{
    RecordWindow window(0);
    window.app.view.setText("编辑框1", chineseLines(1000000));
    auto* editor = qobject_cast<QPlainTextEdit*>(window.window.binding->widget("编辑框1"));
    editor->setFocus();
    QCoreApplication::processEvents();
    FocusMode* focus = window.recordView->focusMode();
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        focus->enter(40, 160);
        focus->repaint();
        const qint64 enter = timer.nsecsElapsed();
        QCoreApplication::processEvents();
        timer.start();
        focus->leave();
        window.window.binding->window()->repaint();
        const qint64 leave = timer.nsecsElapsed();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(entering ? enter : leave) / 1e9);
    }
}
BENCHMARK_CAPTURE(focusMode, enter, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(focusMode, leave, false)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initPlatformResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
