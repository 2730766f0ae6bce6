/*
 * Shrinks a control's font in half-point steps from the form's size until its caption fits the Qt
 * widget, and tries a flat button's caption again split over two lines. fitCaption drives the
 * search, fits measures one candidate font for each kind of control, and setCaptionText writes the
 * chosen caption back, to buttons only. When nothing fits, the form's font and the one-line
 * caption are put back.
 */
#include "platform/caption_fit.h"

#include "platform/qt_convert.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionComboBox>

namespace penlark {

namespace {

constexpr double kSmallestOneLine = 8;
constexpr double kSmallestTwoLines = 7.5;
constexpr double kStep = 0.5;

// Measures what the widget draws: carriage returns and the '&' marks are stripped first.
QString shown(QString text)
{
    text.remove(QLatin1Char('\r'));
    return text.remove(QLatin1Char('&'));
}

// The caption broken after its middle character, for a button too narrow for one line.
QString twoLines(const QString& caption)
{
    if (caption.size() < 2 || caption.contains(QLatin1Char('\n'))) return caption;
    // Rounds up, so the first line gets the extra character: "abcde" becomes "abc" over "de".
    const qsizetype middle = (caption.size() + 1) / 2;
    return caption.left(middle) + QLatin1Char('\n') + caption.mid(middle);
}

bool fits(const Control& control, QWidget* widget, const QFont& font, const QString& caption)
{
    const QFontMetrics metrics(font);
    switch (control.kind) {
    case ControlKind::Label: {
        const QRect room = widget->contentsRect();
        const int flags = control.wordWrap ? Qt::TextWordWrap : 0;
        // A tall frame of the room's width lets the text wrap or run over freely, so the result
        // shows an overflow either way.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000), flags, shown(caption));
        return needed.width() <= room.width() && needed.height() <= room.height();
    }
    case ControlKind::FlatButton:
    case ControlKind::PushButton: {
        const int margin = control.kind == ControlKind::FlatButton ? 2 : 6;
        const QRect room = widget->rect().adjusted(margin, 1, -margin, -1);
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000), 0, shown(caption));
        return needed.width() <= room.width() && needed.height() <= room.height();
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        // Check boxes and radio buttons are measured by their own size hint under the trial font,
        // which is then put back.
        const QFont kept = widget->font();
        widget->setFont(font);
        const bool fitting = widget->sizeHint().width() <= widget->width() && metrics.height() <= widget->height();
        widget->setFont(kept);
        return fitting;
    }
    case ControlKind::ComboBox: {
        auto* combo = qobject_cast<QComboBox*>(widget);
        int widest = 0;
        for (const GbText& item : control.items) widest = std::max(widest, metrics.horizontalAdvance(toQString(item)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QSize needed =
            combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo);
        return needed.width() <= combo->width();
    }
    // 16 pixels are allowed for the frame around the title.
    case ControlKind::GroupBox: return caption.isEmpty() || metrics.horizontalAdvance(caption) + 16 <= widget->width();
    default: return true;
    }
}

void setCaptionText(const Control& control, QWidget* widget, const QString& caption)
{
    // Only buttons get their text replaced, and only when it differs; other kinds keep their text.
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button != nullptr && (control.kind == ControlKind::FlatButton || control.kind == ControlKind::PushButton) &&
        button->text() != caption) {
        button->setText(caption);
    }
}

} // namespace

void fitCaption(const Control& control, QWidget* widget)
{
    switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::FlatButton:
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::ComboBox:
    case ControlKind::GroupBox: break;
    default: return;
    }
    const bool button = control.kind == ControlKind::FlatButton || control.kind == ControlKind::PushButton;
    // Buttons are measured by their caption, other controls by their text.
    const QString caption = toQString(button ? control.caption : control.text);
    QFont font = toQFont(control.font);
    const double formPoints = font.pointSizeF();

    auto tryLayout = [&](const QString& text, double smallest) {
        // The 0.01 absorbs rounding: from 9 points it tries 9, 8.5 and 8 against a smallest size
        // of 8.
        for (double points = formPoints; points >= smallest - 0.01; points -= kStep) {
            font.setPointSizeF(points);
            if (fits(control, widget, font, text)) {
                widget->setFont(font);
                setCaptionText(control, widget, text);
                return true;
            }
        }
        return false;
    };
    // A drop-down box has no second line: its items may go a little smaller still.
    if (tryLayout(caption, control.kind == ControlKind::ComboBox ? kSmallestTwoLines : kSmallestOneLine)) return;
    // Only a flat button gets a second try on two lines, down to 7.5 points.
    if (control.kind == ControlKind::FlatButton && tryLayout(twoLines(caption), kSmallestTwoLines)) return;
    // Nothing fits: the form's font, as it is; the check over the forms reports it.
    font.setPointSizeF(formPoints);
    widget->setFont(font);
    setCaptionText(control, widget, caption);
}

} // namespace penlark
