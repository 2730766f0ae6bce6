// Typing into a long document in the real window: from the input event to the status bar
// showing the new count, including the repaint that follows. Each keystroke's CPU time is
// taken on its own, so the figures are the median, the 99th percentile and the longest
// keystroke, in milliseconds; a plain QPlainTextEdit holding the same text, typed into the
// same way in the same run, is the baseline.
//
// The text's size is in characters (UTF-16 units). Keystrokes per run: 1000, or the number in
// PENLARK_KEYSTROKES. The window is offscreen unless QT_QPA_PLATFORM says otherwise.
//
// A virtual machine's host may pause it now and then; "own_" figures leave those pauses out.
// "machine/fixed_work" and "machine/fixed_fill" show how the same machine spreads a step of
// fixed arithmetic, and of filling and copying an editor-sized image, in the same run.
// PENLARK_SLOW_STEPS=1 lists the slow steps with their times, to find them in a perf record.
#include "app/app.h"
#include "platform/editor_mirror.h"
#include "platform/focus_mode.h"
#include "platform/form_binding.h"
#include "platform/form_widgets.h"
#include "platform/qt_ui_services.h"
#include "recovery/recovery.h"
#include "text/editor_positions.h"
#include "bench_window.h"
#include "machine_stalls.h"
#include "test_app.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace penlark;

constexpr int kMillion = 1000000;

// A novel's text of exactly `characters` UTF-16 units: mostly Chinese with some Latin words and
// digits, a line break at the end of each paragraph of a few hundred characters.
QString novelText(int characters)
{
    const QString unit = QStringLiteral("春眠不觉晓，处处闻啼鸟。Spring sleep 2015 年。夜来风雨声，花落知多少。");
    QString text;
    text.reserve(characters);
    int paragraph = 0;
    while (text.size() < characters) {
        text += unit;
        if (++paragraph % 8 == 0) text += QChar(u'\n');
    }
    text.truncate(characters);
    if (!text.isEmpty() && text.back() == QChar(u'\n')) text.back() = QChar(u'。');
    return text;
}

// The document as it comes from a file: code page 936 with CR LF line breaks.
GbText documentText(int characters)
{
    const QString text = novelText(characters);
    return textOfWidget(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<std::size_t>(text.size())));
}

// The GUI thread's CPU time: every part of a keystroke runs there.
double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

enum class Key { Ascii, Chinese };
enum class Caret { Start, Middle, End };

void typeOne(QWidget* editor, Key key)
{
    if (key == Key::Ascii) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &release);
    } else {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("字"));
        QApplication::sendEvent(editor, &event);
    }
}

void placeCaret(QPlainTextEdit* editor, Caret caret)
{
    QTextCursor cursor = editor->textCursor();
    const int length = editor->document()->characterCount() - 1;
    cursor.setPosition(caret == Caret::Start ? 0 : caret == Caret::Middle ? length / 2 : length);
    editor->setTextCursor(cursor);
}

int keystrokes()
{
    const char* wanted = std::getenv("PENLARK_KEYSTROKES");
    const int count = wanted != nullptr ? std::atoi(wanted) : 0;
    return count > 0 ? count : 1000;
}

