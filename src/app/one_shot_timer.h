#pragma once

#include <functional>

namespace penlark {

// A timer that fires once: how the core does something a little later, off the path of the
// event that asked for it. The platform runs it on the event loop; tests fire it by hand.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls `task` once, `milliseconds` from now. Starting a running timer starts it anew.
    virtual void start(int milliseconds, std::function<void()> task) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

} // namespace penlark
