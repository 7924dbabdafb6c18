/*
 * Describes a train of short sine bursts as an ffmpeg command and measures the bursts again in
 * captured sound. `onsets` finds the frames where they begin; the two level methods take that list
 * and measure at fixed distances from each entry, after the burst or inside it. Power is averaged
 * or summed over the bursts first and turned into decibels last.
 */
#include "e2e/support/tone_bursts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace torvelina::e2e {

namespace {

// A finite floor in place of log10(0), so that differences between levels stay finite.
constexpr double kFloorDb = -150.0;

// Mean square of channel `channel` (0 left, 1 right, 2 both) over frames [from, from + count).
double meanSquare(const std::vector<float>& stereo, std::size_t from, std::size_t count, int channel) {
    const std::size_t frames = stereo.size() / 2;
    const std::size_t end = std::min(frames, from + count);
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = from; f < end; ++f) {
        for (int c = 0; c < 2; ++c) {
            if (channel != 2 && channel != c) continue;
            const double x = stereo[2 * f + std::size_t(c)];
            sum += x * x;
            ++n;
        }
    }
    // With both channels chosen, `n` counts the samples of both, so the result is their average
    // power and not the sum. A window wholly past the end gives 0.
    return n ? sum / double(n) : 0.0;
}

double toDb(double meanSquareValue) {
    return meanSquareValue > 0 ? std::max(kFloorDb, 10 * std::log10(meanSquareValue)) : kFloorDb;
}

}  // namespace

std::string ToneBursts::flacCommand() const {
    char formula[256];
    // The commas are escaped since ffmpeg would otherwise read them as separators between filters.
    // With a period of 1 s and bursts of 0.1 s, the sine sounds while t modulo 1 is below 0.1.
    std::snprintf(formula, sizeof formula, "if(lt(mod(t\\,%.6f)\\,%.6f)\\,%.6f*sin(2*PI*%d*t)\\,0)", periodSeconds,
                  burstSeconds, amplitude, frequencyHz);
    return std::string("ffmpeg -v error -y -f lavfi -i 'aevalsrc=") + formula + "|" + formula +
           ":s=48000:d=" + std::to_string(seconds) + "' -c:a flac -sample_fmt s16 {out}";
}

std::vector<std::size_t> ToneBursts::onsets(const std::vector<float>& stereo, std::size_t from, std::size_t frames,
                                            int rateHz) const {
    // 2 ms blocks: an onset is a block near the burst's level 12 dB or more above the block 10 ms
    // before it (a reverb's tail of the previous burst lies well below the next burst).
    const std::size_t block = std::size_t(rateHz) / 500;
    // A sine's mean square is half its squared amplitude: 0.25 gives 0.03125, about -15.05 dB.
    const double burstDb = toDb(amplitude * amplitude / 2);
    // At most one onset is taken per 0.3 of a period: 7200 frames for 0.5 s at 48 kHz.
    const std::size_t refractory = std::size_t(0.3 * periodSeconds * rateHz);
    const std::size_t end = std::min(from + frames, stereo.size() / 2);
    std::vector<double> levels;
    for (std::size_t f = from; f + block <= end; f += block) levels.push_back(toDb(meanSquare(stereo, f, block, 2)));
    std::vector<std::size_t> found;
    // Begins at 5 because each block is compared with the one five blocks, or 10 ms, earlier. A
    // burst already sounding when the stretch begins has no quiet block before it and is not
    // reported.
    for (std::size_t i = 5; i < levels.size(); ++i) {
        const std::size_t f = from + i * block;
        // Several blocks at the start of a burst can pass both level tests; the distance to the
        // last onset keeps just the first.
        if (levels[i] > burstDb - 10 && levels[i - 5] < levels[i] - 12 && (found.empty() || f - found.back() >= refractory))
            found.push_back(f);
    }
    return found;
}

double ToneBursts::levelAfterBurstsDb(const std::vector<float>& stereo, const std::vector<std::size_t>& onsets,
                                      double afterEndSeconds, double windowSeconds, int rateHz) const {
    if (onsets.empty()) return kFloorDb;
    double sum = 0.0;
    for (std::size_t onset : onsets) {
        // For bursts of 0.1 s and a delay of 0.05 s the window opens about 7200 frames after the
        // onset at 48 kHz.
        const auto start = onset + std::size_t((burstSeconds + afterEndSeconds) * rateHz);
        sum += meanSquare(stereo, start, std::size_t(windowSeconds * rateHz), 2);
    }
    return toDb(sum / double(onsets.size()));
}

double ToneBursts::leftOverRightDb(const std::vector<float>& stereo, const std::vector<std::size_t>& onsets,
                                   int rateHz) const {
    double left = 0.0, right = 0.0;
    // The middle of each burst, clear of its edges.
    const auto skip = std::size_t(0.01 * rateHz);
    // Drops 10 ms at either end, so a burst must last longer than 0.02 s; one of 0.1 s leaves
    // about 3840 frames at 48 kHz.
    const auto count = std::size_t((burstSeconds - 0.02) * rateHz);
    for (std::size_t onset : onsets) {
        left += meanSquare(stereo, onset + skip, count, 0);
        right += meanSquare(stereo, onset + skip, count, 1);
    }
    // Both sums cover the same bursts, so their number cancels out. A left channel of twice the
    // amplitude gives about +6.02 dB; with no onsets both sides sit at the floor and the result is
    // 0.
    return toDb(left) - toDb(right);
}

}  // namespace torvelina::e2e
