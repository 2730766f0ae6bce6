#include "platform/editor_mirror.h"

#include "platform/qt_convert.h"
#include "text/editor_positions.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace penlark {

namespace {

std::size_t wholeReadCount = 0;

} // namespace

EditorMirror::EditorMirror(View& view, std::string name, QPlainTextEdit* edit, std::function<bool()> programWriting)
    : QObject(edit), view_(view), name_(std::move(name)), edit_(edit), programWriting_(std::move(programWriting))
{
    connect(edit->document(), &QTextDocument::contentsChange, this, &EditorMirror::contentsChanged);
    edit->installEventFilter(this);
}

bool EditorMirror::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_.data() && event->type() == QEvent::Show) emit shown();
    return false;
}

bool EditorMirror::followModel()
{
    const TextRevision& revision = view_.textRevision(name_);
    if (followed_ && revision.number == followedRevision_) return false;
    if (followed_ && expected_ && revision.previous == followedRevision_ && revision.spliced &&
        revision.start == expected_->start && revision.removed == expected_->removed &&
        revision.inserted == expected_->inserted) {
        followedRevision_ = revision.number;  // the splice the widget already shows
        expected_.reset();
        return false;
    }
    // The program's writes through the widget leave the mirror unset; a model that changed
    // while it was set changed without the widget.
    const bool behind = followed_;
    expected_.reset();
    followed_ = true;
    followedRevision_ = revision.number;
    tracking_ = false;  // unknown until an edit asks
    return behind;
}

void EditorMirror::followWhenIdle()
{
    // A text the program wrote (a document opened) is looked at before the writer's first
    // keystroke rather than during it. Only what the program's write left unset is taken up
    // here: a model that changed behind the widget's back is for the next edit to find.
    if (followQueued_) return;
    followQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        followQueued_ = false;
        if (edit_.isNull() || followed_ || programWriting_()) return;
        followModel();
        index();
        tracking_ = survivesTheWidget(view_.text(name_).bytes());
    });
}

int EditorMirror::widgetPositionOfByte(int byte)
{
    followModel();
    return static_cast<int>(index().unitOfByte(view_.text(name_).bytes(), static_cast<std::size_t>(std::max(byte, 0))));
}

int EditorMirror::bytePositionOfWidget(int position)
{
    followModel();
    return static_cast<int>(
        index().byteOfUnit(view_.text(name_).bytes(), static_cast<std::size_t>(std::max(position, 0))));
}

void EditorMirror::contentsChanged(int position, int removed, int added)
{
    if (edit_.isNull()) return;
    if (programWriting_()) {
        // The program's own writes: the model already holds (or is about to hold) the text.
        if (expectingProgramEdit_) return;
        followed_ = false;
        tracking_ = false;
        pending_.reset();
        lost_ = false;
        followWhenIdle();
        return;
    }
    if (lost_) return;
    if (pending_) {
        // Two changes before one text-changed signal: read the whole text back.
        pending_.reset();
        lost_ = true;
        return;
    }
    if (followModel()) {
        lost_ = true;
        return;
    }
    const EditorIndex& positions = index();
    const std::string& old = view_.text(name_).bytes();
    if (!tracking_) tracking_ = survivesTheWidget(old);
    QTextDocument* document = edit_->document();
    const std::size_t oldUnits = positions.unitCount();
    const auto newUnits = static_cast<std::size_t>(std::max(document->characterCount() - 1, 0));
    if (!tracking_ || position < 0 || removed < 0 || added < 0 || static_cast<std::size_t>(position) > oldUnits) {
        lost_ = true;
        return;
    }
    std::size_t removedUnits = static_cast<std::size_t>(removed);
    std::size_t addedUnits = static_cast<std::size_t>(added);
    const auto from = static_cast<std::size_t>(position);
    // A change that reaches the end may count the document's closing paragraph mark on both sides.
    if (from + removedUnits > oldUnits) {
        const std::size_t excess = from + removedUnits - oldUnits;
        if (excess > addedUnits) {
            lost_ = true;
            return;
        }
        removedUnits -= excess;
        addedUnits -= excess;
    }
    if (oldUnits - removedUnits + addedUnits != newUnits) {
        lost_ = true;
        return;
    }

    // Whole characters on both sides, and no surrogate pair cut at the edges (a lone half the
    // user left may pair up with what was typed next to it).
    EditorIndex::Boundary start = positions.boundaryAtOrBefore(old, from);
    EditorIndex::Boundary end = positions.boundaryAtOrAfter(old, from + removedUnits);
    const auto splits = [&](std::size_t at) {
        const QChar c = document->characterAt(static_cast<int>(at));
        return c.isSurrogate() || c == QChar(u'\r');
    };
    for (bool moved = true; moved;) {
        moved = false;
        if (start.unit > 0 && splits(start.unit - 1)) {
            start = positions.boundaryAtOrBefore(old, start.unit - 1);
            moved = true;
        }
        if (end.unit < oldUnits && splits(end.unit - removedUnits + addedUnits)) {
            end = positions.boundaryAtOrAfter(old, end.unit + 1);
            moved = true;
        }
    }
    const std::size_t newEnd = end.unit - removedUnits + addedUnits;
    QString fragment;
    if (newEnd > start.unit) {
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(start.unit));
        cursor.setPosition(static_cast<int>(newEnd), QTextCursor::KeepAnchor);
        fragment = cursor.selectedText();
    }
    if (static_cast<std::size_t>(fragment.size()) != newEnd - start.unit) {
        lost_ = true;
        return;
    }
    pending_ = Pending{start, end.unit - start.unit, end.byte - start.byte, newEnd - start.unit,
                       textOfWidget(utf16Of(fragment))};
}

