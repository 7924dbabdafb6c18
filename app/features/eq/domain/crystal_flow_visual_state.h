#pragma once
// The crystal-flow visuals' normalised values. The effect amounts of bass, crystal and reverb
// go through the same unit rule, so a slider and the sound agree on what an amount means.

#include <algorithm>
#include <cmath>

namespace torvelina {

struct CrystalFlowVisualState {
    // Not finite gives 0; others are clamped to 0..1.
    static double unit(double x) { return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0; }
};

}  // namespace torvelina
