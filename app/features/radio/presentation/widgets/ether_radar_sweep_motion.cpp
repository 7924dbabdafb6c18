/*
 * Advances the sweep by one time step, changing the struct in place and returning a copy only when
 * angle or visibility moved enough to redraw.
 */
#include "app/features/radio/presentation/widgets/ether_radar_sweep_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

constexpr double kPaceEaseSeconds = 0.6;
constexpr double kFadeSeconds = 0.35;
constexpr double kTurnSeconds = 5.0;
constexpr double kAngleEpsilon = 0.00001;
constexpr double kVisibilityEpsilon = 0.001;
constexpr double kPaceEpsilon = 0.001;

}  // namespace

std::optional<EtherRadarSweepMotion> EtherRadarSweepMotion::stepped(std::optional<double> pace, double dtSeconds) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dtSeconds > 0)) return std::nullopt;
    const double target = std::clamp(pace.value_or(0.0), 0.0, kMaxPace);
    // Eased before the threshold test below, so a slow start still builds up over steps that
    // report no change. A step of 0.06 s closes a tenth of the gap; the clamp keeps a long step
    // from overshooting.
    smoothedPace += (target - smoothedPace) * std::clamp(dtSeconds / kPaceEaseSeconds, 0.0, 1.0);
    const double targetVisibility = target > 0 ? std::clamp(target, 0.0, 1.0) : 0.0;
    const double nextVisibility =
        visibility + (targetVisibility - visibility) * std::clamp(dtSeconds / kFadeSeconds, 0.0, 1.0);
    double nextAngle = angle;
    if (smoothedPace > kPaceEpsilon)
        nextAngle = std::fmod(angle + dtSeconds * 2 * std::numbers::pi / kTurnSeconds * smoothedPace,
                              2 * std::numbers::pi);
    if (std::abs(nextAngle - angle) <= kAngleEpsilon && std::abs(nextVisibility - visibility) <= kVisibilityEpsilon)
        return std::nullopt;
    angle = nextAngle;
    visibility = nextVisibility;
    return *this;
}

}  // namespace torvelina
