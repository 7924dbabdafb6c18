#pragma once
// What the native engine's processing is made of: the equalizer's compiled plan and the effects
// around it. Every load and configuration request carries all six.

#include "app/core/audio/dynamic_eq/dynamic_eq_band_settings.h"
#include "app/core/audio/wideband_compressor/wideband_compressor_settings.h"
#include "app/features/eq/domain/effect_settings.h"
#include "app/features/eq/domain/eq_plan.h"

namespace torvelina::native_audio {

struct NativeDspInputs {
    BassSettings bass;
    WidebandCompressorSettings compressor;
    CrystalSettings crystal;
    DynamicEqBandSettings dynamic = audio::unconfiguredDynamicEqBand();
    eq::EqPlan plan;
    ReverbSettings reverb;
};

}  // namespace torvelina::native_audio
