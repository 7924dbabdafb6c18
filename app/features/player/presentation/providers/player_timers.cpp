/*
 * Runs timers and waits on Qt's event loop. start wraps a QTimer in a handle that is already
 * running when the caller gets it, and dropping the handle cancels the timer; delay hands the wait
 * to the shared coroutine helper.
 */
#include "app/features/player/presentation/providers/player_timers.h"

#include "platform/state/async_tasks.h"

#include <QTimer>

namespace torvelina::player {

namespace {

class QtPlayerTimer final : public PlayerTimer {
public:
    QtPlayerTimer(std::chrono::milliseconds interval, TimerRepeat repeat, std::function<void()> onFire)
        : timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(repeat == TimerRepeat::once);
        timer_->setInterval(interval);
        // With the timer as the context object, the connection ends with the timer.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(onFire));
        timer_->start();
    }
    // A timer is often cancelled from its own tick: the QTimer goes once its signal has returned.
    ~QtPlayerTimer() override {
        timer_->stop();
        timer_->disconnect();
        timer_->deleteLater();
    }

private:
    // Has no parent, so the deleteLater in the destructor is what frees it.
    QTimer* timer_;
};

}  // namespace

std::unique_ptr<PlayerTimer> QtPlayerTimers::start(std::chrono::milliseconds interval, TimerRepeat repeat,
                                                   std::function<void()> onFire) {
    return std::make_unique<QtPlayerTimer>(interval, repeat, std::move(onFire));
}

QCoro::Task<> QtPlayerTimers::delay(std::chrono::milliseconds duration) {
    co_await torvelina::delay(duration);
}

}  // namespace torvelina::player
