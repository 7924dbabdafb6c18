#pragma once
// The native path's effect settings as the equalizer hands them over: bass, crystal and
// reverb (the dynamic EQ band and the compressor are core audio values, aliased here). Bass,
// crystal and reverb carry the headroom in dB they may add at peaks (0 when off), which is not
// sent but decides whether the peak limiter runs.

#include "app/core/audio/dynamic_eq/dynamic_eq_band_settings.h"
#include "app/core/audio/wideband_compressor/wideband_compressor_settings.h"
#include "app/features/eq/domain/eq_plan.h"
#include "app/features/eq/domain/reverb_vocabulary.h"

#include "platform/toolkit/encodable_value.h"

#include <QList>

namespace torvelina::native_audio {

// An effect amount at or below this is as good as off: its profile adds nothing.
inline constexpr double kSilentEffectAmount = 1e-9;

using audio::DynamicEqBandSettings;
using audio::DynamicEqThresholdMode;
using audio::validate;
using audio::WidebandCompressorSettings;

// Bass and crystal share one shape: designed sections, empty when off.
struct SectionEffectSettings {
    bool enabled = false;
    double amount = 0.0;  // the user's amount, 0..1
    QList<eq::EqPlanSection> sections;
    double headroomDb = 0.0;
    bool operator==(const SectionEffectSettings&) const = default;
};
using BassSettings = SectionEffectSettings;
using CrystalSettings = SectionEffectSettings;

struct ReverbSettings {
    bool enabled = false;
    double amount = 0.0;  // the user's amount, 0..1
    ReverbPreset preset = ReverbPreset::hall;
    double wet = 0.0;
    double roomSize = 0.87;
    double damping = 0.38;
    double width = 0.9;
    double decayScale = 1.5;
    double headroomDb = 0.0;
    bool operator==(const ReverbSettings&) const = default;

    // The first eight fields under their names, the preset as its id.
    toolkit::EncodableMap toMap() const;
};

// The engine maps of the two core values: `enabled`, then every number under its name in the
// shared range table's order (the threshold mode as its name where it travels), numbers as doubles.
toolkit::EncodableMap toMap(const WidebandCompressorSettings& settings);
toolkit::EncodableMap toMap(const DynamicEqBandSettings& settings);
// Bass and crystal: enabled, amount and the sections as coefficient maps.
toolkit::EncodableMap toMap(const SectionEffectSettings& settings);
toolkit::EncodableList coefficientMaps(const QList<eq::EqPlanSection>& sections);

}  // namespace torvelina::native_audio
