#pragma once
// Notices when the wall clock jumps against the steady clock: the computer woke from a suspend
// (timers of the event loop stood still meanwhile), or the clock or its zone was changed. Each
// check compares how far both clocks moved since the last one; a difference beyond the tolerance
// calls `jumped`. The program's checks come from a coarse timer; tests call check() themselves.

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace torvelina::alarm {

class ClockJumpWatch {
public:
    static constexpr std::chrono::seconds kCheckEvery{30};
    static constexpr std::chrono::seconds kTolerance{5};

    using WallNow = std::function<QDateTime()>;
    using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

    // Starts from the clocks' present readings; no timer runs until start().
    ClockJumpWatch(std::function<void()> jumped, WallNow wallNow = systemWallNow(),
                   SteadyNow steadyNow = std::chrono::steady_clock::now);
    ~ClockJumpWatch();
    ClockJumpWatch(const ClockJumpWatch&) = delete;
    ClockJumpWatch& operator=(const ClockJumpWatch&) = delete;

    // Checks every kCheckEvery on the calling thread's event loop.
    void start();
    // True when it found a jump (and called `jumped`).
    bool check();

    static WallNow systemWallNow();

private:
    // The wall clock's reading as the user's clocks show it, in milliseconds: a change of zone
    // moves it as a change of the clock does.
    qint64 wallMs() const;

    std::function<void()> jumped_;
    WallNow wallNow_;
    SteadyNow steadyNow_;
    qint64 lastWallMs_ = 0;
    std::chrono::steady_clock::time_point lastSteady_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace torvelina::alarm
