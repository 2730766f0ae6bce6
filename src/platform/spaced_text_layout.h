#pragma once

#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

namespace penlark {

// The plain-text editor's own layout with room added above every line, for focus mode's
// comfortable spacing. Only where the lines already laid out stand changes: nothing is
// shaped again and the document is never touched, so its text, undo history and signals
// stay exactly as they were. With no extra space it is the plain layout, line for line.
class SpacedTextLayout : public QPlainTextDocumentLayout {
public:
    explicit SpacedTextLayout(QTextDocument* document);

    // Gives a new, empty editor a document laid out by this layout, in the state the editor's
    // own first document would have had. Before anything else holds on to its document.
    static SpacedTextLayout* install(QPlainTextEdit* edit);

    int extraLineSpace() const { return extra_; }
    // Pixels added above each line (0 = the plain layout). The views repaint and re-measure
    // their scroll range; no block is laid out again.
    void setExtraLineSpace(int pixels);
    // The height of a line of Chinese text in the document's font, before any spacing.
    int textLineHeight() const;

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    // Clicks and drags in the space between two lines go to the nearer line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int extra_ = 0;
    bool redirecting_ = false;
};

} // namespace penlark
