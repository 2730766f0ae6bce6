#include "platform/qt_one_shot_timer.h"

namespace penlark {

QtOneShotTimer::QtOneShotTimer()
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The task may start the timer again; it runs from a copy.
        const std::function<void()> task = task_;
        if (task) task();
    });
}

void QtOneShotTimer::start(int milliseconds, std::function<void()> task)
{
    task_ = std::move(task);
    timer_.start(milliseconds);
}

void QtOneShotTimer::stop() { timer_.stop(); }

} // namespace penlark
