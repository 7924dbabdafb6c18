#pragma once
// The volume a vertical drag on the artwork sets, and the overlay that shows it: a drag of 250
// pixels upwards takes the volume from 0 to 1. The overlay shows from the drag's start until
// 900 ms after its end; a new drag within that time keeps it. The hide is scheduled through the
// given scheduler, so the owner decides what a timer is.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace torvelina::player {

class VolumeGesture {
public:
    static constexpr double kPixelsForFullRange = 250;
    static constexpr std::chrono::milliseconds kOverlayLinger{900};

    // Runs the action once after the delay.
    using Scheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    explicit VolumeGesture(Scheduler schedule) : schedule_(std::move(schedule)) {}

    void start(double volume);
    // The new volume after a movement of `dy` logical pixels (downwards positive).
    double update(double dy);
    void end();

    // The volume the overlay shows; none while it is hidden.
    std::optional<double> overlayVolume() const { return overlay_; }
    // Called whenever the overlay shows, changes or hides.
    std::function<void()> onChanged;

private:
    Scheduler schedule_;
    double startVolume_ = 0;
    std::optional<double> overlay_;
    std::uint64_t hideGeneration_ = 0;  // a scheduled hide runs only while it is the latest
};

}  // namespace torvelina::player
