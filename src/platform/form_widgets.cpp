/*
 * Small Qt widgets for forms: a flat button styled from a ButtonColors set, a label that renders
 * its Picture at its own size and pixel density, a button that shows a colour and opens a colour
 * dialog, and a status bar that lays plain-text labels side by side. The picture box and the
 * status bar emit leftButtonPressed on a left press and pass the event on, and both redo their
 * layout in resizeEvent.
 */
#include "platform/form_widgets.h"

#include "platform/qt_convert.h"

#include <QColorDialog>
#include <QMouseEvent>

namespace penlark {

FlatButton::FlatButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setColours(ButtonColors{});
}

namespace {

// Moves each RGB channel the given share of the way from one colour to the other, so 0 keeps from
// and 1 gives to. Adding 0.5 before truncating rounds to nearest, since channels stay within 0 to
// 255: red 200 toward 126 at 0.8 gives 200 - 59.2 + 0.5 = 141.3, which becomes 141.
QColor mixed(const QColor& from, const QColor& to, double share)
{
    auto channel = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace

void FlatButton::setColours(const ButtonColors& c)
{
    // A disabled button is its colour washed out toward a grey of the same lightness, with
    // its caption faded into it: a light grey caption on the same colour reads as enabled.
    const QColor back = toQColor(c.normalBack);
    // qGray weights red, green and blue by 11, 16 and 5 over 32, so the grey keeps roughly the
    // perceived lightness of the background.
    const int lightness = qGray(back.rgb());
    const QColor disabledBack = mixed(back, QColor(lightness, lightness, lightness), 0.8);
    // The caption sits 30% of the way from the disabled background toward the normal text colour.
    const QColor disabledText = mixed(disabledBack, toQColor(c.normalText), 0.3);
    // Hover is listed after focus so it wins while the pointer is on the button; disabled is
    // last of all.
    setStyleSheet(QStringLiteral("QPushButton{color:%1;background-color:%2;border:1px solid %3;padding:0;outline:none;}"
                                 "QPushButton:focus{color:%4;background-color:%5;}"
                                 "QPushButton:hover{color:%6;background-color:%7;}"
                                 "QPushButton:disabled{color:%8;background-color:%9;border:1px dashed %8;}")
                      .arg(cssColour(c.normalText), cssColour(c.normalBack),
                           toQColor(c.normalBack).darker(130).name(), cssColour(c.focusText), cssColour(c.focusBack),
                           cssColour(c.hoverText), cssColour(c.hoverBack), disabledText.name(), disabledBack.name()));
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

// Renders at physical pixels, then tags the pixmap with the ratio so it is drawn at logical size:
// a 100×50 label at ratio 2 asks for 200×100. The picture is kept so resizeEvent can render it
// again.
void PictureBox::setPicture(Picture picture)
{
    picture_ = picture;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = pixmapOf(picture, size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit leftButtonPressed();
    QLabel::mousePressEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setPicture(picture_);
}

ColourSwatch::ColourSwatch(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setColour(0);
    // The dialog opens on the current colour. A cancelled dialog returns an invalid colour and
    // nothing is emitted, and the swatch only changes when setColour is called.
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(toQColor(colour_), window());
        if (chosen.isValid()) emit colourChosen(fromQColor(chosen));
    });
}

void ColourSwatch::setColour(Color colour)
{
    colour_ = colour;
    setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border:1px solid #808080;}").arg(cssColour(colour)));
}

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}

// Labels are created only when there are more panels than labels, and existing ones are reused in
// order.
void StatusBarWidget::setPanels(const std::vector<StatusPanel>& panels)
{
    panels_ = panels;
    while (labels_.size() < panels_.size()) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(4, 0, 4, 0);
        label->show();
        labels_.push_back(label);
    }
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        labels_[i]->setText(toQString(panels_[i].text));
        // Setting a frame repaints the label even when it stays the same, and the count's
        // panel changes at every keystroke.
        const int frame = (panels_[i].border ? QFrame::Panel : QFrame::NoFrame) | QFrame::Sunken;
        if (labels_[i]->frameStyle() != frame) labels_[i]->setFrameStyle(frame);
    }
    placePanels();
}

QString StatusBarWidget::panelText(int panel) const
{
    // Any index out of range, negative ones included, gives an empty string.
    return panel >= 0 && panel < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(panel)]->text()
                                                                    : QString();
}

void StatusBarWidget::placePanels()
{
    int left = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        // A negative width takes what is left of the bar, never below 0: on a 500-pixel bar,
        // panels of 120 and -1 get 120 and 380.
        const int width = panels_[i].width < 0 ? std::max(0, this->width() - left) : panels_[i].width;
        labels_[i]->setGeometry(left, 0, width, height());
        left += width;
    }
}

void StatusBarWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit leftButtonPressed();
    QWidget::mousePressEvent(event);
}

void StatusBarWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Stretching panels depend on the bar's width, so all panels are placed again on each resize.
    placePanels();
}

} // namespace penlark
