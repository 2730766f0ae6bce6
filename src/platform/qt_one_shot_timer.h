/*
 * Runs one task once after a delay on a single-shot QTimer; starting again replaces the task and
 * restarts the wait.
 */
#pragma once

#include "app/one_shot_timer.h"

#include <QTimer>

namespace penlark {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer();
    void start(int milliseconds, std::function<void()> task) override;
    void stop() override;
    bool running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> task_;
};

} // namespace penlark
