#pragma once
// Two doubles in one SSE2 register, the left channel in lane 0 and the right in lane 1, for nodes
// whose two channels run the same arithmetic. Every operation is lane-wise IEEE arithmetic, so a
// lane rounds exactly as the same scalar expression would and the stereo result stays
// bit-identical to processing the channels one after the other.

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace torvelina::dsp {

using DoublePair = double __attribute__((vector_size(16)));

inline DoublePair splat(double value) noexcept { return DoublePair{value, value}; }

inline DoublePair swapLanes(DoublePair value) noexcept { return DoublePair{value[1], value[0]}; }

// |value| by clearing the sign bits, as std::abs does (NaNs keep their payload).
inline DoublePair absLanes(DoublePair value) noexcept {
    using Bits = std::uint64_t __attribute__((vector_size(16)));
    constexpr std::uint64_t magnitude = 0x7fff'ffff'ffff'ffffull;
    return std::bit_cast<DoublePair>(std::bit_cast<Bits>(value) & Bits{magnitude, magnitude});
}

// Two adjacent signed 32-bit samples (a stereo frame of int32 PCM), each converted exactly.
// (one 64-bit load and one conversion: the generic vector conversion goes lane by lane).
inline DoublePair loadInt32Pair(const std::int32_t* samples) noexcept {
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)));
}

// A stereo float frame widened to a pair, each non-finite sample read as 0 (lane-wise
// finiteOrZero, dsp_math.h).
inline DoublePair loadFiniteOrZeroPair(const float* frame) noexcept {
    const DoublePair x{frame[0], frame[1]};
    return absLanes(x) <= splat(__DBL_MAX__) ? x : DoublePair{};
}

// Lane-wise std::max(a, b): `a` unless it is less than `b` (maxpd returns its second operand
// unless the first is greater, NaNs included).
inline DoublePair maxLanes(DoublePair a, DoublePair b) noexcept { return _mm_max_pd(b, a); }

// Lane-wise zeroBelow (dsp_math.h): 0 where the magnitude is below `threshold`.
inline DoublePair zeroBelowLanes(DoublePair value, double threshold) noexcept {
    return absLanes(value) < splat(threshold) ? DoublePair{} : value;
}

}  // namespace torvelina::dsp
