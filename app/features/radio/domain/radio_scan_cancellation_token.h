#pragma once
// The cancellation of one station scan: set once, never cleared. Whoever must stop at once (the
// probe's HTTP client, the pools' queues) registers a callback; a callback registered after the
// cancellation runs at once. UI thread only.

#include <functional>
#include <vector>

namespace torvelina::radio {

class RadioScanCancellationToken {
public:
    bool isCancelled() const noexcept { return cancelled_; }
    // Runs the callbacks once, in the order they came, from a copy (a callback may register more).
    void cancel();
    void onCancel(std::function<void()> callback);

private:
    bool cancelled_ = false;
    std::vector<std::function<void()>> callbacks_;
};

}  // namespace torvelina::radio
