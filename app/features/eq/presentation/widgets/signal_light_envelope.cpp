/*
 * Computes the light's next state from its present one without changing it.
 */
#include "app/features/eq/presentation/widgets/signal_light_envelope.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

SignalLightEnvelope SignalLightEnvelope::next(double dtSeconds, double target) const {
    const double nextLevel = std::isfinite(target) ? std::clamp(target, 0.0, 1.0) : 0.0;
    const double dt = std::isfinite(dtSeconds) ? std::clamp(dtSeconds, 1.0 / 240.0, 0.1) : 1.0 / 60.0;
    const double rise = std::max(0.0, (nextLevel - level) / dt);
    // Climbing from 0 to 0.09 in 0.1 s is a rise of 0.9, so the flash jumps to 0.5^0.62, about
    // 0.65.
    const double attack = std::pow(std::clamp(rise / 1.8, 0.0, 1.0), 0.62);
    const double held = flash * std::exp2(-dt / 0.14);
    return {nextLevel, std::clamp(std::max(attack, held), 0.0, 1.0)};
}

}  // namespace torvelina
