// One-key typesetting of 1 000 000 characters: an untidy manuscript (half-width marks, stray
// spaces, blank lines, English and numbers among the Chinese), then the same text once typeset.
#include "typeset/typesetter.h"
#include "text/gb_codec.h"

#include <benchmark/benchmark.h>

#include <string>

namespace penlark {
namespace {

// The loop below counts picks, not characters: marks, asides, indents and line breaks add further
// UTF-16 units, so the finished text is longer than this.
constexpr int kCharacters = 1'000'000;

const GbText& untidyText()
{
    // The text is built once, on the first call, and shared by both benchmarks, so generating it
    // stays outside every timed loop.
    static const GbText text = [] {
        const std::u16string hanzi = u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏";
        const std::u16string marks[] = {u",", u".", u"?", u"!", u":", u"...", u"--", u"\"", u" , "};
        const std::u16string asides[] = {u"Python", u"3.14", u"12:30", u"1,000", u"readme.txt",
                                         u"http://example.com/a?b=1", u"Hello world."};
        std::u16string text = u"第一章 风起\r\n";
        // A fixed seed for a linear congruential generator, so every run builds the same text;
        // next(n) takes the high bits and returns a value in [0, n).
        unsigned state = 1;
        auto next = [&state](unsigned below) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % below;
        };
        // Each paragraph is an indent (two spaces or U+3000, about half each), 80 picks, then CR
        // LF, about one in three with a trailing space and a blank line.
        for (std::size_t written = 0; written < kCharacters;) {
            text += next(2) == 0 ? u"  " : u"\u3000";
            for (int i = 0; i < 80; ++i, ++written) {
                // Out of 100: picks 0 to 7 (8%) add a mark, 8 (1%) adds an aside, and the other
                // 91% add one hanzi.
                const unsigned pick = next(100);
                if (pick < 8) {
                    text += marks[next(std::size(marks))];
                } else if (pick < 9) {
                    text += asides[next(std::size(asides))];
                } else {
                    text += hanzi[next(static_cast<unsigned>(hanzi.size()))];
                }
            }
            text += next(3) == 0 ? u" \r\n\r\n" : u"\r\n";
        }
        return GbText::fromUtf16(text);
    }();
    return text;
}

void typesetUntidy(benchmark::State& state)
{
    const GbText& text = untidyText();
    for (auto _ : state) benchmark::DoNotOptimize(typesetText(text, {.keepFirstLine = true}));
    // The counter reports the real length of the generated text rather than kCharacters.
    state.counters["chars"] = static_cast<double>(countChars(text));
}
BENCHMARK(typesetUntidy)->Name("typeset/untidy_1M")->Unit(benchmark::kMillisecond);

void typesetTidy(benchmark::State& state)
{
    // The tidy input is the untidy text's typeset result, made once before timing with the same
    // options as the timed calls.
    const GbText tidy = typesetText(untidyText(), {.keepFirstLine = true}).text;
    for (auto _ : state) benchmark::DoNotOptimize(typesetText(tidy, {.keepFirstLine = true}));
    state.counters["chars"] = static_cast<double>(countChars(tidy));
}
BENCHMARK(typesetTidy)->Name("typeset/tidy_1M")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penlark
