#pragma once
// What bass and crystal have in common: a constant table of bands at amount 1, scaled by the
// amount, designed at the stream's rate, with a headroom that grows with the amount.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"
#include "app/features/eq/domain/effect_settings.h"

#include <span>

namespace torvelina::native_audio {

struct SectionEffectProfile {
    std::span<const audio::ParametricEqBand> bands;  // gains at amount 1
    const char* sectionIdPrefix;                     // followed by the band's index
    double headroomDbAtFullAmount;

    // The amount goes through the crystal-flow unit rule. Switched on with an amount above
    // 1e-9: the scaled, designed sections and the headroom; otherwise no sections, no headroom,
    // the flag as given.
    SectionEffectSettings settingsFor(bool enabled, double amount, double sampleRateHz) const;
    // The summed response at one frequency of the switched-on effect at 48 kHz; for drawing.
    double responseDbAt(double amount, double frequencyHz) const;
};

}  // namespace torvelina::native_audio
