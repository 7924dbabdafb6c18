/*
 * Delays suspend their coroutine in a map sorted by due time and order asked, and advance() or a
 * cancellation takes them out and resumes them on the caller's stack.
 */
#include "platform/state/manual_clock.h"

namespace torvelina {

struct ManualClock::Wait {
    ManualClock* clock;
    Key key;
    // A delay of zero or less never suspends.
    bool await_ready() const noexcept { return key.first <= clock->elapsed_; }
    void await_suspend(std::coroutine_handle<> caller) { clock->waiting_.emplace(key, caller); }
    void await_resume() const noexcept {}
};

QCoro::Task<> ManualClock::delay(std::chrono::milliseconds duration) {
    Wait wait{this, Key{elapsed_ + duration, asked_++}};
    co_await wait;
}

QCoro::Task<bool> ManualClock::delay(std::chrono::milliseconds duration,
                                     std::shared_ptr<DelayCancellation> cancellation) {
    if (cancellation->cancelled()) co_return false;
    const Key key{elapsed_ + duration, asked_++};
    const std::uint64_t ticket = cancellation->addWake([this, key] { resumeEarly(key); });
    Wait wait{this, key};
    co_await wait;
    cancellation->removeWake(ticket);
    co_return !cancellation->cancelled();
}

void ManualClock::resumeEarly(const Key& key) {
    const auto found = waiting_.find(key);
    // The wait has already left the map, so there is nothing to resume.
    if (found == waiting_.end()) return;
    const auto resume = found->second;
    waiting_.erase(found);
    resume.resume();
}

void ManualClock::advance(std::chrono::milliseconds duration) {
    const auto target = elapsed_ + duration;
    while (!waiting_.empty() && waiting_.begin()->first.first <= target) {
        const auto next = waiting_.begin();
        // Time moves before the resumption: advancing 200 from 100 wakes a delay due at 150 with
        // the clock at 150, and a further 30 it asks for falls due at 180, still within this
        // advance.
        elapsed_ = next->first.first;
        const auto resume = next->second;
        waiting_.erase(next);
        resume.resume();
    }
    elapsed_ = target;
}

}  // namespace torvelina
