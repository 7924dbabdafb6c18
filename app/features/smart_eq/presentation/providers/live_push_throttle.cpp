/*
 * Limits immediate pushes by the time of the last one and runs one trailing step after a quiet
 * period. The waiting coroutine and the throttle share a small record of the armed step, and
 * whichever finishes it first marks it done.
 */
#include "app/features/smart_eq/presentation/providers/live_push_throttle.h"

#include "platform/state/async_tasks.h"

#include <utility>

namespace torvelina::smart_eq {

// The done flag is what lets running, flushing and cancelling exclude one another, so a step runs
// at most once.
struct LivePushThrottle::Pending {
    std::function<void()> step;
    std::shared_ptr<DelayCancellation> cancellation = std::make_shared<DelayCancellation>();
    bool done = false;
};

LivePushThrottle::LivePushThrottle(Clock& clock, std::chrono::milliseconds trailingDelay,
                                   std::chrono::milliseconds pushSpacing)
    : clock_(clock), trailingDelay_(trailingDelay), pushSpacing_(pushSpacing) {}

LivePushThrottle::~LivePushThrottle() { cancelTrailing(); }

bool LivePushThrottle::takeImmediatePush() {
    const auto now = clock_.now();
    // The cast drops fractions: with a spacing of 80 ms, 79.9 ms counts as 79 and is refused.
    if (lastPush_ && std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastPush_) < pushSpacing_)
        return false;
    lastPush_ = now;
    return true;
}

void LivePushThrottle::markPushed() { lastPush_ = clock_.now(); }

void LivePushThrottle::scheduleTrailing(std::function<void()> step) {
    cancelTrailing();
    pending_ = std::make_shared<Pending>();
    pending_->step = std::move(step);
    startDetached(runWhenDue(&clock_, trailingDelay_, pending_), "the trailing live push");
}

void LivePushThrottle::cancelTrailing() {
    const std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
    if (!pending || pending->done) return;
    pending->done = true;
    pending->cancellation->cancel();
}

// A step that ran by itself leaves its record in pending_, so done has to be checked too.
bool LivePushThrottle::trailingPending() const { return pending_ && !pending_->done; }

bool LivePushThrottle::flushTrailing() {
    // Emptied before the step runs, so a step that schedules another does not have its new record
    // cleared.
    const std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
    if (!pending || pending->done) return false;
    pending->done = true;
    pending->cancellation->cancel();
    pending->step();
    return true;
}

// Static and without the throttle, which may be destroyed during the wait; the clock has to
// outlive it.
QCoro::Task<> LivePushThrottle::runWhenDue(Clock* clock, std::chrono::milliseconds delay,
                                           std::shared_ptr<Pending> pending) {
    auto wait = clock->delay(delay, pending->cancellation);
    const bool due = co_await std::move(wait);
    // The done check also covers a step cancelled or flushed after the wait ended but before this
    // coroutine resumed.
    if (!due || pending->done) co_return;
    pending->done = true;
    // The step may re-arm the throttle; it no longer refers to this pending step.
    std::function<void()> step = std::move(pending->step);
    step();
}

}  // namespace torvelina::smart_eq
