#pragma once
// A biquad section run on left and right at once: the two channels' recursions are independent,
// so one vector instruction advances both. Each lane performs exactly runBiquad's operations in
// the same order, so the samples are the same as channel by channel.

#include "host/engine/dsp/biquad_section.h"

namespace torvelina::dsp {

using StereoDouble = double __attribute__((vector_size(16)));

struct StereoBiquad {
    StereoDouble b0, b1, b2, a1, a2;

    explicit StereoBiquad(const BiquadSection& c) noexcept
        : b0{c.b0, c.b0}, b1{c.b1, c.b1}, b2{c.b2, c.b2}, a1{c.a1, c.a1}, a2{c.a2, c.a2} {}
};

struct StereoBiquadState {
    StereoDouble s1, s2;

    StereoBiquadState(const BiquadState& left, const BiquadState& right) noexcept
        : s1{left.s1, right.s1}, s2{left.s2, right.s2} {}
    BiquadState left() const noexcept { return {s1[0], s2[0]}; }
    BiquadState right() const noexcept { return {s1[1], s2[1]}; }
};

inline StereoDouble runStereoBiquad(const StereoBiquad& c, StereoBiquadState& state,
                                    StereoDouble x) noexcept {
    const StereoDouble y = c.b0 * x + state.s1;
    state.s1 = c.b1 * x - c.a1 * y + state.s2;
    state.s2 = c.b2 * x - c.a2 * y;
    return y;
}

}  // namespace torvelina::dsp