// Runs one step per iteration and reports the per-step CPU figures: as measured, and as the
// program's own (less the spans the whole machine stood still; see machine_stalls.h).
void measureEach(benchmark::State& state, const std::function<void()>& step)
{
    static bench::MachineStalls stalls;
    static const bool logSlow = std::getenv("PENLARK_SLOW_STEPS") != nullptr;
    std::vector<double> costs;
    std::vector<double> own;
    double wallMax = 0.0;    // the longest step by the wall clock: waits for the disk show here
    int pausedSteps = 0;     // steps during which the machine stood still
    int wholeReadSteps = 0;  // steps the editor's mirror took by reading the whole text
    costs.reserve(static_cast<std::size_t>(state.max_iterations));
    own.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t wholeReadsBefore = EditorMirror::wholeReads();
        const double from = bench::MachineStalls::nowMs();
        state.ResumeTiming();
        const double before = cpuMilliseconds();
        step();
        const double cost = cpuMilliseconds() - before;
        state.PauseTiming();
        const double to = bench::MachineStalls::nowMs();
        wallMax = std::max(wallMax, to - from);
        const double paused = stalls.pausedWithin(from, to);
        costs.push_back(cost);
        own.push_back(std::max(0.0, cost - paused));
        if (logSlow && cost - paused > 16.0) {
            // CLOCK_MONOTONIC seconds, as `perf record -k CLOCK_MONOTONIC` stamps its samples.
            std::fprintf(stderr, "slow step %zu: %.4f..%.4f s, %.1f ms, %.1f ms of it paused\n", costs.size(),
                         from / 1e3, to / 1e3, cost, paused);
        }
        if (paused > 0.0) ++pausedSteps;
        if (EditorMirror::wholeReads() != wholeReadsBefore) ++wholeReadSteps;
        state.ResumeTiming();
    }
    state.counters["first_ms"] = costs.front();  // the first keystroke after the text was set
    std::sort(costs.begin(), costs.end());
    std::sort(own.begin(), own.end());
    const auto at = [](const std::vector<double>& sorted, double fraction) {
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
    };
    const auto over16 = [](const std::vector<double>& values) {
        return static_cast<double>(std::count_if(values.begin(), values.end(), [](double ms) { return ms > 16.0; }));
    };
    state.counters["median_ms"] = at(costs, 0.5);
    state.counters["p99_ms"] = at(costs, 0.99);
    state.counters["max_ms"] = costs.back();
    state.counters["wall_max_ms"] = wallMax;
    state.counters["over16ms"] = over16(costs);
    state.counters["paused_steps"] = pausedSteps;
    state.counters["own_max_ms"] = own.back();
    state.counters["own_over16ms"] = over16(own);
    state.counters["whole_read_keys"] = wholeReadSteps;
    state.counters["watch_own_cpu"] = stalls.watchesOwnProcessor() ? 1 : 0;
}

// Types one keystroke per iteration, until the window has taken it.
void typeAndReport(benchmark::State& state, QPlainTextEdit* editor, Key key, const std::function<void()>& settle)
{
    measureEach(state, [&] {
        typeOne(editor, key);
        QCoreApplication::processEvents();
        settle();
    });
}

// The machine itself: the same amount of plain arithmetic at every step, about a keystroke's
// worth. Whatever spread this shows is the machine's, not the program's.
void fixedWork(benchmark::State& state)
{
    std::vector<unsigned char> buffer(16384, 1);
    measureEach(state, [&] {
        std::uint64_t hash = 1469598103934665603ULL;
        for (int round = 0; round < 40; ++round) {
            for (unsigned char byte : buffer) hash = (hash ^ byte) * 1099511628211ULL;
        }
        benchmark::DoNotOptimize(hash);
    });
}

struct PenlarkWindow : bench::BenchWindow {
    explicit PenlarkWindow(bool backup)
    {
        open();
        app.state.pointsBalance = 10;  // the detailed count runs too
        startSession();
        app.view.setChecked("自动保存", backup);
    }
    QPlainTextEdit* editor() const { return qobject_cast<QPlainTextEdit*>(binding->widget("编辑框1")); }
    StatusBarWidget* status() const { return dynamic_cast<StatusBarWidget*>(binding->widget("状态条1")); }
};

void typingPenlark(benchmark::State& state, Key key, Caret caret, bool backup, bool focus = false)
{
    PenlarkWindow window(backup);
    window.app.view.setText("编辑框1", documentText(static_cast<int>(state.range(0))));
    QPlainTextEdit* editor = window.editor();
    // Focus mode: the same editor alone in a column, its lines spaced.
    if (focus) window.window->recordView().focusMode()->enter(40, 160);
    editor->setFocus();
    placeCaret(editor, caret);
    QCoreApplication::processEvents();
    StatusBarWidget* status = window.status();
    typeAndReport(state, editor, key, [status] { benchmark::DoNotOptimize(status->panelText(0)); });
}

