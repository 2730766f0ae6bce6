#include "platform/focus_mode.h"

#include "app/app.h"
#include "history/record_page.h"
#include "platform/form_binding.h"
#include "platform/qt_convert.h"
#include "platform/spaced_text_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace penlark {

namespace {

constexpr int kCountRefreshMs = 250;
constexpr int kNoticeTicks = 32;  // 8 seconds at the refresh rate

} // namespace

FocusMode::FocusMode(FormBinding& binding, App& app)
    : QWidget(binding.window(), Qt::Window | Qt::FramelessWindowHint), binding_(binding), app_(app)
{
    setWindowTitle(QStringLiteral("Penlark"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // F11 and Escape reach it when the editor cannot take keys
    corner_ = new QLabel(this);
    corner_->setTextFormat(Qt::PlainText);
    corner_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countTimer_ = new QTimer(this);
    countTimer_->setInterval(kCountRefreshMs);
    connect(countTimer_, &QTimer::timeout, this, [this] { showCount(); });
}

FocusMode::~FocusMode()
{
    if (active()) leave();
}

void FocusMode::enter(int columnCharacters, int lineSpacingPercent)
{
    auto* editor = qobject_cast<QPlainTextEdit*>(binding_.widget("编辑框1"));
    if (editor == nullptr || active()) return;
    columnCharacters_ = columnCharacters;
    lineSpacingPercent_ = lineSpacingPercent;

    // Remember where the editor lives, down to its place in the stacking order.
    home_ = editor->parentWidget();
    homeGeometry_ = editor->geometry();
    above_ = nullptr;
    if (home_ != nullptr) {
        const QObjectList& siblings = home_->children();
        const auto self = std::find(siblings.begin(), siblings.end(), editor);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            if (auto* widget = qobject_cast<QWidget*>(*it); widget != nullptr && !widget->isWindow()) {
                above_ = widget;
                break;
            }
        }
    }
    scrollValue_ = editor->verticalScrollBar()->value();

    // The editor's own colours fill the screen around the column.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, editor->palette().color(QPalette::Base));
    setPalette(palette);
    QPalette quiet = corner_->palette();
    QColor ink = editor->palette().color(QPalette::Text);
    ink.setAlpha(140);
    quiet.setColor(QPalette::WindowText, ink);
    corner_->setPalette(quiet);

    editor_ = editor;
    editor->setParent(this);
    editor->installEventFilter(this);
    spaceLines(editor, lineSpacingPercent_);
    showCount();
    countTimer_->start();
    // The whole screen of the main window; the full-screen state is also asked of the window
    // manager, where there is one.
    if (QScreen* screen = binding_.window() != nullptr ? binding_.window()->screen() : nullptr) {
        setGeometry(screen->geometry());
    }
    showFullScreen();
    placeColumn();
    editor->show();
    editor->verticalScrollBar()->setValue(scrollValue_);
    raise();
    activateWindow();
    if (editor->isEnabled()) {
        editor->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void FocusMode::leave()
{
    QPlainTextEdit* editor = editor_;
    if (editor == nullptr) return;
    editor->removeEventFilter(this);
    editor_ = nullptr;
    countTimer_->stop();
    const bool hadFocus = editor->hasFocus();
    const int scroll = editor->verticalScrollBar()->value();

    spaceLines(editor, 100);
    editor->setParent(home_);
    editor->setGeometry(homeGeometry_);
    if (above_ != nullptr && above_->parentWidget() == home_) editor->stackUnder(above_);
    editor->setVisible(app_.view.visible("编辑框1"));
    hide();
    editor->verticalScrollBar()->setValue(scroll);
    if (QWidget* window = binding_.window()) {
        window->raise();
        window->activateWindow();
    }
    if (hadFocus) editor->setFocus(Qt::OtherFocusReason);
}

void FocusMode::notice(const QString& text)
{
    notice_ = text;
    noticeTicks_ = kNoticeTicks;
    showCount();
}

void FocusMode::showCount()
{
    QString text = toQString(app_.view.statusPart("状态条1", 0).text);
    // Today against the goal, as the toolbar row shows it.
    if (app_.view.has("今日进度") && !app_.view.text("今日进度").empty()) {
        text += QStringLiteral("　　") + toQString(app_.view.text("今日进度"));
    }
    if (noticeTicks_ > 0) {
        --noticeTicks_;
        text = notice_ + QStringLiteral("　　") + text;
    }
    if (corner_->text() != text) corner_->setText(text);
}

void FocusMode::spaceLines(QPlainTextEdit* editor, int percent)
{
    auto* layout = dynamic_cast<SpacedTextLayout*>(editor->document()->documentLayout());
    if (layout == nullptr) return;
    const int extra = percent > 100 ? qRound(layout->textLineHeight() * (percent - 100) / 100.0) : 0;
    layout->setExtraLineSpace(extra);
}

void FocusMode::placeColumn()
{
    if (editor_ == nullptr) return;
    placing_ = true;
    // A column of so many Chinese characters, with room for the frame and scroll bar, and
    // margins of a sixth of the screen's height above and below at most.
    const QFontMetrics metrics(editor_->font());
    const int textWidth = columnCharacters_ * metrics.horizontalAdvance(QChar(0x6C49));
    const int chrome = editor_->verticalScrollBar()->sizeHint().width() + 2 * editor_->frameWidth() +
                       2 * static_cast<int>(editor_->document()->documentMargin()) + 4;
    const int margin = std::max(24, width() / 20);
    const int columnWidth = std::min(textWidth + chrome, width() - 2 * margin);
    const int verticalMargin = std::clamp(height() / 12, 24, 96);
    placed_ = QRect((width() - columnWidth) / 2, verticalMargin, columnWidth, height() - 2 * verticalMargin);
    editor_->setGeometry(placed_);
    corner_->setGeometry(width() - 420 - 16, height() - 28, 420, 22);
    corner_->raise();
    placing_ = false;
}

void FocusMode::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void FocusMode::keyPressEvent(QKeyEvent* event)
{
    // With the focus off the editor (a click beside the column), the same keys still return.
    if (event->key() == Qt::Key_F11 || event->key() == Qt::Key_Escape) {
        leaveFocusMode(app_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusMode::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager (Alt+F4): the editor goes home, the window only hides.
    event->ignore();
    leaveFocusMode(app_);
}

bool FocusMode::eventFilter(QObject* watched, QEvent* event)
{
    // A new font size (F2 and the like) keeps the spacing in proportion; the editor hands the
    // font to its document after this filter, so the lines are measured a moment later.
    if (watched == editor_ && event->type() == QEvent::FontChange) {
        QTimer::singleShot(0, this, [this] {
            if (editor_ != nullptr) spaceLines(editor_, lineSpacingPercent_);
        });
    }
    // The window's layout may move the editor while it is here: keep that place for the
    // return, and the column for now.
    if (watched == editor_ && !placing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QRect now = editor_->geometry();
        if (now == placed_) return QWidget::eventFilter(watched, event);
        QTimer::singleShot(0, this, [this, now] {
            if (editor_ == nullptr) return;
            homeGeometry_ = now;
            placeColumn();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace penlark
