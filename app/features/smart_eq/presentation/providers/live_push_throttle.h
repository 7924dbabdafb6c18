#pragma once
// Keeps a value being dragged from driving the output at pointer-event rate: an immediate push is
// due only when the last one lies at least 80 ms back, and a trailing step runs once 150 ms after
// the last change (re-armed by every change; another delay where a caller only debounces). Time
// comes from the injected clock, so tests step it by hand. UI thread only.

#include "platform/state/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::smart_eq {

class LivePushThrottle {
public:
    static constexpr std::chrono::milliseconds kPushSpacing{80};
    static constexpr std::chrono::milliseconds kTrailingDelay{150};

    // Another spacing where a caller throttles something else (the USB DAC's volume: 50 ms).
    explicit LivePushThrottle(Clock& clock, std::chrono::milliseconds trailingDelay = kTrailingDelay,
                              std::chrono::milliseconds pushSpacing = kPushSpacing);
    ~LivePushThrottle();
    LivePushThrottle(const LivePushThrottle&) = delete;
    LivePushThrottle& operator=(const LivePushThrottle&) = delete;

    // True, and now recorded as the last push, when no push happened yet or the last one lies at
    // least the spacing (80 whole milliseconds) back.
    bool takeImmediatePush();
    // Records now as the last push.
    void markPushed();
    // Cancels a pending trailing step and arms `step` to run the trailing delay from now.
    void scheduleTrailing(std::function<void()> step);
    void cancelTrailing();
    bool trailingPending() const;
    // Runs a pending trailing step now instead of later; false when none was pending.
    bool flushTrailing();

private:
    struct Pending;
    static QCoro::Task<> runWhenDue(Clock* clock, std::chrono::milliseconds delay, std::shared_ptr<Pending> pending);

    Clock& clock_;
    std::chrono::milliseconds trailingDelay_;
    std::chrono::milliseconds pushSpacing_;
    std::optional<std::chrono::steady_clock::time_point> lastPush_;
    std::shared_ptr<Pending> pending_;
};

}  // namespace torvelina::smart_eq
