#pragma once
// Signals and measurements for render tests.

#include <cstdint>
#include <vector>

#include "host/engine/native_dsp_config.h"

namespace torvelina::engine::testing {

// RBJ peaking section normalised to a0 = 1.
dsp::BiquadSection peakingSection(double frequencyHz, double quality, double gainDb, double sampleRateHz);
// Unity preamp, no sections, every effect off (the dynamic EQ too).
NativeDspConfig flatDspConfig();
// flatDspConfig with one +gainDb peaking section at 1 kHz, Q 1.
NativeDspConfig peakingDspConfig(double gainDb, double sampleRateHz);
// Interleaved stereo sine, the same on both channels.
std::vector<float> stereoSine(double frequencyHz, double amplitude, double sampleRateHz, std::size_t frames,
                              std::size_t firstFrame = 0);
// RMS of one channel (0 left, 1 right) over frames [begin, end).
double channelRms(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end);
double peakOf(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end);
// Largest |x[n] - x[n-1]| of one channel over frames [begin, end).
double largestStep(const std::vector<float>& stereo, int channel, std::size_t begin, std::size_t end);
// Index of the first frame whose left sample is not zero; the size when there is none.
std::size_t firstSoundingFrame(const std::vector<float>& stereo);
double toDb(double ratio);

}  // namespace torvelina::engine::testing
