/*
 * Keeps a drag's volume in overlay_ and lets hideGeneration_ cancel hides that a later drag has
 * overtaken.
 */
#include "app/features/player/domain/volume_gesture.h"

#include <algorithm>

namespace torvelina::player {

void VolumeGesture::start(double volume) {
    ++hideGeneration_;
    startVolume_ = volume;
    overlay_ = volume;
    if (onChanged) onChanged();
}

double VolumeGesture::update(double dy) {
    // From 0.5, a dy of -50 gives 0.5 + 50 / 250 = 0.7. The clamped value is the next starting
    // point, so reversing past an end responds at once.
    const double next = std::clamp(overlay_.value_or(startVolume_) - dy / kPixelsForFullRange, 0.0, 1.0);
    overlay_ = next;
    if (onChanged) onChanged();
    return next;
}

void VolumeGesture::end() {
    const std::uint64_t generation = ++hideGeneration_;
    if (!schedule_) return;
    schedule_(kOverlayLinger, [this, generation] {
        if (generation != hideGeneration_) return;
        overlay_.reset();
        if (onChanged) onChanged();
    });
}

}  // namespace torvelina::player
