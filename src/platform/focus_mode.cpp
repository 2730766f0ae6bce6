#include "platform/focus_mode.h"

#include "app/app.h"
#include "book/chapter_list.h"
#include "platform/form_binding.h"
#include "platform/qt_convert.h"
#include "platform/spaced_text_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
    app_.focusDisplay = this;
}

FocusMode::~FocusMode()
{
    if (active()) leave();
    if (app_.focusDisplay == this) app_.focusDisplay = nullptr;
}

void FocusMode::borrow(Borrowed& borrowed, QWidget* widget)
{
    // Remember where the widget lives, down to its place in the stacking order.
    borrowed.widget = widget;
    borrowed.home = widget->parentWidget();
    borrowed.homeGeometry = widget->geometry();
    borrowed.above = nullptr;
    if (borrowed.home != nullptr) {
        const QObjectList& siblings = borrowed.home->children();
        const auto self = std::find(siblings.begin(), siblings.end(), widget);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            if (auto* sibling = qobject_cast<QWidget*>(*it); sibling != nullptr && !sibling->isWindow()) {
                borrowed.above = sibling;
                break;
            }
        }
    }
    widget->setParent(this);
    widget->installEventFilter(this);
}

void FocusMode::giveBack(Borrowed& borrowed)
{
    QWidget* widget = borrowed.widget;
    borrowed.widget = nullptr;
    if (widget == nullptr) return;
    widget->removeEventFilter(this);
    widget->setParent(borrowed.home);
    widget->setGeometry(borrowed.homeGeometry);
    if (borrowed.above != nullptr && borrowed.above->parentWidget() == borrowed.home) {
        widget->stackUnder(borrowed.above);
    }
    widget->setVisible(app_.view.visible(widget->objectName().toStdString()));
}

void FocusMode::enter(int columnCharacters, int lineSpacingPercent)
{
    auto* editor = qobject_cast<QPlainTextEdit*>(binding_.widget("编辑框1"));
    if (editor == nullptr || active()) return;
    columnCharacters_ = columnCharacters;
    lineSpacingPercent_ = lineSpacingPercent;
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
    borrow(editorHome_, editor);
    if (QWidget* window = binding_.window()) window->installEventFilter(this);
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
    followSession();
    insistOnTop(3);
}

void FocusMode::leave()
{
    QPlainTextEdit* editor = editor_;
    if (editor == nullptr) return;
    editor_ = nullptr;
    countTimer_->stop();
    const int scroll = editor->verticalScrollBar()->value();
    if (QWidget* window = binding_.window()) window->removeEventFilter(this);

    spaceLines(editor, 100);
    giveBack(editorHome_);
    if (auto* title = qobject_cast<QLineEdit*>(titleHome_.widget.data())) title->setPlaceholderText(titlePlaceholder_);
    giveBack(titleHome_);
    editor->verticalScrollBar()->setValue(scroll);
    // The main window first, then this one goes: keys typed meanwhile still find a window.
    if (QWidget* window = binding_.window()) {
        window->raise();
        window->activateWindow();
    }
    hide();
    // Typing goes on where the writer can: the editor in a session, the title box before one.
    if (editor->isEnabled()) {
        editor->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* title = binding_.widget("章节名称"); title != nullptr && title->isEnabled()) {
        title->setFocus(Qt::OtherFocusReason);
    }
}

