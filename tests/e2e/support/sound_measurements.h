#pragma once
// Measurements of captured sound (interleaved stereo float at 48 kHz): where sound begins, its
// peak level, and where in a test chirp a stretch of sound lies.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace torvelina::e2e {

// The first frame from `fromFrame` on whose louder channel exceeds `thresholdDb` dBFS.
std::optional<std::size_t> firstSoundFrame(const std::vector<float>& stereo, double thresholdDb = -40.0,
                                           std::size_t fromFrame = 0);
// The peak of `frames` frames from `from`, in dBFS (-200 for silence).
double peakDbfs(const std::vector<float>& stereo, std::size_t from, std::size_t frames);

// A sine whose frequency rises linearly: startHz at 0 s, startHz + slopeHzPerSecond per second.
struct Chirp {
    double startHz = 200.0;
    double slopeHzPerSecond = 100.0;
    double amplitude = 0.25;  // -12.04 dBFS
    double seconds = 12.0;

    // An ffmpeg command writing it as a 16-bit stereo FLAC at 48 kHz to {out}.
    std::string flacCommand() const;
    // Where in the chirp the captured stretch of `frames` frames from `from` lies: the time of its
    // first frame, in seconds; none when it holds no clean sine.
    std::optional<double> timeAt(const std::vector<float>& stereo, std::size_t from, std::size_t frames,
                                 int rateHz = 48000) const;
};

// Sines of whole-hertz frequencies sounding together, each at `amplitude`.
struct MultiTone {
    std::vector<int> frequenciesHz;
    double amplitude = 0.05;
    double seconds = 12.0;

    // An ffmpeg command writing it as a 16-bit stereo FLAC at 48 kHz to {out}.
    std::string flacCommand() const;
    // Each tone's level in the left channel, in dB relative to its level in the file, over one
    // second from frame `from` (in which every whole-hertz tone has a bin of its own).
    std::vector<double> levelsDb(const std::vector<float>& stereo, std::size_t from,
                                 int rateHz = 48000) const;
};

// Pink noise of one second played over and over: every stretch of one second holds the same
// spectrum (only its phases turn), so band levels measured over any such stretch agree exactly
// and what changes them is the processing alone.
struct LoopedPinkNoise {
    double amplitude = 0.1;
    int seconds = 60;

    // An ffmpeg command writing it as a 16-bit stereo FLAC at 48 kHz to {out}.
    std::string flacCommand() const;
};

// The power of the left channel's whole-hertz bins from `lowHz` to `highHz` over one second from
// frame `from`, in dB (-200 for silence).
double bandPowerDb(const std::vector<float>& stereo, std::size_t from, int lowHz, int highHz, int rateHz = 48000);

}  // namespace torvelina::e2e
