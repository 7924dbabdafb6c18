#pragma once
// The one dynamically cut band the native engine runs, as the equalizer hands it over. The values,
// the engine's own defaults and the range table are shared with the engine
// (platform/base/dynamic_eq_band_settings.h); here are the band the application sends before the
// equalizer supplies one and the check it runs before anything is sent.

#include "platform/base/dynamic_eq_band_settings.h"
#include "platform/base/result.h"

namespace torvelina::audio {

using ::torvelina::DynamicEqBandSettings;
using ::torvelina::DynamicEqThresholdMode;

// Each mode's name is its engine value.
const char* nameOf(DynamicEqThresholdMode mode);

// The band sent while the equalizer has supplied none: off, centred at 3200 Hz, cutting 3 dB at
// most when switched on.
DynamicEqBandSettings unconfiguredDynamicEqBand();

// The rate (8000..768000 Hz) first, then every number in the shared table's order: a finite value
// within its range, bounds included; the band centre's upper bound is max(10, 0.49 fs). Throws
// ArgumentError naming the first field that is not, with the message
// "must be finite and inside <lower>..<upper>" (bounds in shortest form with ".0").
void validate(const DynamicEqBandSettings& settings, double sampleRateHz);

// The same check for a caller that may meet such settings in the ordinary course (remembered
// settings at a new stream's rate): the failure carries the text the ArgumentError would have.
Result<void> checkDynamicEqBand(const DynamicEqBandSettings& settings, double sampleRateHz);

}  // namespace torvelina::audio
