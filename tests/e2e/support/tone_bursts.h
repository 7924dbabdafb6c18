#pragma once
// Short tone bursts with silence between them, to hear what an effect adds after the sound
// (a reverb's tail) and how loud each channel is: the bursts' onsets found in captured sound,
// the level at a time after each burst, and the channels' levels within the bursts.

#include <cstddef>
#include <string>
#include <vector>

namespace torvelina::e2e {

struct ToneBursts {
    int frequencyHz = 1000;
    double amplitude = 0.3;
    double burstSeconds = 0.1;
    double periodSeconds = 0.5;
    double seconds = 90.0;

    // An ffmpeg command writing it as a 16-bit stereo FLAC at 48 kHz to {out}.
    std::string flacCommand() const;

    // The first frame of each burst in `frames` frames from `from`: where the level jumps from
    // well below to near the burst's, at least 0.3 periods after the previous onset.
    std::vector<std::size_t> onsets(const std::vector<float>& stereo, std::size_t from, std::size_t frames,
                                    int rateHz = 48000) const;
    // The mean RMS level in dBFS (floored at -150) of both channels over `windowSeconds` starting
    // `afterEndSeconds` after each burst ends; -150 without onsets.
    double levelAfterBurstsDb(const std::vector<float>& stereo, const std::vector<std::size_t>& onsets,
                              double afterEndSeconds, double windowSeconds, int rateHz = 48000) const;
    // The left channel's RMS level minus the right's within the bursts, in dB.
    double leftOverRightDb(const std::vector<float>& stereo, const std::vector<std::size_t>& onsets,
                           int rateHz = 48000) const;
};

}  // namespace torvelina::e2e
