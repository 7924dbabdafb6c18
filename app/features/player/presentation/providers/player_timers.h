#pragma once
// The notifier's clock: one-shot and periodic timers and plain waits. The application runs them
// on Qt's timers; tests hand in a clock they advance by hand.

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina::player {

// Destroying the handle cancels the timer.
class PlayerTimer {
public:
    virtual ~PlayerTimer() = default;
};

enum class TimerRepeat { once, periodic };

class PlayerTimers {
public:
    virtual ~PlayerTimers() = default;
    virtual std::unique_ptr<PlayerTimer> start(std::chrono::milliseconds interval, TimerRepeat repeat,
                                               std::function<void()> onFire) = 0;
    virtual QCoro::Task<> delay(std::chrono::milliseconds duration) = 0;
};

// Qt's timers on the calling thread's event loop.
class QtPlayerTimers final : public PlayerTimers {
public:
    std::unique_ptr<PlayerTimer> start(std::chrono::milliseconds interval, TimerRepeat repeat,
                                       std::function<void()> onFire) override;
    QCoro::Task<> delay(std::chrono::milliseconds duration) override;
};

}  // namespace torvelina::player
