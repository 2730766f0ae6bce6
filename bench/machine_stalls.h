#pragma once

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace penlark::bench {

// Moments when the whole virtual machine stood still. On a shared host every virtual processor
// can be paused for tens of milliseconds at a time (here about every half second), and a
// thread's CPU clock counts the pause as the thread's own time: a keystroke caught in one looks
// slow through no fault of the program. A watch thread wakes every millisecond on the GUI
// thread's own processor, at real-time priority so that the GUI thread's work never delays it;
// when it wakes late by more than `kStallMs`, the processor was paused, and the span it lost is
// kept. A keystroke's own cost is then its CPU time less the paused spans within it (the
// watch's own few microseconds a wake are not on the GUI thread's clock).
//
// Without the right to real-time priority the watch runs on another processor instead, where
// it sees only the pauses of the whole machine. Keep the machine otherwise idle while
// measuring: something else delaying the watch would make a pause seem longer than it was.
class MachineStalls {
public:
    static constexpr double kStallMs = 3.0;

    MachineStalls()
    {
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        if (processors < 2) return;  // nothing to watch from: every span counts as the program's
        pin(pthread_self(), 0);
        watch_ = std::thread([this] { run(); });
        sched_param priority{};
        priority.sched_priority = sched_get_priority_max(SCHED_FIFO);
        realTime_ = pthread_setschedparam(watch_.native_handle(), SCHED_FIFO, &priority) == 0;
        pin(watch_.native_handle(), realTime_ ? 0 : 1);
    }
    // Whether the watch sees pauses of the GUI thread's own processor, not only of the whole machine.
    bool watchesOwnProcessor() const { return realTime_; }
    ~MachineStalls()
    {
        stop_ = true;
        if (watch_.joinable()) watch_.join();
    }
    MachineStalls(const MachineStalls&) = delete;
    MachineStalls& operator=(const MachineStalls&) = delete;

    static double nowMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    // How much of [from, to] (CLOCK_MONOTONIC milliseconds) the machine spent paused. A span is
    // known only once the watch has woken after it, so this waits for the watch to catch up.
    double pausedWithin(double from, double to)
    {
        if (!watch_.joinable()) return 0.0;
        while (seenUpTo_.load() < to) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::lock_guard lock(mutex_);
        double paused = 0.0;
        for (auto it = spans_.rbegin(); it != spans_.rend() && it->second > from; ++it) {
            paused += std::max(0.0, std::min(to, it->second) - std::max(from, it->first));
        }
        return paused;
    }

private:
    static void pin(pthread_t thread, int processor)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(processor, &set);
        pthread_setaffinity_np(thread, sizeof set, &set);
    }

    void run()
    {
        double last = nowMs();
        while (!stop_) {
            const timespec period{0, 1000000};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &period, nullptr);
            const double now = nowMs();
            // The millisecond asked for, and a little of the usual lateness, were not a pause.
            if (now - last > 1.0 + kStallMs) {
                const std::lock_guard lock(mutex_);
                spans_.emplace_back(last + 1.0, now);
            }
            last = now;
            seenUpTo_ = now;
        }
    }

    std::thread watch_;
    bool realTime_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<double> seenUpTo_{0.0};
    std::mutex mutex_;
    std::vector<std::pair<double, double>> spans_;
};

} // namespace penlark::bench
