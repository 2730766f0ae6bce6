// "全部替换" in the real window (offscreen) over a long document: the edit the handler makes
// (one undoable edit from the first occurrence to the end of the last), beside writing the
// whole replaced text into the editor, which is what replace-all did before it could be undone.
#include "aids/replace_window.h"
#include "aids/text_search.h"
#include "app/app.h"
#include "platform/form_binding.h"
#include "platform/qt_ui_services.h"
#include "bench_window.h"
#include "replace_all.h"
#include "test_app.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace penlark;

GbText novelText(std::size_t characters)
{
    const std::string unit = "春眠不觉晓，处处闻啼鸟。Spring sleep 2015 年。\n";
    std::string utf8;
    while (utf8.size() < characters * 3) utf8 += unit;
    GbText text = GbText::fromUtf8(utf8);
    std::size_t end = 0;
    for (std::size_t n = 0; n < characters && end < text.size(); ++n) end += charLengthAt(text, end);
    return text.substr(0, end);
}

struct Window : bench::BenchWindow {
    explicit Window(std::size_t characters)
    {
        open();
        startSession();
        app.view.setText("编辑框1", novelText(characters));
        QCoreApplication::processEvents();
    }
};

// Each round replaces "春" by "夏" and back, so every round does the same work.
void replaceAllOneEdit(benchmark::State& state)
{
    Window window(static_cast<std::size_t>(state.range(0)));
    openReplaceWindow(window.app);
    View& replace = *window.app.replaceWindow;
    const GbText terms[] = {GbText::fromUtf8("春"), GbText::fromUtf8("夏")};
    int round = 0;
    for (auto _ : state) {
        replace.userEditText("编辑框1", terms[round % 2]);
        replace.userEditText("编辑框2", terms[(round + 1) % 2]);
        replace.userClick("按钮3");
        QCoreApplication::processEvents();
        ++round;
    }
    benchmark::DoNotOptimize(window.app.view.text("编辑框1").size());
}

void replaceAllWholeText(benchmark::State& state)
{
    Window window(static_cast<std::size_t>(state.range(0)));
    const GbText terms[] = {GbText::fromUtf8("春"), GbText::fromUtf8("夏")};
    int round = 0;
    for (auto _ : state) {
        const GbText& text = window.app.view.text("编辑框1");
        window.app.view.setText("编辑框1", replaceAllOccurrences(text, terms[round % 2], terms[(round + 1) % 2], false));
        QCoreApplication::processEvents();
        ++round;
    }
}

BENCHMARK(replaceAllOneEdit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(replaceAllWholeText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    penlark::initPlatformResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
