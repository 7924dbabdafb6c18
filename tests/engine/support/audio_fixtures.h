#pragma once
// Audio files generated for the tests with sox and ffmpeg into a per-process temporary folder.

#include <string>

namespace torvelina::engine::testing {

// The per-process fixture folder (created on first use).
const std::string& fixtureDirectory();
// Runs `command` with {out} replaced by the path of `fileName` in the fixture folder, once per
// file name; returns the path. Fails the calling test when the command fails.
std::string generateFixture(const std::string& fileName, const std::string& command);
// A stereo 1 kHz sine at the given peak amplitude, 32-bit float WAV.
std::string sineWav(int sampleRateHz, double seconds, double amplitude = 0.25, int frequencyHz = 1000);

}  // namespace torvelina::engine::testing
