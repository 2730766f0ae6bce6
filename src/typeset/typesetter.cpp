#include "typeset/typesetter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace penlark {

namespace {

// What a character is to the rules. Space, Mark and WideMark are looked through when a mark
// asks what it touches, so that converting one mark never changes what another one touches.
enum class Kind : std::uint8_t {
    None,      // the line's edge
    Space,     // ASCII blanks and the no-break space
    Alnum,     // ASCII letters and digits
    Mark,      // , . ? ! : ; ( ) " ' -
    Other,     // any other ASCII (and the single bytes 0x80, 0xFF)
    WideMark,  // the full-width marks typesetting writes, and U+3000
    Wide,      // every other character: hanzi, 、《》 and the like
};

// What becomes of a character: kept, dropped, or one of the full-width marks.
enum Out : std::uint8_t {
    Keep,
    Drop,
    Comma,
    Stop,
    Question,
    Bang,
    Colon,
    Semicolon,
    OpenParen,
    CloseParen,
    Ellipsis,
    Dash,
    OpenDouble,
    CloseDouble,
    OpenSingle,
    CloseSingle,
};

// The full-width marks in code page 936, by Out.
constexpr std::array<std::string_view, 16> kWritten = {
    "",         "",         "\xA3\xAC", "\xA1\xA3", "\xA3\xBF", "\xA3\xA1", "\xA3\xBA", "\xA3\xBB",
    "\xA3\xA8", "\xA3\xA9", "\xA1\xAD\xA1\xAD", "\xA1\xAA\xA1\xAA", "\xA1\xB0", "\xA1\xB1", "\xA1\xAE", "\xA1\xAF"};

constexpr std::uint16_t kIdeographicSpace = 0xA1A1;
constexpr std::uint16_t kEllipsisChar = 0xA1AD;
constexpr std::string_view kIndent = "\xA1\xA1\xA1\xA1";
constexpr std::string_view kNoBreakSpace = "\x81\x30\x84\x32";  // U+00A0 in its GB18030 form

bool isWideMark(std::uint16_t code)
{
    switch (code) {
    case kIdeographicSpace:
    case 0xA3AC: case 0xA1A3: case 0xA3BF: case 0xA3A1: case 0xA3BA: case 0xA3BB:  // ，。？！：；
    case 0xA3A8: case 0xA3A9:                                                    // （）
    case kEllipsisChar: case 0xA1AA:                                             // …—
    case 0xA1B0: case 0xA1B1: case 0xA1AE: case 0xA1AF:                          // “”‘’
        return true;
    default: return false;
    }
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Char {
    std::uint32_t at = 0;  // byte offset in the line
    std::uint8_t length = 1;
    Kind kind = Kind::Other;
    Out out = Keep;
    bool guarded = false;  // part of a URL or an e-mail address
    bool spaceDropped = false;  // a space beside a full-width mark
    std::uint16_t code = 0;  // the two bytes of a double-byte character
    char byte = 0;           // the byte of a single-byte one
};

bool skipped(Kind kind) { return kind == Kind::Space || kind == Kind::Mark || kind == Kind::WideMark; }
bool blank(const Char& c) { return c.kind == Kind::Space || (c.kind == Kind::WideMark && c.code == kIdeographicSpace); }

// Every run of "…" but a pair becomes the one ellipsis "……", also where runs meet once the
// spaces between them are gone. Returns how many runs changed.
std::size_t joinEllipses(std::string& out, std::size_t from)
{
    auto ellipsisAt = [&out](std::size_t at) {
        return at + 1 < out.size() && out[at] == kWritten[Ellipsis][0] && out[at + 1] == kWritten[Ellipsis][1];
    };
    std::size_t runs = 0;
    std::size_t at = from;
    while (at < out.size() && !ellipsisAt(at)) at += charLengthAt(out, at);
    if (at >= out.size()) return 0;
    std::string joined = out.substr(0, at);
    while (at < out.size()) {
        if (!ellipsisAt(at)) {
            const std::size_t length = charLengthAt(out, at);
            joined.append(out, at, length);
            at += length;
            continue;
        }
        std::size_t end = at;
        while (ellipsisAt(end)) end += 2;
        if (end - at != 4) ++runs;
        joined += kWritten[Ellipsis];
        at = end;
    }
    out = std::move(joined);
    return runs;
}

struct LineOutcome {
    bool content = false;  // the typeset part held anything but white space
    std::size_t marks = 0;
};

// Typesets one line at a time; its buffers are kept from line to line.
class LineTypesetter {
public:
    // Appends the typeset bytes of line[editFrom, editTo) to `out` when that part holds
    // anything but white space; the whole line is the marks' context.
    LineOutcome run(std::string_view line, std::size_t editFrom, std::size_t editTo, std::string& out);

private:
    void classify(std::string_view line);
    void findNeighbours();
    void findEnglish();
    void guardAddresses(std::string_view line);
    void decideMarks();
    void pairBrackets();
    void pairQuotes(char quote, Out open, Out close);
    // Returns whether the spaces dropped differ from the last round's.
    bool dropSpacesBesideWideMarks(std::size_t from, std::size_t to);

    // Whether a mark at i touches Chinese text: a Chinese character before it, or one after it
    // (or the end of a line that has Chinese) with no run of several English words before the
    // mark. "我用Vim." ends a Chinese sentence; "他说 Hello world." ends an English one.
    bool touchesChinese(std::size_t i) const
    {
        if (before_[i] == Kind::Wide) return true;
        const bool chineseAfter = after_[i] == Kind::Wide || (after_[i] == Kind::None && wideUpTo_[i] > 0);
        return chineseAfter && !englishBefore_[i];
    }
    bool wideBetween(std::size_t open, std::size_t close) const { return wideUpTo_[close] > wideUpTo_[open + 1]; }
    char byteAt(std::size_t i) const { return i < chars_.size() && chars_[i].length == 1 ? chars_[i].byte : '\0'; }

    std::vector<Char> chars_;
    std::vector<Kind> before_;  // the nearest kind not looked through, before each character
    std::vector<Kind> after_;
    std::vector<bool> englishBefore_;  // several English words since the last Chinese character
    std::vector<std::uint32_t> wideUpTo_;  // Chinese characters before each position
    std::vector<std::size_t> pending_;
};

void LineTypesetter::classify(std::string_view line)
{
    chars_.clear();
    for (std::size_t at = 0; at < line.size();) {
        Char c;
        c.at = static_cast<std::uint32_t>(at);
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            c.byte = line[at];
            if (c.byte == ' ' || c.byte == '\t' || c.byte == '\v' || c.byte == '\f' || c.byte == '\r') {
                c.kind = Kind::Space;
            } else if (isAsciiAlnum(c.byte)) {
                c.kind = Kind::Alnum;
            } else if (std::string_view(",.?!:;()\"'-").find(c.byte) != std::string_view::npos) {
                c.kind = Kind::Mark;
            }
        } else {
            c.length = static_cast<std::uint8_t>(charLengthAt(line, at));
            if (c.length == 2) {
                c.code = static_cast<std::uint16_t>(byte << 8 | static_cast<unsigned char>(line[at + 1]));
                c.kind = isWideMark(c.code) ? Kind::WideMark : Kind::Wide;
            } else if (c.length == 4) {
                c.kind = line.substr(at, 4) == kNoBreakSpace ? Kind::Space : Kind::Wide;
            }
        }
        at += c.length;
        chars_.push_back(c);
    }
}

void LineTypesetter::findNeighbours()
{
    const std::size_t n = chars_.size();
    before_.assign(n, Kind::None);
    after_.assign(n, Kind::None);
    wideUpTo_.assign(n + 1, 0);
    Kind last = Kind::None;
    for (std::size_t i = 0; i < n; ++i) {
        const Kind kind = chars_[i].kind;
        before_[i] = last;
        if (!skipped(kind)) last = kind;
        wideUpTo_[i + 1] = wideUpTo_[i] + (kind == Kind::Wide ? 1 : 0);
    }
    last = Kind::None;
    for (std::size_t i = n; i-- > 0;) {
        after_[i] = last;
        if (!skipped(chars_[i].kind)) last = chars_[i].kind;
    }
}

// Words count as several when a space parts two of them since the last Chinese character.
// Spaces that typesetting drops part nothing, so the text typeset again reads the same.
void LineTypesetter::findEnglish()
{
    const std::size_t n = chars_.size();
    englishBefore_.assign(n, false);
    bool sawWord = false, gap = false, inWord = false, several = false;
    for (std::size_t i = 0; i < n; ++i) {
        englishBefore_[i] = several;
        switch (chars_[i].kind) {
        case Kind::Wide: sawWord = gap = inWord = several = false; break;
        case Kind::Alnum:
            if (!inWord) {
                if (sawWord && gap) several = true;
                sawWord = inWord = true;
                gap = false;
            }
            break;
        case Kind::Space:
            if (chars_[i].spaceDropped) break;
            inWord = false;
            if (sawWord) gap = true;
            break;
        default: inWord = false; break;
        }
    }
}

// URLs and e-mail addresses keep every mark, up to the marks that end the sentence around them.
void LineTypesetter::guardAddresses(std::string_view line)
{
    const std::size_t n = chars_.size();
    auto ascii = [this](std::size_t i) {
        const Kind kind = chars_[i].kind;
        return kind == Kind::Alnum || kind == Kind::Mark || (kind == Kind::Other && chars_[i].length == 1);
    };
    for (std::size_t i = 0; i < n;) {
        if (!ascii(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && ascii(end)) ++end;
        std::size_t first = i, last = end;
        while (first < last && std::string_view("(\"'").find(chars_[first].byte) != std::string_view::npos) ++first;
        while (last > first && std::string_view(".,;:!?)\"'").find(chars_[last - 1].byte) != std::string_view::npos) --last;
        const std::string_view token = line.substr(chars_[i].at, chars_[end - 1].at + 1 - chars_[i].at);
        const std::string_view core = first < last ? line.substr(chars_[first].at, chars_[last - 1].at + 1 - chars_[first].at)
                                                   : std::string_view();
        bool address = token.find("://") != std::string_view::npos || core.starts_with("www.");
        for (std::size_t k = first + 1; !address && k + 1 < last; ++k) {
            address = chars_[k].byte == '@' && chars_[k - 1].kind == Kind::Alnum && chars_[k + 1].kind == Kind::Alnum;
        }
        if (address) {
            for (std::size_t k = first; k < last; ++k) chars_[k].guarded = true;
        }
        i = end;
    }
}

void LineTypesetter::decideMarks()
{
    const std::size_t n = chars_.size();
    for (std::size_t i = 0; i < n;) {
        Char& c = chars_[i];
        if (c.kind != Kind::Mark || c.guarded) {
            ++i;
            continue;
        }
        const char previous = i > 0 ? byteAt(i - 1) : '\0';
        const char next = byteAt(i + 1);
        const bool betweenDigits = isDigit(previous) && isDigit(next);
        switch (c.byte) {
        case '.':
        case '-': {
            std::size_t end = i;
            while (end < n && chars_[end].kind == Kind::Mark && chars_[end].byte == c.byte && !chars_[end].guarded) ++end;
            const std::size_t run = end - i;
            if (c.byte == '.' && run >= 3 && touchesChinese(i)) {
                c.out = Ellipsis;
                for (std::size_t k = i + 1; k < end; ++k) chars_[k].out = Drop;
            } else if (c.byte == '.' && run == 1 && !isAsciiAlnum(next) && touchesChinese(i)) {
                c.out = Stop;  // a dot before a letter or digit is a decimal point, a file name or an address
            } else if (c.byte == '-' && run >= 2 && touchesChinese(i)) {
                c.out = Dash;
                for (std::size_t k = i + 1; k < end; ++k) chars_[k].out = Drop;
            }
            i = end;
            continue;
        }
        case ',':
            if (!betweenDigits && touchesChinese(i)) c.out = Comma;
            break;
        case ':':
            if (!betweenDigits && next != '/' && next != '\\' && touchesChinese(i)) c.out = Colon;
            break;
        case '?':
            if (touchesChinese(i)) c.out = Question;
            break;
        case '!':
            if (touchesChinese(i)) c.out = Bang;
            break;
        case ';':
            if (touchesChinese(i)) c.out = Semicolon;
            break;
        default: break;  // brackets and quotes go by pairs
        }
        ++i;
    }
}

// A pair of brackets is Chinese when it holds Chinese or follows it; f(x) stays as it is.
void LineTypesetter::pairBrackets()
{
    pending_.clear();
    auto lone = [this](std::size_t i, Out out) {
        if (before_[i] == Kind::Wide || after_[i] == Kind::Wide) chars_[i].out = out;
    };
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.kind != Kind::Mark || c.guarded || (c.byte != '(' && c.byte != ')')) continue;
        if (c.byte == '(') {
            pending_.push_back(i);
        } else if (pending_.empty()) {
            lone(i, CloseParen);
        } else {
            const std::size_t open = pending_.back();
            pending_.pop_back();
            if (wideBetween(open, i) || before_[open] == Kind::Wide) {
                chars_[open].out = OpenParen;
                chars_[i].out = CloseParen;
            }
        }
    }
    for (const std::size_t open : pending_) lone(open, OpenParen);
}