void typingPlain(benchmark::State& state, Key key, Caret caret)
{
    // The editor's own size and font, nothing else around it.
    PenlarkWindow reference(false);
    QPlainTextEdit* shape = reference.editor();
    QWidget window;
    window.resize(reference.binding->window()->size());
    auto* editor = new QPlainTextEdit(&window);
    editor->setGeometry(shape->geometry());
    editor->setFont(shape->font());
    window.show();
    editor->setPlainText(novelText(static_cast<int>(state.range(0))));
    editor->setFocus();
    placeCaret(editor, caret);
    QCoreApplication::processEvents();
    typeAndReport(state, editor, key, [] {});
}

// Opening a document: the whole text written into the editor of a session, until it shows.
void openingDocument(benchmark::State& state)
{
    PenlarkWindow window(false);
    const GbText text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.app.view.setText("编辑框1", text);
        QCoreApplication::processEvents();
    }
}

// The machine itself again, for memory: filling and copying a buffer the size of the editor's
// part of the window, as a full repaint of it does, a few times.
void fixedFill(benchmark::State& state)
{
    const std::size_t bytes = 800 * 700 * 4;
    std::vector<unsigned char> image(bytes);
    std::vector<unsigned char> copy(bytes);
    unsigned char shade = 0;
    measureEach(state, [&] {
        for (int pass = 0; pass < 5; ++pass) {  // about a keystroke's time
            std::memset(image.data(), ++shade, bytes);
            std::memcpy(copy.data(), image.data(), bytes);
        }
        benchmark::DoNotOptimize(copy.data());
    });
}

// The recovery file's write, which one keystroke a second meets during a session: what it
// holds up the GUI thread for, written in place and handed to the background writer.
void recoveryWrite(benchmark::State& state, bool queued)
{
    PenlarkWindow window(false);
    window.app.view.setText("编辑框1", documentText(static_cast<int>(state.range(0))));
    window.app.recoveryTimer->stop();
    if (!queued) window.app.recoveryWriter = nullptr;
    for (auto _ : state) writeRecovery(window.app);
    window.recoveryWriter.finish();
}

void registerAll()
{
    const int count = keystrokes();
    const std::pair<const char*, Key> keys[] = {{"ascii", Key::Ascii}, {"chinese", Key::Chinese}};
    const std::pair<const char*, Caret> carets[] = {
        {"start", Caret::Start}, {"middle", Caret::Middle}, {"end", Caret::End}};
    for (const auto& [keyName, key] : keys) {
        for (const auto& [caretName, caret] : carets) {
            benchmark::RegisterBenchmark((std::string("typing/penlark/") + keyName + "/" + caretName).c_str(),
                                         [key = key, caret = caret](benchmark::State& s) { typingPenlark(s, key, caret, false); })
                ->Arg(kMillion)->Iterations(count)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("typing/plain/") + keyName + "/" + caretName).c_str(),
                                         [key = key, caret = caret](benchmark::State& s) { typingPlain(s, key, caret); })
                ->Arg(kMillion)->Iterations(count)->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("typing/penlark_focus/") + keyName + "/end").c_str(),
                                     [key = key](benchmark::State& s) { typingPenlark(s, key, Caret::End, false, true); })
            ->Arg(kMillion)->Iterations(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("typing/penlark_backup/") + keyName + "/end").c_str(),
                                     [key = key](benchmark::State& s) { typingPenlark(s, key, Caret::End, true); })
            ->Arg(kMillion)->Iterations(count)->Unit(benchmark::kMillisecond);
    }
    // How the cost grows with the document.
    for (int size : {10000, 100000}) {
        benchmark::RegisterBenchmark("typing/penlark/chinese/end",
                                     [](benchmark::State& s) { typingPenlark(s, Key::Chinese, Caret::End, false); })
            ->Arg(size)->Iterations(std::min(count, 200))->Unit(benchmark::kMillisecond);
    }
    for (const bool queued : {false, true}) {
        benchmark::RegisterBenchmark(queued ? "recovery_write/queued" : "recovery_write/in_place",
                                     [queued](benchmark::State& s) { recoveryWrite(s, queued); })
            ->Arg(kMillion)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("machine/fixed_work", fixedWork)->Iterations(count)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("machine/fixed_fill", fixedFill)->Iterations(count)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("opening", openingDocument)->Arg(kMillion)->Iterations(5)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    penlark::initPlatformResources();
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
