// The top-level window of a form and what the window system does to it: size, showing,
// closing, state changes and dropped files.
#include "platform/form_binding.h"

#include "platform/key_codes.h"
#include "platform/qt_convert.h"
#include "platform/update_guard.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace penlark {

FormWindow::FormWindow(FormBinding& binding, QWidget* owner)
    : QWidget(owner, owner != nullptr ? Qt::Window | Qt::Tool : Qt::Window), binding_(binding)
{
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    binding_.windowResized(size());
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    binding_.windowShown();
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (binding_.windowClosing()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) binding_.windowStateChanged();
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FormWindow::dropEvent(QDropEvent* event)
{
    binding_.filesDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (!binding_.windowKey(event)) QWidget::keyPressEvent(event);
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    binding_.windowMoved();
}

void FormBinding::applyWindowSize(const Control& frame)
{
    // The model keeps the size as set; the real window never goes below the form's smallest
    // usable size nor beyond the screen, and reports the size it really took as a size change.
    const QSize wanted(frame.width, frame.height);
    window_->setWindowTitle(toQString(frame.text));
    if (!main_) {
        // The small tool windows keep their form's size.
        window_->resize(wanted.expandedTo(QSize(1, 1)));
        return;
    }
    window_->setMinimumSize(std::max(frame.minWidth, 0), std::max(frame.minHeight, 0));
    if (window_->windowState() == Qt::WindowNoState) {
        const QSize usable = wanted.expandedTo(window_->minimumSize()).expandedTo(QSize(1, 1));
        if (window_->size() != usable) window_->resize(usable);
        fitOnScreen();
    }
    if (window_->size() != wanted) {
        QTimer::singleShot(0, this, [this] {
            if (!window_.isNull()) windowResized(window_->size());
        });
    }
}

void FormBinding::fitOnScreen()
{
    if (window_->windowState() != Qt::WindowNoState) return;
    const Control& frame = view_.window();
    // The frame is known once the window manager has put it around the shown window; before,
    // it counts as none.
    const QSize margins = window_->frameGeometry().size() - window_->size();
    QRect outer(QPoint(frame.left, frame.top), window_->size() + margins);
    const QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (screen == nullptr) screen = QGuiApplication::screenAt(outer.topLeft() + QPoint(8, 8));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();

    const QSize client = window_->size().boundedTo((area.size() - margins).expandedTo(window_->minimumSize()));
    const bool shrunk = client != window_->size();
    if (shrunk) window_->resize(client);
    outer.setSize(client + margins);
    // A window that had to shrink is the largest that fits: it goes in the middle.
    if (shrunk) outer.moveCenter(area.center());
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    if (window_->pos() != outer.topLeft()) window_->move(outer.topLeft());
}

void FormBinding::refitWithFrame()
{
    if (detached_ || window_.isNull() || !window_->isVisible()) return;
    const QSize margins = window_->frameGeometry().size() - window_->size();
    if (margins == fittedMargins_) return;
    fittedMargins_ = margins;
    fitOnScreen();
    windowResized(window_->size());
}

void FormBinding::windowShown()
{
    // A window's first appearance reports its size, as the window system does when it is
    // first shown, so the layout runs even when the saved size equals the built one.
    if (shown_ || !main_) return;
    shown_ = true;
    {
        UpdateGuard guard(updating_);
        view_.raise(view_.windowName(), EventKind::SizeChanged);
    }
    // The window manager frames the window a moment after it is shown, and says how thick
    // the frame is later still: the window is fitted again as soon as that is known.
    for (const int delay : {0, 50, 150, 400, 1000, 2500}) {
        QTimer::singleShot(delay, this, [this] { refitWithFrame(); });
    }
}

void FormBinding::windowMoved()
{
    // Only where the window stands as an ordinary window is worth keeping.
    if (detached_ || window_->windowState() != Qt::WindowNoState) return;
    view_.userMove(window_->x(), window_->y());
}

bool FormBinding::windowKey(QKeyEvent* event)
{
    if (detached_ || updating_ > 0) return false;
    const int code = virtualKeyOf(event->key());
    if (code == 0 || !view_.hasHandler(view_.windowName(), EventKind::KeyPressed)) return false;
    UpdateGuard guard(updating_);
    return view_.userKey(view_.windowName(), code, modifiersOf(event->modifiers()));
}

void FormBinding::windowResized(QSize size)
{
    if (updating_ > 0 || destroyed_) return;
    const Control& frame = view_.window();
    if (frame.width == size.width() && frame.height == size.height()) return;
    UpdateGuard guard(updating_);
    view_.userResize(size.width(), size.height());
}

bool FormBinding::windowClosing()
{
    if (main_) {
        // The main window: closing cannot be refused; the handler runs once.
        if (!destroyed_) {
            destroyed_ = true;
            windowMoved();  // where it stands now is what the shutdown keeps
            UpdateGuard guard(updating_);
            Event event;
            event.kind = EventKind::Destroying;
            event.control = view_.windowName();
            view_.raise(event);
            // A save that could not be written keeps the window, and the text, open.
            if (event.handled) destroyed_ = false;
        }
        return destroyed_;
    }
    if (view_.hasHandler(view_.windowName(), EventKind::CloseRequested)) {
        UpdateGuard guard(updating_);
        view_.raise(view_.windowName(), EventKind::CloseRequested);
        return false;  // the handler hides or destroys the window itself
    }
    return true;
}

void FormBinding::windowStateChanged()
{
    const Qt::WindowStates state = window_->windowState();
    // Back from maximised to the size it had, which may have been the maximised size
    // restored from the last run: that too fits with its frame.
    if (main_ && state == Qt::WindowNoState) {
        QTimer::singleShot(0, this, [this] {
            if (detached_ || window_.isNull()) return;
            fitOnScreen();
            windowResized(window_->size());
        });
    }
    view_.userChangeWindowState(state & Qt::WindowMinimized   ? WindowState::Minimised
                                : state & Qt::WindowMaximized ? WindowState::Maximised
                                                              : WindowState::Normal);
}

void FormBinding::filesDropped(const QList<QUrl>& urls)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(pathFromQString(url.toLocalFile()));
    }
    if (paths.empty()) return;
    UpdateGuard guard(updating_);
    view_.userDropFiles(std::move(paths));
}

} // namespace penlark