// Quotes pair in order; a last one without its pair opens a quotation that runs on.
// Apostrophes (between two letters) are not quotes.
void LineTypesetter::pairQuotes(char quote, Out open, Out close)
{
    pending_.clear();
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.kind != Kind::Mark || c.guarded || c.byte != quote) continue;
        if (quote == '\'' && i > 0 && chars_[i - 1].kind == Kind::Alnum && i + 1 < chars_.size() &&
            chars_[i + 1].kind == Kind::Alnum) {
            continue;
        }
        pending_.push_back(i);
    }
    std::size_t k = 0;
    for (; k + 1 < pending_.size(); k += 2) {
        const std::size_t first = pending_[k], second = pending_[k + 1];
        if (wideBetween(first, second) || before_[first] == Kind::Wide || after_[second] == Kind::Wide) {
            chars_[first].out = open;
            chars_[second].out = close;
        }
    }
    if (k < pending_.size()) {
        const std::size_t last = pending_[k];
        if (before_[last] == Kind::Wide || after_[last] == Kind::Wide) chars_[last].out = open;
    }
}

// Spaces beside a full-width mark go: the mark carries its own space.
bool LineTypesetter::dropSpacesBesideWideMarks(std::size_t from, std::size_t to)
{
    auto wideMarkOut = [this](std::size_t i) {
        const Char& c = chars_[i];
        return (c.out != Keep && c.kind != Kind::Space) || (c.kind == Kind::WideMark && c.code != kIdeographicSpace);
    };
    bool changed = false;
    for (std::size_t i = from; i < to;) {
        if (chars_[i].kind != Kind::Space) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < to && chars_[end].kind == Kind::Space) ++end;
        const bool beside = (i > 0 && wideMarkOut(i - 1)) || (end < chars_.size() && wideMarkOut(end));
        for (std::size_t k = i; k < end; ++k) {
            changed = changed || chars_[k].spaceDropped != beside;
            chars_[k].spaceDropped = beside;
        }
        i = end;
    }
    return changed;
}

