#include "platform/spaced_text_layout.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace penlark {

SpacedTextLayout::SpacedTextLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

SpacedTextLayout* SpacedTextLayout::install(QPlainTextEdit* edit)
{
    auto* document = new QTextDocument(edit);
    auto* layout = new SpacedTextLayout(document);
    document->setDocumentLayout(layout);
    // As the editor sets up its own first document.
    layout->setPaintDevice(edit->viewport());
    document->setDefaultFont(edit->font());
    // The editor measures the layout's width from its viewport at once; its own first
    // document starts at no width and waits for the first show. A viewport of no width for
    // that moment gives the same start, so text set before the window shows is laid out and
    // scrolled as it always was.
    QWidget* viewport = edit->viewport();
    const QRect viewportGeometry = viewport->geometry();
    viewport->resize(0, viewportGeometry.height());
    edit->setDocument(document);
    viewport->setGeometry(viewportGeometry);
    viewport->installEventFilter(layout);
    return layout;
}

void SpacedTextLayout::setExtraLineSpace(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == extra_) return;
    extra_ = pixels;
    // Blocks move to the new spacing as they are next measured; the views learn of the new
    // heights through the size signal (their scroll range) and repaint everything.
    emit documentSizeChanged(documentSize());
    requestUpdate();
}

int SpacedTextLayout::textLineHeight() const
{
    QTextLayout probe(QString(QChar(0x6C49)), document()->defaultFont(), paintDevice());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    return qCeil(line.height());
}

QRectF SpacedTextLayout::blockBoundingRect(const QTextBlock& block) const
{
    // The plain layout lays the block out when it has no lines yet, each line right under the
    // one before; its first line at the top means it is in the plain places, still to be
    // spaced. A first line already at the current spacing means every line is.
    const QRectF plain = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid()) return plain;
    QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0 || layout->lineAt(0).y() == extra_) return plain;
    qreal y = extra_;
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        line.setPosition(QPointF(line.x(), y));
        // The plain layout's own step from line to line, leading included.
        y += line.height() + extra_;
        if (line.leading() < 0) y += qCeil(line.leading());
    }
    // The plain layout measures the block from its lines, so it now includes the spacing.
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

bool SpacedTextLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (extra_ == 0 || redirecting_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* edit = viewport != nullptr ? qobject_cast<QPlainTextEdit*>(viewport->parentWidget()) : nullptr;
    if (edit == nullptr || edit->document()->documentLayout() != this) return false;

    // The editor takes a point between two lines for the boundary between them, whatever its
    // distance across; the space belongs to the line it is nearer to. The space stands above
    // each line, so the line hit is the one below the point.
    const QPointF at = mouse->position();
    const QTextCursor hit = edit->cursorForPosition(at.toPoint());
    const QRect below = edit->cursorRect(hit);
    if (at.y() >= below.top()) return false;
    qreal y = below.center().y();
    if (below.top() - at.y() > extra_ / 2.0 && hit.position() > 0) {
        QTextCursor above = hit;
        above.setPosition(hit.position() - 1);
        // Unless that line is scrolled out of sight: the click meant the one it can see.
        const QRect aboveLine = edit->cursorRect(above);
        if (aboveLine.bottom() >= 0) y = aboveLine.center().y();
    }
    const QPointF shift(0, y - at.y());
    QMouseEvent moved(type, at + shift, mouse->scenePosition() + shift, mouse->globalPosition() + shift,
                      mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    moved.setTimestamp(mouse->timestamp());
    redirecting_ = true;
    QCoreApplication::sendEvent(viewport, &moved);
    redirecting_ = false;
    event->setAccepted(moved.isAccepted());
    return true;
}

} // namespace penlark
