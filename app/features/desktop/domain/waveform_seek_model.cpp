/*
 * Holds the last playback values, a drag and a seek the player has not yet reached, and derives
 * the fraction to draw from them. Callers feed setPlayback; click and endDrag go through
 * seekFraction, which remembers the target and returns it for the caller to carry out. Drawing
 * prefers the drag, then the pending target, then the position, so the bar does not jump back
 * after a seek.
 */
#include "app/features/desktop/domain/waveform_seek_model.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

std::int64_t wholeMs(std::chrono::microseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

void WaveformSeekModel::setPlayback(std::chrono::microseconds position, std::chrono::microseconds duration,
                                    bool live) {
    position_ = position;
    duration_ = duration;
    live_ = live;
}

// Counts whole milliseconds, so a length of 900 µs is treated as unknown.
bool WaveformSeekModel::seekingEnabled() const { return !live_ && wholeMs(duration_) > 0; }

double WaveformSeekModel::shownFraction(TimePoint now) {
    const std::int64_t durationMs = wholeMs(duration_);
    std::int64_t positionMs = wholeMs(position_);
    // Runs before the drag is considered, so a pending target is also dropped during a drag. With
    // a target of 60000 ms, a position of 58800 ms already clears it.
    if (pendingTarget_) {
        const std::int64_t target = pendingTarget_->count();
        if (std::llabs(positionMs - target) <= kPendingTolerance.count() || now > pendingDeadline_) {
            pendingTarget_.reset();
        } else {
            positionMs = target;
        }
    }
    if (dragFraction_) return *dragFraction_;
    if (durationMs < 1) return 0.0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

std::optional<WaveformSeekModel::Milliseconds> WaveformSeekModel::seekFraction(double fraction,
                                                                               TimePoint now) {
    const std::int64_t durationMs = wholeMs(duration_);
    if (durationMs <= 0) return std::nullopt;
    // A fraction of 0.25 in a 200000 ms track gives 50000 ms.
    const Milliseconds target{std::llround(double(durationMs) * std::clamp(fraction, 0.0, 1.0))};
    pendingTarget_ = target;
    pendingDeadline_ = now + kPendingLifetime;
    return target;
}

std::optional<WaveformSeekModel::Milliseconds> WaveformSeekModel::click(double x, double width,
                                                                        TimePoint now) {
    if (!seekingEnabled() || !(width > 0)) return std::nullopt;
    return seekFraction(x / width, now);
}

void WaveformSeekModel::dragTo(double x, double width) {
    if (!seekingEnabled()) return;
    dragFraction_ = fractionAt(x, width);
}

std::optional<WaveformSeekModel::Milliseconds> WaveformSeekModel::endDrag(TimePoint now) {
    // Clears the drag first, so it ends even when the length has vanished and no seek results.
    const std::optional<double> fraction = std::exchange(dragFraction_, std::nullopt);
    if (!fraction) return std::nullopt;
    return seekFraction(*fraction, now);
}

double WaveformSeekModel::fractionAt(double x, double width) {
    // Written as a negation so that a not-a-number width also gives 0.
    if (!(width > 0)) return 0.0;
    return std::clamp(x / width, 0.0, 1.0);
}

}  // namespace torvelina