LineOutcome LineTypesetter::run(std::string_view line, std::size_t editFrom, std::size_t editTo, std::string& out)
{
    classify(line);
    const std::size_t n = chars_.size();
    std::size_t from = 0;
    while (from < n && chars_[from].at < editFrom) ++from;
    std::size_t to = from;
    while (to < n && chars_[to].at < editTo) ++to;
    // A paragraph's own ends lose their white space; a part cut out of a line keeps it.
    if (editFrom == 0) {
        while (from < to && blank(chars_[from])) ++from;
    }
    if (editTo >= line.size()) {
        while (to > from && blank(chars_[to - 1])) --to;
    }
    LineOutcome outcome;
    if (from == to) return outcome;
    outcome.content = true;

    findNeighbours();
    guardAddresses(line);
    // Dropping spaces can join English words, which changes what the marks after them are;
    // the rounds go on until the spaces dropped are the ones the marks call for.
    for (int round = 0; round < 4; ++round) {
        findEnglish();
        for (Char& c : chars_) c.out = Keep;
        decideMarks();
        pairBrackets();
        pairQuotes('"', OpenDouble, CloseDouble);
        pairQuotes('\'', OpenSingle, CloseSingle);
        if (!dropSpacesBesideWideMarks(from, to)) break;
    }

    if (editFrom == 0) out += kIndent;
    const std::size_t written = out.size();
    for (std::size_t i = from; i < to; ++i) {
        const Char& c = chars_[i];
        if (c.spaceDropped) continue;
        if (c.out == Keep) {
            out.append(line.data() + c.at, c.length);
        } else if (c.out != Drop) {
            out += kWritten[c.out];
            ++outcome.marks;
        }
    }
    outcome.marks += joinEllipses(out, written);
    return outcome;
}

