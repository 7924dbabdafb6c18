/*
 * Decides which value a slider shows: a live drag first, then a target just released, then the
 * player's report. Asking for the shown value also drops a target that has served its time, so
 * reading changes state.
 */
#include "app/features/player/domain/slider_hold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torvelina::player {

std::int64_t ProgressHold::shown(std::int64_t reportedMs, HoldClock::time_point now) {
    std::int64_t position = reportedMs;
    if (pendingMs_) {
        // With a target of 60000, a report of 59000 ends the hold, while 30000 keeps the target on
        // screen until the deadline.
        if (std::llabs(reportedMs - *pendingMs_) <= kCloseEnoughMs || now >= deadline_) {
            pendingMs_.reset();
        } else {
            position = *pendingMs_;
        }
    }
    // Comes last so that a drag overrides both the report and a target still pending from an
    // earlier release.
    if (dragMs_) position = std::llround(*dragMs_);
    return position;
}

std::int64_t ProgressHold::release(double ms, HoldClock::time_point now) {
    dragMs_.reset();
    const std::int64_t target = std::llround(ms);
    pendingMs_ = target;
    deadline_ = now + kReleaseHold;
    return target;
}

double VolumeHold::shown(double reported, HoldClock::time_point now) {
    double volume = reported;
    if (drag_) {
        volume = *drag_;
    } else if (pending_) {
        // After a release at 0.50, a report of 0.51 is within 1/63 and ends the hold; 0.48 is not.
        if (std::abs(reported - *pending_) > kCloseEnough && now < deadline_) {
            volume = *pending_;
        } else {
            pending_.reset();
        }
    }
    return std::clamp(volume, 0.0, 1.0);
}

double VolumeHold::release(double volume, HoldClock::time_point now) {
    const double released = std::clamp(volume, 0.0, 1.0);
    drag_.reset();
    pending_ = released;
    deadline_ = now + kReleaseHold;
    return released;
}

QString formatPlayerDuration(std::int64_t ms) {
    // Negative times count as 0, and part seconds are cut off, not rounded.
    const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString elapsedLabel(std::int64_t positionMs, std::int64_t durationMs, bool remaining) {
    // An unknown duration falls back to the position. A position past the end leaves 0, not a
    // negative rest.
    if (remaining && durationMs > 0)
        return QStringLiteral("\u2212") +
               formatPlayerDuration(std::max<std::int64_t>(0, durationMs - positionMs));
    return formatPlayerDuration(positionMs);
}

}  // namespace torvelina::player
