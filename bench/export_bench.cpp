// Exporting a book of 300 chapters and 1 000 000 characters: each chapter's text read into
// paragraphs, then the EPUB, the DOCX or the UTF-8 text put together.
#include "export/docx_export.h"
#include "export/epub_export.h"
#include "export/manuscript.h"
#include "export/plain_text_export.h"
#include "text/gb_codec.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace penlark {
namespace {

constexpr int kChapters = 300;
constexpr int kCharacters = 1'000'000;

// Chapters of Chinese paragraphs of about 80 characters, with some punctuation and Latin.
const std::vector<GbText>& bookTexts()
{
    // Built once, on the first call, and kept for every benchmark after it.
    static const std::vector<GbText> texts = [] {
        const std::u16string pieces = u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏，。“”！？";
        std::vector<GbText> chapters;
        unsigned state = 1;
        for (int c = 0; c < kChapters; ++c) {
            std::u16string text = u"第" + utf16FromUtf8(std::to_string(c + 1)) + u"章 风起\r\n";
            // Whole paragraphs of 80 characters are written until 1 000 000 / 300 = 3333 is
            // reached, so each chapter gets 42 paragraphs, 3360 characters.
            for (int written = 0; written < kCharacters / kChapters;) {
                text += u"\u3000\u3000";
                for (int i = 0; i < 80; ++i, ++written) {
                    // A linear congruential step from a fixed seed of 1, so every run builds the
                    // same book.
                    state = state * 1103515245u + 12345u;
                    text += pieces[(state >> 16) % pieces.size()];
                }
                // Puts an ampersand and angle brackets in every paragraph: characters that
                // XML-based formats such as EPUB and DOCX must escape.
                text += u" & <b>\r\n";
            }
            chapters.push_back(GbText::fromUtf16(text));
        }
        return chapters;
    }();
    return texts;
}

Manuscript manuscript()
{
    Manuscript book;
    book.title = "长篇";
    book.author = "作者";
    book.modified = "2026-12-12T08:30:00Z";
    for (const GbText& text : bookTexts()) book.chapters.push_back(chapterFromText(text, "无题"));
    return book;
}

void export_epub(benchmark::State& state)
{
    // Builds the texts before the timed loop, so their making is not timed.
    bookTexts();
    // The manuscript is made inside the loop, so each timed pass includes splitting every chapter
    // into paragraphs as well as the EPUB assembly.
    for (auto _ : state) benchmark::DoNotOptimize(epubFromManuscript(manuscript()).size());
}
BENCHMARK(export_epub)->Unit(benchmark::kMillisecond);

void export_docx(benchmark::State& state)
{
    bookTexts();
    for (auto _ : state) benchmark::DoNotOptimize(docxFromManuscript(manuscript()).size());
}
BENCHMARK(export_docx)->Unit(benchmark::kMillisecond);

void export_utf8_text(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(utf8TextFromChapters(bookTexts(), {true, true}).size());
}
BENCHMARK(export_utf8_text)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penlark