// The text's own line break: its first one, CR LF when it has none.
std::string_view lineBreakOf(const std::string& bytes)
{
    const std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string::npos) return "\r\n";
    if (bytes[at] == '\n') return "\n";
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? std::string_view("\r\n") : std::string_view("\r");
}

} // namespace

TypesetResult typesetRange(const GbText& text, std::size_t start, std::size_t length, const TypesetRules& rules)
{
    const std::string& bytes = text.bytes();
    start = std::min(start, bytes.size());
    const std::size_t end = start + std::min(length, bytes.size() - start);
    const std::string_view lineBreak = lineBreakOf(bytes);
    auto isBreak = [&bytes](std::size_t at) { return bytes[at] == '\r' || bytes[at] == '\n'; };
    auto lineEnd = [&bytes](std::size_t from) { return std::min(bytes.find_first_of("\r\n", from), bytes.size()); };

    TypesetResult result;
    std::string out;
    out.reserve(end - start + (end - start) / 8);
    std::string piece;
    LineTypesetter typesetter;
    bool anyKept = false;
    bool brokeAfterLast = false;
    for (std::size_t at = start;;) {
        const std::size_t fullEnd = lineEnd(at);
        const std::size_t pieceEnd = std::min(fullEnd, end);
        std::size_t lineStart = at;
        if (at == start) {
            while (lineStart > 0 && !isBreak(lineStart - 1)) --lineStart;
        }
        const std::string_view original(bytes.data() + at, pieceEnd - at);
        piece.clear();
        bool kept = true;
        if (at == 0 && rules.keepFirstLine) {
            piece = original;
        } else {
            const std::string_view line(bytes.data() + lineStart, fullEnd - lineStart);
            const LineOutcome outcome = typesetter.run(line, at - lineStart, pieceEnd - lineStart, piece);
            if (outcome.content) {
                result.marksChanged += outcome.marks;
                if (piece != original) ++result.paragraphsChanged;
            } else if (lineStart == at && pieceEnd == fullEnd) {
                kept = false;  // a line of white space only
            } else {
                piece = original;  // white space cut out of a longer line
            }
        }
        if (kept) {
            if (anyKept) {
                out += lineBreak;
                if (rules.blankLineBetween) out += lineBreak;
            }
            out += piece;
            anyKept = true;
            brokeAfterLast = false;
        }
        if (pieceEnd >= end) break;
        at = fullEnd + (bytes[fullEnd] == '\r' && fullEnd + 1 < bytes.size() && bytes[fullEnd + 1] == '\n' ? 2 : 1);
        at = std::min(at, end);
        brokeAfterLast = true;
    }
    if (anyKept && brokeAfterLast) out += lineBreak;
    result.text = GbText::fromBytes(std::move(out));
    return result;
}

} // namespace penlark
