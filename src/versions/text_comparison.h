#pragma once

#include "text/gb_text.h"

#include <cstddef>
#include <vector>

namespace penlark {

// One stretch of a comparison of an older text with a newer one.
struct ComparisonPiece {
    enum class Kind { Same, Removed, Added, Skipped };
    Kind kind = Kind::Same;
    GbText text;  // for Skipped, the unchanged text left out of a view (kept for its length)

    friend bool operator==(const ComparisonPiece&, const ComparisonPiece&) = default;
};

// What changed from `older` to `newer`, character by character, as Same, Removed and Added
// pieces in order: the Same and Removed pieces spell `older`, the Same and Added ones `newer`.
// Never two pieces of one kind in a row, and nothing at all for two empty texts.
//
// Paragraphs are compared first and the characters of changed paragraphs after, so a long text
// with a few changes costs little; a changed stretch of more than `kCharacterDiffLimit`
// characters on a side is shown removed and added whole.
std::vector<ComparisonPiece> compareTexts(const GbText& older, const GbText& newer);
constexpr std::size_t kCharacterDiffLimit = 20000;

// The comparison as a window shows it: an unchanged stretch longer than twice `context`
// characters keeps `context` characters on each side of a change and becomes Skipped in between
// (at the very start or end, only the side next to a change stays).
std::vector<ComparisonPiece> foldUnchanged(std::vector<ComparisonPiece> pieces, std::size_t context);

// Characters removed and added (line breaks not counted, as the live count leaves them out).
struct ChangeCounts {
    std::size_t removed = 0;
    std::size_t added = 0;
};
ChangeCounts countChanges(const std::vector<ComparisonPiece>& pieces);

} // namespace penlark
