/*
 * Works out small display decisions of the reverb stage from plain values, without keeping any
 * state.
 */
#include "app/features/smart_eq/domain/reverb_stage_values.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

ReverbHint reverbHintFor(std::optional<int> sampleRateHz, bool hasTrack, bool reverbOn) {
    // An unknown rate skips this test and exactly 96000 passes it.
    if (sampleRateHz && *sampleRateHz > 96000) return ReverbHint::sampleRate;
    if (!hasTrack) return ReverbHint::idle;
    return reverbOn ? ReverbHint::working : ReverbHint::off;
}

bool reverbTileShowsSubtitle(double tileHeight, double textScale, int subtitleLines) {
    const double title = 14.0 * textScale;
    const double subtitle = 9.0 * textScale;
    // At text scale 1 with two lines the tile needs 18.2 + 21.6 + 4 = 43.8.
    return tileHeight >= 1.3 * title + 1.2 * subtitle * subtitleLines + 4.0;
}

int reverbStrengthPercent(double strength) {
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::lround(s * 100.0));
}

}  // namespace torvelina::smart_eq
