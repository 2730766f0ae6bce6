#pragma once

#include "text/editor_index.h"
#include "text/gb_text.h"
#include "view/view.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QPlainTextEdit;

namespace penlark {

// Keeps a multi-line edit box's model text in step with its widget edit by edit, so a
// keystroke in a long text costs what it touches: the widget reports where its text changed,
// only that stretch is converted to code page 936 and spliced into the model, and positions
// are found through the view's index of the text instead of by walking it from its start.
//
// The model holds exactly what reading the whole widget text back would give. After the
// program writes a text that would not come back byte for byte (lone line feeds, bytes the
// code page does not decode), the first edit reads the whole widget text once, as before.
class EditorMirror : public QObject {
    Q_OBJECT
public:
    // `programWriting` tells whether a change of the widget comes from the program.
    EditorMirror(View& view, std::string name, QPlainTextEdit* edit, std::function<bool()> programWriting);

    // Widget positions of the model's bytes and back, for the text the model holds now.
    int widgetPositionOfByte(int byte);
    int bytePositionOfWidget(int position);

    // The widget's text changed by the user's hand: the model takes the change, with the
    // selection, and raises its text-changed event.
    void userEdited();
    // The selection moved without the text changing.
    void userSelected();

    // The program is about to put `inserted` in place of the model's bytes [start, start +
    // length) through the widget; the model follows by itself.
    void programEditing(int start, int length, const GbText& inserted);
    void programEdited();

    // How many user edits, in all editors, were taken by reading the whole text back rather
    // than the change alone: the slow path, counted for the typing benchmark.
    static std::size_t wholeReads();

signals:
    // The widget is about to be shown.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A splice the model is about to take from the mirror itself, which leaves the widget and
    // the model in step.
    struct Expected {
        std::size_t start = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };

    struct Pending {
        EditorIndex::Boundary from;  // where the change starts, in units and bytes
        std::size_t removedUnits = 0;
        std::size_t removedBytes = 0;
        std::size_t addedUnits = 0;
        GbText inserted;
    };

    void contentsChanged(int position, int removed, int added);
    const EditorIndex& index() const { return view_.textIndex(name_); }
    // Takes the model's current text as the widget's. True when the model had changed without
    // the widget (then the widget's text must be read back whole).
    bool followModel();
    void followWhenIdle();
    // Byte positions in the text after the pending change, found before the model takes it.
    int byteAfterPending(const Pending& change, int position) const;
    std::pair<int, int> selectionBytes(const std::function<int(int)>& byteOf) const;

    View& view_;
    std::string name_;
    QPointer<QPlainTextEdit> edit_;
    std::function<bool()> programWriting_;
    bool followed_ = false;    // the widget holds the model's text of revision followedRevision_
    std::uint64_t followedRevision_ = 0;
    std::optional<Expected> expected_;
    bool tracking_ = false;   // the model's text is the widget's read back
    bool lost_ = false;       // a change could not be followed: read the whole text back
    bool expectingProgramEdit_ = false;
    bool selectionCheckQueued_ = false;
    bool followQueued_ = false;
    std::optional<Pending> pending_;
};

} // namespace penlark
