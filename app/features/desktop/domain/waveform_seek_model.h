#pragma once
// What the waveform seek bar shows and where it seeks: the shown fraction (the drag position
// while dragging, else the position, or a recent seek target while the player catches up), and
// the targets of clicks, drags and the slider's steps. Pure: the caller passes the time.

#include <chrono>
#include <optional>

namespace torvelina {

class WaveformSeekModel {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Milliseconds = std::chrono::milliseconds;

    // A seek stays on screen until the position comes this close to it, or this long.
    static constexpr Milliseconds kPendingTolerance{1200};
    static constexpr Milliseconds kPendingLifetime{2000};
    static constexpr double kAccessibleStep = 0.05;

    void setPlayback(std::chrono::microseconds position, std::chrono::microseconds duration, bool live);

    bool seekingEnabled() const;
    // Forgets a pending target that the position reached or that expired, then gives the
    // fraction to draw (0..1).
    double shownFraction(TimePoint now);

    // The target for the callback (none when there is no length), remembered as pending.
    std::optional<Milliseconds> seekFraction(double fraction, TimePoint now);
    std::optional<Milliseconds> click(double x, double width, TimePoint now);
    // Starts or moves a drag; the bar draws the drag position until it ends.
    void dragTo(double x, double width);
    // Seeks once, to the last drag position; none without a drag.
    std::optional<Milliseconds> endDrag(TimePoint now);
    // Ends a drag without seeking.
    void cancelDrag() { dragFraction_.reset(); }

    bool dragging() const { return dragFraction_.has_value(); }
    std::optional<double> dragFraction() const { return dragFraction_; }
    std::optional<Milliseconds> pendingTarget() const { return pendingTarget_; }

    // x / width clamped to 0..1; 0 without a width.
    static double fractionAt(double x, double width);

private:
    std::chrono::microseconds position_{0};
    std::chrono::microseconds duration_{0};
    bool live_ = false;
    std::optional<double> dragFraction_;
    std::optional<Milliseconds> pendingTarget_;
    TimePoint pendingDeadline_{};
};

}  // namespace torvelina
