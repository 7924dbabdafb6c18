#pragma once
// Generated audio fixtures of the engine tests (see make_fixtures.sh), built once per build
// folder, and small helpers to decode and measure them.

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/decode/ffmpeg_decoder.h"

namespace torvelina::engine::test {

// Full path of a fixture; generates the set on first use.
std::string fixturePath(const std::string& name);

// Reads a decoder to its end as floats (decoder's own channel count).
std::vector<float> decodeAll(FfmpegDecoder& decoder, int64_t chunkFrames = 1000);

// Amplitude of a sine at `frequencyHz` in one channel (Goertzel over the middle 80 %).
double toneAmplitude(const std::vector<float>& interleaved, int channels, int channel, double frequencyHz,
                     int sampleRateHz);

// Number of file descriptors this process holds.
int openDescriptorCount();

}  // namespace torvelina::engine::test
