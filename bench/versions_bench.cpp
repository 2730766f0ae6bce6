// Saved versions: what keeping the replaced version adds to a save of a long text, and what a
// year of a novelist writing every day leaves on disk.
#include "app/app.h"
#include "versions/sqlite_version_store.h"
#include "versions/version_history.h"
#include "test_app.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace penlark;

// Chinese prose as far as a compressor can tell: common characters drawn with the skew of
// real text (a few very frequent, a long tail), commas and full stops, a paragraph every
// hundred characters or so. Repeating a poem would compress far better than a novel does.
std::string proseBytes(std::size_t characters, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<double> weights;
    for (int i = 1; i <= 3500; ++i) weights.push_back(1.0 / i);
    std::discrete_distribution<int> rank(weights.begin(), weights.end());
    std::string text;
    text.reserve(characters * 2 + characters / 50);
    for (std::size_t i = 0; i < characters; ++i) {
        const int r = rank(random);
        if (i % 97 == 96) {
            text += "\r\n";
        } else if (r % 11 == 0) {
            text += i % 3 == 0 ? "\xa1\xa3" : "\xa3\xac";  // 。 ，
        } else {
            text += static_cast<char>(0xB0 + r / 94 % 39);
            text += static_cast<char>(0xA1 + r % 94);
        }
    }
    return text;
}

struct SaveFixture {
    test::TestApp t;
    std::unique_ptr<SqliteVersionStore> store;
    std::unique_ptr<VersionHistory> history;
    std::filesystem::path document = t.programDir / "long.txt";
    std::string text;

    explicit SaveFixture(std::size_t characters, bool keepVersions) : text(proseBytes(characters, 1))
    {
        if (keepVersions) {
            store = std::make_unique<SqliteVersionStore>(t.programDir / SqliteVersionStore::kFileName, t.clock);
            history = std::make_unique<VersionHistory>(*store);
            t.app->versions = history.get();
        }
        t.files.writeFileAtomically(document, text);
        // The session's document, as after opening it.
        t.state().documentPath = document;
    }
    ~SaveFixture() { t.app->versions = nullptr; }
};

// A save over the document: the replaced version kept (when there is a history), then the
// atomic, flushed write. Each save changes one character, so every one keeps a version.
void saveOverDocument(benchmark::State& state, bool keepVersions)
{
    SaveFixture f(static_cast<std::size_t>(state.range(0)), keepVersions);
    std::size_t round = 0;
    for (auto _ : state) {
        ++round;
        f.text[(round * 2) % f.text.size() & ~std::size_t{1}] = static_cast<char>(0xB0 + round % 30);
        if (f.t.app->versions != nullptr) keepReplacedVersion(*f.t.app, f.document);
        f.t.files.writeFileAtomically(f.document, f.text);
    }
    state.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK_CAPTURE(saveOverDocument, plain, false)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveOverDocument, withHistory, true)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Keeping alone: read the old file, count it, compress, write it to the database.
void keepVersionOnly(benchmark::State& state)
{
    SaveFixture f(static_cast<std::size_t>(state.range(0)), true);
    std::size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        f.text[(round * 2) % f.text.size() & ~std::size_t{1}] = static_cast<char>(0xB0 + round % 30);
        f.t.files.writeFileAtomically(f.document, f.text, Flush::ToSystem);
        state.ResumeTiming();
        keepReplacedVersion(*f.t.app, f.document);
    }
}
BENCHMARK(keepVersionOnly)->Arg(1000000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A year of a novelist who writes every day: two new chapters of about 3 000 characters, each
// saved six times as it grows, and one older chapter revised and saved twice. Reports the
// history's size on disk after the year and the versions it holds.
void novelistYear(benchmark::State& state)
{
    constexpr int kDays = 365;
    constexpr int kSavesPerChapter = 6;
    constexpr std::size_t kChapterCharacters = 3000;
    for (auto _ : state) {
        test::TempDir dir;
        test::FixedClock clock;
        auto owned = std::make_unique<SqliteVersionStore>(dir / SqliteVersionStore::kFileName, clock);
        SqliteVersionStore& store = *owned;
        const LocalSeconds start = localSecondsOf({2025, 1, 1, 0, 0, 0});
        std::int64_t kept = 0;
        auto keep = [&](int chapter, const std::string& bytes, LocalSeconds at) {
            const ChapterKey key{"/home/writer/book", "chapter-" + std::to_string(chapter) + ".txt"};
            if (store.keep(key, {bytes, at, static_cast<std::int64_t>(bytes.size() / 2)}, at + 60) == KeepResult::Kept) {
                ++kept;
            }
        };
        for (int day = 0; day < kDays; ++day) {
            const LocalSeconds morning = start + static_cast<LocalSeconds>(day) * 86400 + 9 * 3600;
            for (int n = 0; n < 2; ++n) {
                const int chapter = day * 2 + n;
                const std::string full = proseBytes(kChapterCharacters, static_cast<std::uint32_t>(chapter + 10));
                // Each save replaces the text of the save before: the first replaces nothing.
                for (int save = 1; save < kSavesPerChapter; ++save) {
                    const std::size_t length = full.size() * static_cast<std::size_t>(save) / kSavesPerChapter & ~std::size_t{1};
                    keep(chapter, full.substr(0, length), morning + n * 4 * 3600 + save * 1800);
                }
            }
            if (day > 0) {
                const int revised = static_cast<int>((static_cast<unsigned>(day) * 7919u) % static_cast<unsigned>(day * 2));
                std::string text = proseBytes(kChapterCharacters, static_cast<std::uint32_t>(revised + 10));
                for (int save = 0; save < 2; ++save) {
                    keep(revised, text, morning + 10 * 3600 + save * 1800);
                    text.replace(text.size() / 3 & ~std::size_t{1}, 40, proseBytes(20, static_cast<std::uint32_t>(day * 5 + save)));
                }
            }
        }
        std::int64_t left = 0;
        for (int chapter = 0; chapter < kDays * 2; ++chapter) {
            left += static_cast<std::int64_t>(
                store.versions({"/home/writer/book", "chapter-" + std::to_string(chapter) + ".txt"}).size());
        }
        owned.reset();  // closed, as at the program's end: the log is folded into the file
        std::uintmax_t onDisk = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) onDisk += entry.file_size();
        state.counters["MB_on_disk"] = static_cast<double>(onDisk) / 1e6;
        state.counters["versions_kept"] = static_cast<double>(kept);
        state.counters["versions_left"] = static_cast<double>(left);
    }
}
BENCHMARK(novelistYear)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
