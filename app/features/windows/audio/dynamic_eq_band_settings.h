#pragma once
// The dynamic-EQ band as the equalizer hands it to the native path. The values, the engine's
// defaults and the range table are shared with the engine (platform/base); what the application
// adds is its own default and the check it runs before anything is sent.

#include "platform/base/dynamic_eq_band_settings.h"

namespace torvelina::native_audio {

using ::torvelina::DynamicEqBandSettings;
using ::torvelina::DynamicEqThresholdMode;

// The settings sent while the equalizer has supplied none: the band off, centred at 3200 Hz, with
// a deepest cut of 2 dB.
DynamicEqBandSettings unrememberedDynamicEqSettings();

// Throws std::invalid_argument naming the first value out of range at `sampleRateHz`:
// "<field>: must be finite and inside <low>..<high>: <value>".
void validate(const DynamicEqBandSettings& settings, double sampleRateHz);

}  // namespace torvelina::native_audio
