#pragma once
// One normalised second-order section (a0 already divided out) and the transposed direct
// form II step every filter of the chain runs, in 64 bits.

#include <cmath>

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

// A state settled at the end of a block: magnitudes below 1e-30 (600 dB under full scale) become 0,
// because a filter left decaying in silence sinks into the subnormal range, where it can circle for
// minutes at many times the normal cost. A non-finite state (a NaN or infinite sample went through)
// starts afresh rather than turn every later sample into NaN.
inline BiquadState settledState(BiquadState state) noexcept {
    constexpr double tiny = 1e-30;
    if (!std::isfinite(state.s1) || !std::isfinite(state.s2)) {
        return BiquadState{};
    }
    if (std::abs(state.s1) < tiny) {
        state.s1 = 0.0;
    }
    if (std::abs(state.s2) < tiny) {
        state.s2 = 0.0;
    }
    return state;
}

inline double runBiquad(const BiquadSection& c, BiquadState& state, double x) noexcept {
    const double y = c.b0 * x + state.s1;
    state.s1 = c.b1 * x - c.a1 * y + state.s2;
    state.s2 = c.b2 * x - c.a2 * y;
    return y;
}

}  // namespace torvelina::dsp
