#include "versions/text_comparison.h"

#include <dtl/dtl.hpp>

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace penlark {

namespace {

using Kind = ComparisonPiece::Kind;

// A text as characters: each character's bytes packed into one number (a single byte stays
// below 0x100, a pair below 0x10000, a four-byte form above), and where each one starts.
struct Characters {
    std::vector<std::uint32_t> codes;
    std::vector<std::size_t> offsets;  // one more than codes: the end of the text last

    explicit Characters(const GbText& text)
    {
        const std::string& bytes = text.bytes();
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = charLengthAt(bytes, at);
            std::uint32_t code = 0;
            for (std::size_t i = 0; i < length; ++i) code = code << 8 | static_cast<unsigned char>(bytes[at + i]);
            codes.push_back(code);
            offsets.push_back(at);
            at += length;
        }
        offsets.push_back(bytes.size());
    }
    std::size_t size() const { return codes.size(); }
};

constexpr std::uint32_t kLineFeed = '\n';

// Collects the comparison in character positions; a run of changes between two unchanged
// characters comes out as everything removed, then everything added.
class Builder {
public:
    Builder(const GbText& older, const GbText& newer, const Characters& a, const Characters& b)
        : older_(older), newer_(newer), a_(a), b_(b)
    {
    }

    void same(std::size_t count)
    {
        flush();
        append(Kind::Same, older_, a_, aAt_, aAt_ + count);
        aAt_ += count;
        bAt_ += count;
        removedFrom_ = aAt_;
        addedFrom_ = bAt_;
    }
    void removed(std::size_t count) { aAt_ += count; }
    void added(std::size_t count) { bAt_ += count; }
    std::size_t aAt() const { return aAt_; }
    std::size_t bAt() const { return bAt_; }

    std::vector<ComparisonPiece> finish()
    {
        flush();
        return std::move(pieces_);
    }

private:
    void flush()
    {
        append(Kind::Removed, older_, a_, removedFrom_, aAt_);
        append(Kind::Added, newer_, b_, addedFrom_, bAt_);
        removedFrom_ = aAt_;
        addedFrom_ = bAt_;
    }
    void append(Kind kind, const GbText& text, const Characters& chars, std::size_t from, std::size_t to)
    {
        if (from >= to) return;
        const GbText piece = text.substr(chars.offsets[from], chars.offsets[to] - chars.offsets[from]);
        if (!pieces_.empty() && pieces_.back().kind == kind) {
            pieces_.back().text += piece;
        } else {
            pieces_.push_back({kind, piece});
        }
    }

    const GbText& older_;
    const GbText& newer_;
    const Characters& a_;
    const Characters& b_;
    std::size_t aAt_ = 0, bAt_ = 0;
    std::size_t removedFrom_ = 0, addedFrom_ = 0;
    std::vector<ComparisonPiece> pieces_;
};

// The shortest edit script between two sequences, walked in order.
template <typename Element, typename OnStep>
void walkEditScript(std::vector<Element> a, std::vector<Element> b, OnStep onStep)
{
    dtl::Diff<Element, std::vector<Element>> diff(a, b);
    // Past the library's bound on work, the rest is taken as removed and added whole.
    diff.onUnserious();
    diff.compose();
    for (const auto& step : diff.getSes().getSequence()) onStep(step.second.type);
}

// Characters [aFrom, aTo) of the older text against [bFrom, bTo) of the newer, the builder
// standing at aFrom and bFrom.
void compareCharacters(Builder& out, const Characters& a, std::size_t aTo, const Characters& b, std::size_t bTo)
{
    const std::size_t aFrom = out.aAt(), bFrom = out.bAt();
    if (aFrom == aTo || bFrom == bTo || aTo - aFrom > kCharacterDiffLimit || bTo - bFrom > kCharacterDiffLimit) {
        out.removed(aTo - aFrom);
        out.added(bTo - bFrom);
        return;
    }
    walkEditScript(std::vector<std::uint32_t>(a.codes.begin() + static_cast<std::ptrdiff_t>(aFrom),
                                              a.codes.begin() + static_cast<std::ptrdiff_t>(aTo)),
                   std::vector<std::uint32_t>(b.codes.begin() + static_cast<std::ptrdiff_t>(bFrom),
                                              b.codes.begin() + static_cast<std::ptrdiff_t>(bTo)),
                   [&out](dtl::edit_t type) {
                       if (type == dtl::SES_COMMON) {
                           out.same(1);
                       } else if (type == dtl::SES_DELETE) {
                           out.removed(1);
                       } else {
                           out.added(1);
                       }
                   });
}

// Where each paragraph (its line feed included) of characters [from, to) starts, and the end.
std::vector<std::size_t> paragraphStarts(const Characters& chars, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> starts{from};
    for (std::size_t i = from; i < to; ++i) {
        if (chars.codes[i] == kLineFeed && i + 1 < to) starts.push_back(i + 1);
    }
    starts.push_back(to);
    return starts;
}

// An insertion or removal alone between unchanged text can often sit in several places
// ("荒[。日月]。" or "荒。[日月。]"); it is moved as far on as it goes, so text added at the end
// of a sentence reads as added after it.
void slideForward(std::vector<ComparisonPiece>& pieces)
{
    constexpr int kMostSteps = 256;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].kind == Kind::Same || pieces[i + 1].kind != Kind::Same) continue;
        if (i > 0 && pieces[i - 1].kind != Kind::Same) continue;
        GbText& change = pieces[i].text;
        const GbText& after = pieces[i + 1].text;
        std::size_t moved = 0;  // bytes of `after` gone before the change
        for (int step = 0; step < kMostSteps && moved < after.size(); ++step) {
            const std::size_t length = charLengthAt(after, moved);
            if (charLengthAt(change, 0) != length || change.bytes().compare(0, length, after.bytes(), moved, length) != 0) {
                break;
            }
            change = change.substr(length) + change.substr(0, length);
            moved += length;
        }
        if (moved == 0) continue;
        const GbText carried = after.substr(0, moved);
        pieces[i + 1].text = after.substr(moved);
        if (i > 0) {
            pieces[i - 1].text += carried;
        } else {
            pieces.insert(pieces.begin(), {Kind::Same, carried});
            ++i;
        }
        if (pieces[i + 1].text.empty()) {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
            if (i + 1 < pieces.size() && pieces[i + 1].kind == pieces[i].kind) {
                pieces[i].text += pieces[i + 1].text;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
            }
        }
    }
}

} // namespace

