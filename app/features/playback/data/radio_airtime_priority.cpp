/*
 * Frees the gate when the last hold ends, waking both the bounded waits of whenFree and the
 * unbounded Released waiters.
 */
#include "app/features/playback/data/radio_airtime_priority.h"

namespace torvelina::playback {

void RadioAirtimePriority::release() {
    if (--holds_ > 0) return;
    // The list is emptied first, so a wait added by resumed code joins the next round.
    for (const auto& wait : std::exchange(boundedWaits_, {}))
        if (auto alive = wait.lock()) alive->cancel();
    for (auto waiter : std::exchange(waiters_, {})) waiter.resume();
}

QCoro::Task<> RadioAirtimePriority::whenFree() {
    if (holds_ == 0) co_return;
    auto wait = std::make_shared<DelayCancellation>();
    boundedWaits_.push_back(wait);
    co_await clock_.delay(std::chrono::duration_cast<std::chrono::milliseconds>(kLongestWait), wait);
}

}  // namespace torvelina::playback
