#pragma once
// How strongly the crystal-flow visuals move: resolved from whether the effect runs, its amount
// and the treble envelope. The effect amounts of bass, crystal and reverb go through the same
// unit rule, so a slider and the sound agree on what an amount means.

#include <algorithm>
#include <cmath>

namespace torvelina {

struct CrystalFlowVisualState {
    bool active = false;  // available, running and an amount above 1e-6
    double amount = 0.0;
    double level = 0.0;
    double flash = 0.0;
    double glow = 0.0;     // brightness of the lines
    double flow = 0.0;     // amplitude and speed of the motion
    double sparkle = 0.0;  // transient highlight
    double spread = 0.0;   // vertical spread around the centre

    // Not finite gives 0; others are clamped to 0..1.
    static double unit(double x) { return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0; }

    // Inactive keeps only the amount; every other field is then 0.
    static CrystalFlowVisualState resolve(bool available, bool running, double amount, double level,
                                          double flash) {
        CrystalFlowVisualState v;
        v.amount = unit(amount);
        if (!available || !running || v.amount <= 1e-6) return v;
        const double a = std::pow(v.amount, 0.72);
        v.level = unit(level);
        v.flash = unit(flash);
        const double b = unit((v.level - 0.012) / 0.988);
        const double c = unit((v.flash - 0.006) / 0.994);
        const double d = std::pow(b, 0.58);
        v.active = true;
        v.sparkle = unit(c * a);
        v.glow = unit(unit(0.86 * d + 0.36 * c) * a);
        v.flow = unit((0.76 * d + 0.24 * c) * a);
        v.spread = unit(0.18 + 0.48 * a + 0.12 * d);
        return v;
    }

    // Moving at all: some flow or sparkle.
    bool animates() const { return active && (flow > 0.002 || sparkle > 0.002); }

    bool operator==(const CrystalFlowVisualState&) const = default;
};

}  // namespace torvelina
