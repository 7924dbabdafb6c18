#pragma once
// Linear gain ramps of the render path: a current gain moves toward its target by 1/L per frame,
// so a full 0 -> 1 change takes L frames (8 ms of audio at the engine rate).

#include <cmath>

namespace torvelina::engine {

inline constexpr double kGainRampSeconds = 0.008;

// One frame's step of `current` toward `target` with ramp length `lengthFrames`. Snaps to the
// target when either value is not finite, the length is not usable, or the target is within
// about one step.
inline float rampToward(float current, float target, float lengthFrames) noexcept {
    if (!std::isfinite(current) || !std::isfinite(target) || !std::isfinite(lengthFrames) ||
        lengthFrames <= 1.0f) {
        return target;
    }
    const float step = 1.0f / lengthFrames;
    const float distance = target - current;
    if (1.01f / lengthFrames >= std::fabs(distance)) return target;
    return distance > 0.0f ? std::fmin(current + step, target) : std::fmax(current - step, target);
}

}  // namespace torvelina::engine
