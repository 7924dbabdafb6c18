/*
 * Raises the flag before running the callbacks, so one registered from inside a callback runs at
 * once instead of joining a list already taken; a second cancel() does nothing.
 */
#include "app/features/radio/domain/radio_scan_cancellation_token.h"

#include <utility>

namespace torvelina::radio {

void RadioScanCancellationToken::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    const auto callbacks = std::exchange(callbacks_, {});
    for (const auto& callback : callbacks)
        if (callback) callback();
}

void RadioScanCancellationToken::onCancel(std::function<void()> callback) {
    if (!callback) return;
    if (cancelled_)
        callback();
    else
        callbacks_.push_back(std::move(callback));
}

}  // namespace torvelina::radio
