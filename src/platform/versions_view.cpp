/*
 * Shows the versions window's comparison in colour. The constructor makes this object the versions
 * display and the destructor unhooks it only if it is still the one registered. showComparison
 * asks comparisonArea for an editor, which is made on first need and again whenever the window's
 * area has been rebuilt, fills it piece by piece with a format for each kind, then scrolls to the
 * first added or removed text.
 */
#include "platform/versions_view.h"

#include "app/app.h"
#include "platform/form_binding.h"
#include "platform/qt_convert.h"
#include "platform/qt_ui_services.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace penlark {

namespace {

const QColor kRemovedInk(0xB0, 0x10, 0x10);
const QColor kRemovedBack(0xFF, 0xE4, 0xE4);
const QColor kAddedInk(0x10, 0x60, 0x10);
const QColor kAddedBack(0xD8, 0xF5, 0xD0);
const QColor kSkippedInk(0x88, 0x88, 0x88);

// The editor's CR LF is one paragraph break in a text widget.
QString shown(const GbText& text)
{
    // Without this, each CR LF would show as two breaks.
    QString result = toQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

} // namespace

QtVersionsView::QtVersionsView(QtUiServices& ui, App& app) : ui_(ui), app_(app)
{
    // Nothing is registered when the application has no version history.
    if (app_.versions != nullptr) app_.versions->display = this;
}

QtVersionsView::~QtVersionsView()
{
    if (app_.versions != nullptr && app_.versions->display == this) app_.versions->display = nullptr;
}

QTextEdit* QtVersionsView::comparisonArea()
{
    if (!app_.versionsWindow) return nullptr;
    FormBinding* binding = ui_.bindingOf(*app_.versionsWindow);
    QWidget* area = binding == nullptr ? nullptr : binding->widget("比较区");
    if (area == nullptr) return nullptr;
    // comparison_ is a QPointer, so an editor destroyed with an earlier window reads as null and a
    // new one is built in the current area.
    if (comparison_ != nullptr && comparison_->parentWidget() == area) return comparison_;
    comparison_ = new QTextEdit(area);
    comparison_->setObjectName(QStringLiteral("比较文本"));
    comparison_->setReadOnly(true);
    comparison_->setFont(toQFont({}));
    auto* fill = new QVBoxLayout(area);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(comparison_);
    return comparison_;
}

void QtVersionsView::showComparison(const std::vector<ComparisonPiece>& pieces)
{
    QTextEdit* edit = comparisonArea();
    if (edit == nullptr) return;
    edit->clear();
    QTextCursor cursor(edit->document());
    const QTextCharFormat plain;
    QTextCharFormat removed;
    removed.setForeground(kRemovedInk);
    removed.setBackground(kRemovedBack);
    removed.setFontStrikeOut(true);
    QTextCharFormat added;
    added.setForeground(kAddedInk);
    added.setBackground(kAddedBack);
    QTextCharFormat skipped;
    skipped.setForeground(kSkippedInk);
    skipped.setFontItalic(true);
    for (const ComparisonPiece& piece : pieces) {
        switch (piece.kind) {
        case ComparisonPiece::Kind::Same: cursor.insertText(shown(piece.text), plain); break;
        case ComparisonPiece::Kind::Removed: cursor.insertText(shown(piece.text), removed); break;
        case ComparisonPiece::Kind::Added: cursor.insertText(shown(piece.text), added); break;
        case ComparisonPiece::Kind::Skipped: {
            QString text = shown(piece.text);
            // Line breaks are not counted: a skipped "ab\r\ncd" becomes "ab\ncd" and reports 4.
            const qsizetype characters = text.size() - text.count(QLatin1Char('\n'));
            cursor.insertText(QStringLiteral("\n…… 中间 %1 字没有改动 ……\n").arg(characters), skipped);
            break;
        }
        }
    }
    edit->moveCursor(QTextCursor::Start);
    // The first change in sight.
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        bool changed = false;
        for (auto it = block.begin(); !it.atEnd() && !changed; ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            changed = format.background() == added.background() || format.background() == removed.background();
        }
        if (changed) {
            QTextCursor at(block);
            edit->setTextCursor(at);
            edit->ensureCursorVisible();
            break;
        }
    }
}

} // namespace penlark
