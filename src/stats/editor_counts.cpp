#include "stats/editor_counts.h"

#include "stats/text_statistics.h"
#include "view/view.h"

namespace penlark {

namespace {

void add(TextCounts& sums, const TextCounts& piece)
{
    sums.strippedBytes += piece.strippedBytes;
    sums.chineseBytes += piece.chineseBytes;
    sums.letters += piece.letters;
    sums.symbolBytes += piece.symbolBytes;
    sums.digits += piece.digits;
    sums.paragraphs += piece.paragraphs;
}

void subtract(TextCounts& sums, const TextCounts& piece)
{
    sums.strippedBytes -= piece.strippedBytes;
    sums.chineseBytes -= piece.chineseBytes;
    sums.letters -= piece.letters;
    sums.symbolBytes -= piece.symbolBytes;
    sums.digits -= piece.digits;
    sums.paragraphs -= piece.paragraphs;
}

std::size_t strippedLength(std::string_view bytes)
{
    std::size_t removed = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == ' ') {
            ++removed;
        } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            removed += 2;
            ++i;
        }
    }
    return bytes.size() - removed;
}

} // namespace

bool EditorCounts::follow(const View& view, std::string_view name)
{
    const TextRevision& revision = view.textRevision(name);
    const std::string& text = view.text(name).bytes();
    index_ = &view.textIndex(name);
    if (revision.number == 0) {
        // A text with no known history (the form's own) is counted whole every time.
        revision_ = 0;
        cut_ = false;
        whole_.reset();
        return false;
    }
    if (revision.number == revision_) return cut_ || whole_.has_value();
    whole_.reset();
    // A whole new text (a document opened, a notice written) is cut into pieces at once, so
    // that the first keystroke after opening a long document costs no more than the others.
    // The index's last renewal is the text's last change: it is taken when the counts were in
    // step before it; otherwise every piece is counted.
    if (revision.spliced && cut_ && revision.previous == revision_) {
        const EditorIndex::Renewal& renewal = index_->lastRenewal();
        const auto first = pieces_.begin() + static_cast<std::ptrdiff_t>(renewal.first);
        for (auto stale = first; stale != first + static_cast<std::ptrdiff_t>(renewal.stale); ++stale) {
            if (stale->clean) {
                subtract(sums_, stale->counts);
            } else {
                --unclean_;
            }
        }
        pieces_.erase(first, first + static_cast<std::ptrdiff_t>(renewal.stale));
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(renewal.first), renewal.fresh, PieceCounts{});
        for (std::size_t k = renewal.first; k < renewal.first + renewal.fresh; ++k) countPiece(text, k);
    } else {
        pieces_.clear();
        sums_ = {};
        unclean_ = 0;
        recountPieces(text);
    }
    revision_ = revision.number;
    cut_ = true;
    return true;
}

void EditorCounts::recountPieces(std::string_view text)
{
    pieces_.resize(index_->pieceCount());
    for (std::size_t k = 0; k < pieces_.size(); ++k) countPiece(text, k);
}

void EditorCounts::countPiece(std::string_view text, std::size_t k)
{
    const std::string_view piece = text.substr(index_->pieceStart(k), index_->pieceEnd(k) - index_->pieceStart(k));
    PieceCounts& counts = pieces_[k];
    counts.clean = false;
    if (const std::optional<TextCounts> found = countCleanText(piece)) {
        counts.counts = *found;
        // Paragraphs do not add up; line feeds do.
        if (!piece.empty() && piece.back() != '\n') --counts.counts.paragraphs;
        counts.clean = true;
        add(sums_, counts.counts);
    } else {
        ++unclean_;
    }
}

TextCounts EditorCounts::countsOf(const View& view, std::string_view name)
{
    const GbText& text = view.text(name);
    if (!follow(view, name)) {
        const TextCounts counts = countText(text);
        if (revision_ != 0) whole_ = counts;
        return counts;
    }
    if (whole_) return *whole_;
    if (unclean_ > 0) {
        whole_ = countText(text);  // the collectors decide for bytes the one pass cannot read
    } else {
        whole_ = sums_;
        whole_->paragraphs += !text.empty() && text.bytes().back() != '\n' ? 1 : 0;
    }
    return *whole_;
}

std::size_t EditorCounts::strippedBytesOf(const View& view, std::string_view name)
{
    const GbText& text = view.text(name);
    if (follow(view, name)) {
        if (whole_) return whole_->strippedBytes;
        if (unclean_ == 0) return sums_.strippedBytes;
    }
    return strippedLength(text.bytes());
}

} // namespace penlark
