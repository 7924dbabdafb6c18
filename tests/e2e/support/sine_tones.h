#pragma once
// Sine tones for the player cases: a FLAC of one tone made with ffmpeg, and the level of one
// frequency in captured sound.

#include "e2e/support/captured_sound_device.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace torvelina::e2e {

// A stereo 48 kHz FLAC of `hz` at -6 dBFS lasting `seconds`, at `path`.
inline QString sineToneFile(const QString& path, int hz, int seconds) {
    const std::string command = "ffmpeg -v error -y -f lavfi -i 'sine=f=" + std::to_string(hz) +
                                ":d=" + std::to_string(seconds) + "' -af volume=-6dB -ac 2 -ar 48000 -c:a flac '" +
                                path.toStdString() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// The level of one frequency in the left channel over `frames` frames from `from`, in dBFS.
inline double toneDb(const std::vector<float>& stereo, std::size_t from, std::size_t frames, double hz) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < frames && 2 * (from + i) < stereo.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / CapturedSoundDevice::kRateHz;
        re += stereo[2 * (from + i)] * std::cos(phase);
        im += stereo[2 * (from + i)] * std::sin(phase);
    }
    const double amplitude = 2 * std::hypot(re, im) / double(frames);
    return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

}  // namespace torvelina::e2e