void FocusMode::followSession()
{
    if (editor_ == nullptr) return;
    auto* title = qobject_cast<QLineEdit*>(binding_.widget("章节名称"));
    if (editor_->isEnabled() || title == nullptr || !title->isEnabled()) {
        if (titleHome_.widget != nullptr) {
            title->setPlaceholderText(titlePlaceholder_);
            giveBack(titleHome_);
        }
        if (editor_->isEnabled()) {
            editor_->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (titleHome_.widget == nullptr) {
        borrow(titleHome_, title);
        titlePlaceholder_ = title->placeholderText();
        title->setPlaceholderText(QStringLiteral("输入标题，按回车开始书写"));
        placeColumn();
        title->show();
    }
    title->setFocus(Qt::OtherFocusReason);
}

QWidget* FocusMode::keyTarget() const
{
    if (editor_ != nullptr) return focusWidget() != nullptr ? focusWidget() : const_cast<FocusMode*>(this);
    QWidget* window = binding_.window();
    return window != nullptr && window->focusWidget() != nullptr ? window->focusWidget() : window;
}

void FocusMode::insistOnTop(int triesLeft)
{
    QTimer::singleShot(300, this, [this, triesLeft] {
        if (!active() || isActiveWindow()) return;
        QWidget* window = binding_.window();
        if (window == nullptr || !window->isActiveWindow()) return;  // another program's: leave it
        raise();
        activateWindow();
        if (triesLeft > 1) insistOnTop(triesLeft - 1);
    });
}

void FocusMode::notice(const QString& text)
{
    notice_ = text;
    noticeTicks_ = kNoticeTicks;
    showCount();
}

void FocusMode::quietNotice(const GbText& text) { notice(toQString(text)); }

void FocusMode::showCount()
{
    QString text = toQString(app_.view.statusPart("状态条1", 0).text);
    // Today against the goal, as the toolbar row shows it.
    if (app_.view.has("今日进度") && !app_.view.text("今日进度").empty()) {
        text += QStringLiteral("　　") + toQString(app_.view.text("今日进度"));
    }
    if (const GbText goal = chapterGoalText(app_); !goal.empty()) text += QStringLiteral("　　") + toQString(goal);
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
    if (QWidget* title = titleHome_.widget) {
        const int titleHeight = title->sizeHint().height();
        titlePlaced_ = QRect(placed_.left(), std::max(0, (verticalMargin - titleHeight) / 2),
                             std::min(placed_.width(), titleHome_.homeGeometry.width()), titleHeight);
        title->setGeometry(titlePlaced_);
    }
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
    // Left a moment ago, before the window manager moved the focus back: the main window's.
    if (!active()) {
        if (QWidget* target = keyTarget(); target != nullptr && target != this) {
            QCoreApplication::sendEvent(target, event);
            return;
        }
    }
    // With the focus off the editor (a click beside the column), the same keys still return.
    if (event->key() == Qt::Key_F11 || event->key() == Qt::Key_Escape) {
        penlark::leaveFocusMode(app_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusMode::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager (Alt+F4): the editor goes home, the window only hides.
    event->ignore();
    penlark::leaveFocusMode(app_);
}

bool FocusMode::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that reach the main window while the editor is here belong here.
    if (watched == binding_.window() && editor_ != nullptr) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::InputMethod) {
            if (QWidget* target = keyTarget()) QCoreApplication::sendEvent(target, event);
            return true;
        }
        // A message box of the main window brings it up with the box, and it stays above once
        // the box is answered: focus mode comes back on top, where the text is.
        if (event->type() == QEvent::WindowActivate) {
            QTimer::singleShot(0, this, [this] {
                if (!active() || isActiveWindow()) return;
                raise();
                activateWindow();
            });
        }
        return false;
    }
    // A session begun or ended here: the title box comes or goes, once the change is whole.
    if (watched == editor_ && event->type() == QEvent::EnabledChange) {
        QTimer::singleShot(0, this, [this] { followSession(); });
    }
    // A new font size (F2 and the like) keeps the spacing in proportion; the editor hands the
    // font to its document after this filter, so the lines are measured a moment later.
    if (watched == editor_ && event->type() == QEvent::FontChange) {
        QTimer::singleShot(0, this, [this] {
            if (editor_ != nullptr) spaceLines(editor_, lineSpacingPercent_);
        });
    }
    // The window's layout may move a borrowed widget while it is here: keep that place for the
    // return, and the column for now.
    if (!placing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        for (Borrowed* borrowed : {&editorHome_, &titleHome_}) {
            if (watched != borrowed->widget || borrowed->widget == nullptr) continue;
            const QRect now = borrowed->widget->geometry();
            if (now == (borrowed == &editorHome_ ? placed_ : titlePlaced_)) break;
            QTimer::singleShot(0, this, [this, borrowed, widget = QPointer<QWidget>(borrowed->widget), now] {
                if (editor_ == nullptr || borrowed->widget != widget) return;
                borrowed->homeGeometry = now;
                placeColumn();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace penlark
