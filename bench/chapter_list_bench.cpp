// The chapter list over a book of 1 000 chapters of 3 000 characters, in the real window
// (offscreen): the whole fill from a cold start (listing, reading and counting every file,
// then the rows), a fill again when nothing changed (the counts cached), and what the GUI
// thread spends on one fill, which is all a keystroke could wait behind.
#include "book/book.h"
#include "book/chapter_list.h"
#include "platform/chapter_panel.h"
#include "platform/qt_folder_watcher.h"
#include "bench_window.h"
#include "test_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace penlark;

constexpr int kChapters = 1000;
constexpr int kCharacters = 3000;

// A book folder made once for every benchmark: chapter titles in Chinese numerals, text of
// Chinese characters in lines of a hundred.
const test::TempDir& bookFolder()
{
    static const test::TempDir folder;
    static const bool made = [] {
        const std::string character = GbText::fromUtf8("字").bytes();
        std::string body;
        for (int i = 0; i < kCharacters; ++i) {
            body += character;
            if (i % 100 == 99) body += "\r\n";
        }
        for (int i = 1; i <= kChapters; ++i) {
            const std::u16string title = u"第" + GbText::fromUtf8(std::to_string(i)).toUtf16() + u"章";
            const std::string name = GbText::fromUtf16(title).toUtf8() + ".txt";
            test::writeBytes(folder / std::filesystem::path(name), GbText::fromUtf16(title).bytes() + "\r\n" + body);
        }
        return true;
    }();
    (void)made;
    return folder;
}

struct BookWindow {
    QtFolderWatcher watcher;
    bench::BenchWindow window;
    ChapterPanel* panel = nullptr;

    BookWindow()
    {
        window.app.book->watcher = &watcher;
        window.open();
        panel = &window.window->chapterPanel();
        toggleChapterList(window.app);
        QCoreApplication::processEvents();
    }
    bool filled() const { return panel->list()->topLevelItemCount() == kChapters; }
    // Runs the event loop until the list holds every chapter.
    void waitFilled()
    {
        while (!filled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

void fillColdBook(benchmark::State& state)
{
    const std::filesystem::path folder = bookFolder().path();
    for (auto _ : state) {
        BookWindow book;  // a new program, its scanner with nothing counted yet
        QElapsedTimer timer;
        timer.start();
        showBook(book.window.app, folder);
        book.waitFilled();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(fillColdBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void fillAgainUnchanged(benchmark::State& state)
{
    BookWindow book;
    showBook(book.window.app, bookFolder().path());
    book.waitFilled();
    for (auto _ : state) {
        book.panel->list()->clear();
        QElapsedTimer timer;
        timer.start();
        rescanBook(book.window.app);
        book.waitFilled();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(fillAgainUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond);

// The GUI thread's share of a fill: taking the scan and drawing a thousand rows.
void drawThousandRows(benchmark::State& state)
{
    BookWindow book;
    showBook(book.window.app, bookFolder().path());
    book.waitFilled();
    for (auto _ : state) book.panel->listChanged();
}
BENCHMARK(drawThousandRows)->Unit(benchmark::kMillisecond);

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
