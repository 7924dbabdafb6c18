/*
 * Prepares waveform values for drawing in two independent passes: one fixes length and range, the
 * other stretches contrast using quantiles of the positive values, so a few extreme peaks do not
 * flatten the rest.
 */
#include "app/features/desktop/domain/waveform_shaping.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

constexpr double kFloorQuantile = 0.035;
constexpr double kFloorScale = 0.7;
constexpr double kTopQuantile = 0.995;
constexpr double kMinimumRange = 0.000001;
constexpr double kLift = 0.78;

// Needs a sorted, non-empty list. It picks the nearest element without interpolating: for 1000
// values, 0.035 gives 34.965, hence index 35.
double positiveAt(const std::vector<double>& sorted, double quantile) {
    const auto n = static_cast<long>(sorted.size());
    const long index = std::clamp(std::lround(double(n - 1) * quantile), 0L, n - 1);
    return sorted[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<double> sanitizeWaveform(const std::vector<double>& values) {
    std::vector<double> out(kWaveformPoints, 0.0);
    const std::size_t kept = std::min<std::size_t>(values.size(), kWaveformPoints);
    for (std::size_t i = 0; i < kept; ++i) {
        const double v = values[i];
        out[i] = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    }
    return out;
}

std::vector<double> enhanceWaveformDetail(const std::vector<double>& values) {
    std::vector<double> positive;
    positive.reserve(values.size());
    for (const double v : values)
        if (v > 0) positive.push_back(v);
    if (positive.size() < 3) return values;
    std::sort(positive.begin(), positive.end());
    const double floor = positiveAt(positive, kFloorQuantile) * kFloorScale;
    const double top = positiveAt(positive, kTopQuantile);
    const double range = top - floor;
    // Nearly equal values would make the division below blow up tiny differences, so they are
    // returned as they are.
    if (!(range > kMinimumRange)) return values;
    std::vector<double> out;
    out.reserve(values.size());
    for (const double v : values) {
        // Silence stays at exactly 0 and has no part in the quantiles.
        if (!(v > 0)) {
            out.push_back(0.0);
            continue;
        }
        // An exponent below 1 raises the middle and keeps both ends: 0.5 becomes about 0.58.
        out.push_back(std::pow(std::clamp((v - floor) / range, 0.0, 1.0), kLift));
    }
    return out;
}

}  // namespace torvelina
