/*
 * Counts quick taps across calls; opening clears the count and the last time together, so the next
 * tap counts as a first one.
 */
#include "app/features/library/domain/secret_door.h"

namespace torvelina::library {

SecretDoor::Outcome SecretDoor::tap(TimePoint now) {
    count_ = (!last_ || now - *last_ <= kQuickGap) ? count_ + 1 : 1;
    last_ = now;
    if (count_ >= kTaps) {
        count_ = 0;
        last_.reset();
        return {true, 0};
    }
    if (count_ >= 5) return {false, kTaps - count_};
    return {};
}

}  // namespace torvelina::library