int EditorMirror::byteAfterPending(const Pending& change, int position) const
{
    const std::string& old = view_.text(name_).bytes();
    const EditorIndex& positions = index();
    const auto at = static_cast<std::size_t>(std::max(position, 0));
    if (at <= change.from.unit) return static_cast<int>(positions.byteOfUnit(old, at));
    const std::size_t changeEnd = change.from.unit + change.addedUnits;
    if (at >= changeEnd) {
        const std::size_t oldAt = at - change.addedUnits + change.removedUnits;
        return static_cast<int>(positions.byteOfUnit(old, oldAt) - change.removedBytes + change.inserted.size());
    }
    // Inside the new stretch: walk its own bytes.
    const std::string_view inserted = change.inserted.bytes();
    std::size_t units = change.from.unit;
    std::size_t i = 0;
    while (i < inserted.size() && units < at) {
        const WidgetStep step = widgetStepAt(inserted, i);
        if (units + step.units > at) break;
        units += step.units;
        i += step.bytes;
    }
    return static_cast<int>(change.from.byte + i);
}

std::pair<int, int> EditorMirror::selectionBytes(const std::function<int(int)>& byteOf) const
{
    const QTextCursor cursor = edit_->textCursor();
    const int start = byteOf(std::min(cursor.anchor(), cursor.position()));
    const int end = byteOf(std::max(cursor.anchor(), cursor.position()));
    return {start, end - start};
}

void EditorMirror::userEdited()
{
    if (edit_.isNull()) return;
    // An undo puts the caret back only after the text has changed, and says nothing when it
    // ends where it was before the undo: the selection is read again once the edit is over.
    if (!selectionCheckQueued_) {
        selectionCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            selectionCheckQueued_ = false;
            if (!edit_.isNull() && !programWriting_()) userSelected();
        });
    }
    if (!pending_) lost_ = true;  // a change that was not reported: nothing to go by
    if (lost_) {
        lost_ = false;
        ++wholeReadCount;
        GbText text = textOfWidget(utf16Of(edit_->document()->toRawText()));
        // The selection is told before the text, in positions of the text read back.
        EditorIndex readBack;
        readBack.rebuild(text.bytes());
        const auto [start, length] = selectionBytes([&](int position) {
            return static_cast<int>(readBack.byteOfUnit(text.bytes(), static_cast<std::size_t>(std::max(position, 0))));
        });
        view_.userSelect(name_, start, length);
        const std::uint64_t before = view_.textRevision(name_).number;
        followed_ = false;
        expected_.reset();
        view_.userEditText(name_, std::move(text));
        // The model holds the widget's text read back, unless the handler wrote the editor again.
        const TextRevision& now = view_.textRevision(name_);
        if (now.previous == before && !now.spliced) {
            followed_ = true;
            followedRevision_ = now.number;
            tracking_ = true;
        }
        return;
    }
    const Pending change = std::move(*pending_);
    pending_.reset();
    const auto [start, length] = selectionBytes([&](int position) { return byteAfterPending(change, position); });
    expected_ = Expected{change.from.byte, change.removedBytes, change.inserted.size()};
    view_.userReplaceText(name_, static_cast<int>(change.from.byte), static_cast<int>(change.removedBytes),
                          change.inserted, start, length);
}

void EditorMirror::userSelected()
{
    if (edit_.isNull() || lost_) return;
    if (pending_) {
        const auto [start, length] = selectionBytes([&](int position) { return byteAfterPending(*pending_, position); });
        view_.userSelect(name_, start, length);
        return;
    }
    followModel();
    const std::string& text = view_.text(name_).bytes();
    const EditorIndex& positions = index();
    const auto [start, length] = selectionBytes(
        [&](int position) { return static_cast<int>(positions.byteOfUnit(text, static_cast<std::size_t>(std::max(position, 0)))); });
    view_.userSelect(name_, start, length);
}

void EditorMirror::programEditing(int start, int length, const GbText& inserted)
{
    followModel();
    expectingProgramEdit_ = false;
    const std::string& old = view_.text(name_).bytes();
    const EditorIndex& positions = index();
    const auto from = static_cast<std::size_t>(start);
    const auto to = static_cast<std::size_t>(start + length);
    const auto aligned = [&](std::size_t byte) { return positions.byteOfUnit(old, positions.unitOfByte(old, byte)) == byte; };
    // Whole characters replaced by text that comes back as itself: the widget's text read
    // back is still the model's, as it will be once the model takes the splice.
    if (tracking_ && aligned(from) && aligned(to) && survivesTheWidget(inserted.bytes())) {
        expected_ = Expected{from, to - from, inserted.size()};
        expectingProgramEdit_ = true;
    }
}

void EditorMirror::programEdited() { expectingProgramEdit_ = false; }

std::size_t EditorMirror::wholeReads() { return wholeReadCount; }

} // namespace penlark
