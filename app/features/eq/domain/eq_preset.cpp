/*
 * Builds ten-band curves by filling a map from standard band frequencies to gains. Genre rows and
 * other curves pass through expandToBands, which asks gainAt for each standard band.
 */
#include "app/features/eq/domain/eq_preset.h"

#include "app/core/localization/l10n.h"

#include <cmath>
#include <cstdlib>

namespace torvelina::eq {

namespace {

constexpr double kNearRatio = 0.03;

// Needs a non-empty map, which expandToBands ensures. An exact key wins, then the lowest key
// within the near ratio: 980 serves 1000, being 2 % away.
double gainAt(const std::map<int, double>& bands, int f) {
    if (const auto exact = bands.find(f); exact != bands.end()) return exact->second;
    for (const auto& [k, gain] : bands)
        if (std::abs(k - f) / static_cast<double>(f) < kNearRatio) return gain;
    if (bands.begin()->first >= f) return bands.begin()->second;
    if (bands.rbegin()->first <= f) return bands.rbegin()->second;
    // The returns above leave f strictly between the first and last key, so both neighbours exist.
    const auto hi = bands.upper_bound(f);
    const auto lo = std::prev(hi);
    const double logLo = std::log(static_cast<double>(lo->first));
    // With 1 dB at 500 and 4.2 dB at 2000, 1000 lies halfway in log frequency: 2.6 dB, rounded to
    // 2.5.
    const double t =
        (std::log(static_cast<double>(f)) - logLo) / (std::log(static_cast<double>(hi->first)) - logLo);
    const double gain = lo->second + t * (hi->second - lo->second);
    return std::round(gain * 2.0) / 2.0;  // halves away from zero
}

}  // namespace

EqPreset EqPreset::forGenre(Genre genre) {
    std::map<int, double> row;
    const std::array<double, 10>& gains = gainsDbOf(genre);
    for (std::size_t i = 0; i < kStandardBandsHz.size(); ++i) row[kStandardBandsHz[i]] = gains[i];
    return {displayNameOf(genre), genre, expandToBands(row), false};
}

EqPreset EqPreset::flat() {
    std::map<int, double> bands;
    for (const int f : kStandardBandsHz) bands[f] = 0.0;
    return {L10n::current().eqPresetOff(), std::nullopt, std::move(bands), false};
}

std::map<int, double> EqPreset::expandToBands(const std::map<int, double>& bands) {
    std::map<int, double> expanded;
    if (bands.empty()) return expanded;
    for (const int f : kStandardBandsHz) expanded[f] = gainAt(bands, f);
    return expanded;
}

}  // namespace torvelina::eq
