#pragma once

#include "stats/text_counts.h"
#include "text/editor_index.h"
#include "text/gb_text.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace penlark {

class View;

// The counts of an edit box's text, kept from one keystroke to the next: each piece of the
// view's index of the text keeps its own counts, so an edit recounts only the pieces the index
// renewed; a whole new text is counted piece by piece at once. The result is always
// countText's for the text.
class EditorCounts {
public:

    // The counts of the current text of the edit box `name` of `view`.
    TextCounts countsOf(const View& view, std::string_view name);
    // The length of the text without its CR LF pairs and ASCII spaces, as countsOf gives it,
    // without the other counts when they cannot be had cheaply.
    std::size_t strippedBytesOf(const View& view, std::string_view name);

private:
    // Follows the text to its current revision; false when it has to be counted whole.
    bool follow(const View& view, std::string_view name);
    void recountPieces(std::string_view text);
    // Counts piece `k` of `text` anew and adds it to the sums (or to the unclean pieces).
    void countPiece(std::string_view text, std::size_t k);

    struct PieceCounts {
        TextCounts counts;  // paragraphs holds the piece's line feeds
        bool clean = false;
    };

    const EditorIndex* index_ = nullptr;  // the view's, while following it
    std::vector<PieceCounts> pieces_;
    bool cut_ = false;                 // pieces_ describe the text of `revision_`
    std::uint64_t revision_ = 0;       // 0: nothing known
    std::optional<TextCounts> whole_;  // the counts of the text of `revision_`, once known
    TextCounts sums_;                  // over the pieces, line feeds in `paragraphs`
    std::size_t unclean_ = 0;          // pieces the one-pass count cannot take
};

} // namespace penlark
