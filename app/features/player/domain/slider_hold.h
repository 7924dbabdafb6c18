#pragma once
// What the player page's sliders show around a release: the released value stays on screen until
// the player reports a value close to it or 2 s have passed, so the thumb does not jump back while
// the player catches up. The clock is the caller's.

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina::player {

using HoldClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kReleaseHold{2000};

// The seek bar's position, in milliseconds.
class ProgressHold {
public:
    static constexpr std::int64_t kCloseEnoughMs = 1200;

    // The position to show for the one the player reports; drops a target that was reached or
    // whose time is up.
    std::int64_t shown(std::int64_t reportedMs, HoldClock::time_point now);
    void drag(double ms) { dragMs_ = ms; }
    bool held() const { return dragMs_.has_value(); }
    std::optional<double> dragValue() const { return dragMs_; }
    // The target to seek to.
    std::int64_t release(double ms, HoldClock::time_point now);

private:
    std::optional<double> dragMs_;
    std::optional<std::int64_t> pendingMs_;
    HoldClock::time_point deadline_{};
};

// The volume slider's value, 0..1.
class VolumeHold {
public:
    static constexpr double kCloseEnough = 1.0 / 63.0;

    double shown(double reported, HoldClock::time_point now);
    void drag(double volume) { drag_ = volume; }
    bool held() const { return drag_.has_value(); }
    // The released volume, clamped to 0..1.
    double release(double volume, HoldClock::time_point now);

private:
    std::optional<double> drag_;
    std::optional<double> pending_;
    HoldClock::time_point deadline_{};
};

// Whole minutes, not wrapped at 60, and two-digit seconds: 0:00, 3:07, 75:02.
QString formatPlayerDuration(std::int64_t ms);
// The left label of the seek bar: the position, or with `remaining` (and a known duration) a minus
// sign and what is left.
QString elapsedLabel(std::int64_t positionMs, std::int64_t durationMs, bool remaining);

}  // namespace torvelina::player