std::vector<ComparisonPiece> compareTexts(const GbText& older, const GbText& newer)
{
    const Characters a(older), b(newer);
    // What both begin and end with is compared no further.
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a.codes[prefix] == b.codes[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a.codes[a.size() - 1 - suffix] == b.codes[b.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t aEnd = a.size() - suffix, bEnd = b.size() - suffix;

    Builder out(older, newer, a, b);
    out.same(prefix);

    // Paragraphs as numbers, equal paragraphs equal numbers.
    const std::vector<std::size_t> aLines = paragraphStarts(a, prefix, aEnd);
    const std::vector<std::size_t> bLines = paragraphStarts(b, prefix, bEnd);
    std::unordered_map<std::string_view, int> numbers;
    auto numbered = [&numbers](const GbText& text, const Characters& chars, const std::vector<std::size_t>& starts) {
        std::vector<int> ids;
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            const std::size_t from = chars.offsets[starts[i]], to = chars.offsets[starts[i + 1]];
            ids.push_back(
                numbers.emplace(std::string_view(text.bytes()).substr(from, to - from), static_cast<int>(numbers.size()))
                    .first->second);
        }
        return ids;
    };
    std::vector<int> aIds = numbered(older, a, aLines);
    std::vector<int> bIds = numbered(newer, b, bLines);

    // Paragraphs removed and added between two kept ones are compared by character.
    if (prefix < aEnd && prefix < bEnd) {
        std::size_t aLine = 0, bLine = 0;
        walkEditScript(std::move(aIds), std::move(bIds), [&](dtl::edit_t type) {
            if (type == dtl::SES_COMMON) {
                compareCharacters(out, a, aLines[aLine], b, bLines[bLine]);
                out.same(aLines[aLine + 1] - aLines[aLine]);
                ++aLine;
                ++bLine;
            } else if (type == dtl::SES_DELETE) {
                ++aLine;
            } else {
                ++bLine;
            }
        });
    }
    compareCharacters(out, a, aEnd, b, bEnd);
    out.same(suffix);
    std::vector<ComparisonPiece> pieces = out.finish();
    slideForward(pieces);
    return pieces;
}

std::vector<ComparisonPiece> foldUnchanged(std::vector<ComparisonPiece> pieces, std::size_t context)
{
    if (pieces.size() < 2) return pieces;
    std::vector<ComparisonPiece> folded;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ComparisonPiece& piece = pieces[i];
        if (piece.kind != Kind::Same) {
            folded.push_back(std::move(piece));
            continue;
        }
        const Characters chars(piece.text);
        const std::size_t head = i == 0 ? 0 : context;
        const std::size_t tail = i + 1 == pieces.size() ? 0 : context;
        if (chars.size() <= head + tail || chars.size() <= 2 * context) {
            folded.push_back(std::move(piece));
            continue;
        }
        const std::size_t skipFrom = chars.offsets[head], skipTo = chars.offsets[chars.size() - tail];
        if (head > 0) folded.push_back({Kind::Same, piece.text.substr(0, skipFrom)});
        folded.push_back({Kind::Skipped, piece.text.substr(skipFrom, skipTo - skipFrom)});
        if (tail > 0) folded.push_back({Kind::Same, piece.text.substr(skipTo)});
    }
    return folded;
}

ChangeCounts countChanges(const std::vector<ComparisonPiece>& pieces)
{
    ChangeCounts counts;
    for (const ComparisonPiece& piece : pieces) {
        if (piece.kind != Kind::Removed && piece.kind != Kind::Added) continue;
        std::size_t characters = 0;
        const std::string& bytes = piece.text.bytes();
        for (std::size_t at = 0; at < bytes.size(); at += charLengthAt(bytes, at)) {
            if (bytes[at] != '\r' && bytes[at] != '\n') ++characters;
        }
        (piece.kind == Kind::Removed ? counts.removed : counts.added) += characters;
    }
    return counts;
}

} // namespace penlark
