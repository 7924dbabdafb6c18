/*
 * Both enhancements multiply a fixed table of band gains by an amount held to 0..1.
 */
#include "app/core/services/enhancement_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace torvelina {
namespace {

constexpr std::pair<int, double> kBassBands[] = {{32, 3.0},   {64, 3.0},   {125, 1.5},  {250, 0.0},
                                                 {500, 0.0},  {1000, 0.0}, {2000, 0.0}, {4000, 0.0},
                                                 {8000, 0.0}, {16000, 0.0}};
constexpr std::pair<int, double> kCrystalBands[] = {
    {60, 0.0}, {250, 0.0}, {1000, 0.0}, {3000, 0.8}, {14000, 1.0}};

// A bass amount of 0.5 gives 1.5 dB at 32 Hz and 0.75 dB at 125 Hz.
template <std::size_t N>
EqCurveDb scaled(const std::pair<int, double> (&bands)[N], double amount) {
    // std::clamp would let NaN through, so it is turned into 0 first.
    const double a = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
    EqCurveDb curve;
    // Zero yields an empty map; a larger amount lists every band of the table, those at 0 dB
    // included.
    if (a == 0.0) return curve;
    for (const auto& [hz, gainDb] : bands) curve[hz] = gainDb * a;
    return curve;
}

}  // namespace

EqCurveDb BassEnhancementService::calculateCurve(double amount) { return scaled(kBassBands, amount); }

EqCurveDb CrystalSoundService::calculateCurve(double amount) { return scaled(kCrystalBands, amount); }

}  // namespace torvelina
