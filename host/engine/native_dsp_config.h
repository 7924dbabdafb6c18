#pragma once
// The whole DSP configuration of the native path, as the application sends it, in the nodes' own
// settings types. Values are taken as they arrive; ranges are checked when a graph is built.

#include <vector>

#include "host/engine/dsp/algorithmic_reverb_stereo.h"
#include "host/engine/dsp/biquad_section.h"
#include "host/engine/dsp/dynamic_eq_band_settings.h"
#include "host/engine/dsp/peak_limiter.h"
#include "host/engine/dsp/wideband_compressor.h"

namespace torvelina::engine {

// An effect made of a list of sections that can be switched off (bass, crystal).
struct NativeSectionGroupConfig {
    bool enabled = false;
    std::vector<dsp::BiquadSection> sections;
};

struct NativeDspConfig {
    double preampLinear = 1.0;
    std::vector<dsp::BiquadSection> staticSections;
    dsp::DynamicEqBandSettings dynamic;
    dsp::WidebandCompressorSettings compressor;
    NativeSectionGroupConfig bass;
    NativeSectionGroupConfig crystal;
    dsp::ReverbSettings reverb;
    dsp::PeakLimiterSettings limiter;
};

}  // namespace torvelina::engine
