#pragma once
// One normalised second-order section (a0 already divided out) and the transposed direct
// form II step every filter of the chain runs, in 64 bits.

namespace torvelina::dsp {

struct BiquadSection {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator==(const BiquadSection&) const = default;
};

// The two delay values of one channel of one section.
struct BiquadState {
    double s1 = 0.0;
    double s2 = 0.0;
};

inline double runBiquad(const BiquadSection& c, BiquadState& state, double x) noexcept {
    const double y = c.b0 * x + state.s1;
    state.s1 = c.b1 * x - c.a1 * y + state.s2;
    state.s2 = c.b2 * x - c.a2 * y;
    return y;
}

}  // namespace torvelina::dsp
