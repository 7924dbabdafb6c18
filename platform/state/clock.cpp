#include "platform/state/clock.h"

#include "platform/state/async_tasks.h"

#include <QTimer>

#include <coroutine>
#include <utility>

namespace torvelina {

namespace {

class SystemClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wallNow() const override {
        return std::chrono::system_clock::now();
    }
    QCoro::Task<> delay(std::chrono::milliseconds duration) override { return torvelina::delay(duration); }
    QCoro::Task<bool> delay(std::chrono::milliseconds duration,
                            std::shared_ptr<DelayCancellation> cancellation) override;
};

// One wait on a timer of the thread's event loop that a cancellation can end early. Whichever
// comes first resumes the waiter, once; the timer's own call arrives queued, so the frame that
// holds the timer is never destroyed inside the timer's signal.
struct CancellableTimer {
    QTimer timer;
    DelayCancellation* cancellation = nullptr;
    std::uint64_t ticket = 0;
    std::coroutine_handle<> waiter;
    bool done = false;

    void finish() {
        if (done) return;
        done = true;
        timer.stop();
        cancellation->removeWake(ticket);
        waiter.resume();
    }
};

struct CancellableTimerWait {
    CancellableTimer* state;
    std::chrono::milliseconds duration;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) {
        CancellableTimer* timer = state;
        timer->waiter = caller;
        timer->timer.setSingleShot(true);
        timer->timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(
            &timer->timer, &QTimer::timeout, &timer->timer, [timer] { timer->finish(); },
            Qt::QueuedConnection);
        timer->ticket = timer->cancellation->addWake([timer] { timer->finish(); });
        timer->timer.start(duration);
    }
    void await_resume() const noexcept {}
};

QCoro::Task<bool> SystemClock::delay(std::chrono::milliseconds duration,
                                     std::shared_ptr<DelayCancellation> cancellation) {
    if (cancellation->cancelled()) co_return false;
    CancellableTimer timer;
    timer.cancellation = cancellation.get();
    CancellableTimerWait wait{&timer, duration};
    co_await wait;
    co_return !cancellation->cancelled();
}

}  // namespace

void DelayCancellation::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    // A woken wait removes its own ticket, so wake from a copy of the list.
    const auto wakes = std::exchange(wakes_, {});
    for (const auto& [ticket, wake] : wakes) wake();
}

std::uint64_t DelayCancellation::addWake(std::function<void()> wake) {
    const std::uint64_t ticket = nextTicket_++;
    wakes_.emplace_back(ticket, std::move(wake));
    return ticket;
}

void DelayCancellation::removeWake(std::uint64_t ticket) {
    std::erase_if(wakes_, [ticket](const auto& entry) { return entry.first == ticket; });
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace torvelina
