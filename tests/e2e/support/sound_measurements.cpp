/*
 * Builds the ffmpeg commands that write the test signals and measures those signals again in
 * captured sound. Each command leaves `{out}` in its text for the caller to replace with the
 * target file. The measurements take positions in frames and double them to index the interleaved
 * samples, the left channel coming first. The tone and band levels rest on a window of exactly one
 * second, in which a whole-hertz sine completes whole cycles.
 */
#include "e2e/support/sound_measurements.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>

namespace torvelina::e2e {

std::optional<std::size_t> firstSoundFrame(const std::vector<float>& stereo, double thresholdDb,
                                           std::size_t fromFrame) {
    // Decibels to linear amplitude: -40 dB gives 10^(-2) = 0.01 of full scale.
    const float threshold = float(std::pow(10.0, thresholdDb / 20.0));
    for (std::size_t i = fromFrame * 2; i + 1 < stereo.size(); i += 2)
        if (std::max(std::fabs(stereo[i]), std::fabs(stereo[i + 1])) > threshold) return i / 2;
    return std::nullopt;
}

double peakDbfs(const std::vector<float>& stereo, std::size_t from, std::size_t frames) {
    float peak = 0.0f;
    // A stretch reaching past the capture is cut at its end; one lying wholly outside counts as
    // silence.
    const std::size_t end = std::min(stereo.size(), (from + frames) * 2);
    for (std::size_t i = from * 2; i < end; ++i) peak = std::max(peak, std::fabs(stereo[i]));
    return peak > 0.0f ? 20.0 * std::log10(double(peak)) : -200.0;
}

std::string Chirp::flacCommand() const {
    // The slope is halved because frequency is the derivative of the phase: with the defaults the
    // term is 200*t + 50*t*t, which at 3 s rises by 200 + 2*50*3 = 500 Hz.
    char formula[256];
    // Phase 2*pi*(f0*t + k*t^2/2): the frequency at t is f0 + k*t.
    std::snprintf(formula, sizeof formula, "%.6f*sin(2*PI*(%.6f*t+%.6f*t*t))", amplitude, startHz,
                  slopeHzPerSecond / 2.0);
    // In aevalsrc `|` separates the channels, so the same formula twice gives identical left and
    // right.
    return std::string("ffmpeg -v error -y -f lavfi -i 'aevalsrc=") + formula + "|" + formula +
           ":s=48000:d=" + std::to_string(seconds) + "' -c:a flac -sample_fmt s16 {out}";
}

std::optional<double> Chirp::timeAt(const std::vector<float>& stereo, std::size_t from, std::size_t frames,
                                    int rateHz) const {
    // Rising zero crossings of the left channel, placed between samples by linear interpolation.
    std::vector<double> crossings;
    const std::size_t end = std::min(stereo.size() / 2, from + frames);
    for (std::size_t i = from + 1; i < end; ++i) {
        const double a = stereo[(i - 1) * 2];
        const double b = stereo[i * 2];
        // With a = -0.1 and b = 0.3 the crossing lies -0.1 / -0.4 = 0.25 of a sample after the
        // earlier one. The strict test on one side only keeps a sample of exactly zero from
        // counting twice.
        if (a < 0.0 && b >= 0.0) crossings.push_back(double(i - 1) + a / (a - b));
    }
    if (crossings.size() < 4) return std::nullopt;
    // The mean frequency over the crossings is the frequency at their middle.
    const double first = crossings.front();
    const double last = crossings.back();
    // N crossings enclose N - 1 periods: 101 crossings over 9600 frames at 48 kHz make 100 * 48000
    // / 9600 = 500 Hz.
    const double hz = double(crossings.size() - 1) * rateHz / (last - first);
    const double middleSeconds = (hz - startHz) / slopeHzPerSecond;
    // Steps back from the middle of the crossings to frame `from`: 500 Hz lies at 3 s in the
    // default chirp, so a middle 4800 frames into the stretch puts its start at 2.9 s.
    return middleSeconds - ((first + last) / 2.0 - double(from)) / rateHz;
}

std::string MultiTone::flacCommand() const {
    std::string formula;
    for (int hz : frequenciesHz) {
        char term[96];
        std::snprintf(term, sizeof term, "%s%.6f*sin(2*PI*%d*t)", formula.empty() ? "" : "+", amplitude, hz);
        formula += term;
    }
    return std::string("ffmpeg -v error -y -f lavfi -i 'aevalsrc=") + formula + "|" + formula +
           ":s=48000:d=" + std::to_string(seconds) + "' -c:a flac -sample_fmt s16 {out}";
}

std::vector<double> MultiTone::levelsDb(const std::vector<float>& stereo, std::size_t from,
                                        int rateHz) const {
    std::vector<double> levels;
    // Less than a full second left gives an empty list, so check its size before indexing by tone.
    if (stereo.size() / 2 < from + std::size_t(rateHz)) return levels;
    for (int hz : frequenciesHz) {
        std::complex<double> sum;
        for (int n = 0; n < rateHz; ++n)
            sum +=
                double(stereo[(from + n) * 2]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * n / rateHz);
        // 2*|sum|/rateHz is the tone's captured amplitude. Divided by the amplitude in the file,
        // an unchanged tone reads 0 dB and a halved one about -6.02 dB.
        levels.push_back(20.0 * std::log10(2.0 * std::abs(sum) / rateHz / amplitude));
    }
    return levels;
}

std::string LoopedPinkNoise::flacCommand() const {
    char filters[256];
    // The text closes the quote opened for lavfi and opens another for the -af filter, which
    // `flacCommand` closes. The first pass is not a repeat, hence `seconds - 1`: 60 s needs
    // loop=59.
    std::snprintf(filters, sizeof filters,
                  "anoisesrc=color=pink:amplitude=%.6f:duration=1:seed=42:sample_rate=48000' -af 'aloop=loop=%d:size=48000",
                  amplitude, seconds - 1);
    return std::string("ffmpeg -v error -y -f lavfi -i '") + filters + "' -ac 2 -c:a flac -sample_fmt s16 {out}";
}

double bandPowerDb(const std::vector<float>& stereo, std::size_t from, int lowHz, int highHz, int rateHz) {
    const std::size_t frames = std::size_t(rateHz);
    // The bins are one hertz wide only over a full second, so a shorter rest is not measured.
    if (2 * (from + frames) > stereo.size()) return -200.0;
    double power = 0.0;
    for (int hz = lowHz; hz <= highHz; ++hz) {
        // Goertzel: one multiply-add a sample for the bin at `hz`.
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rateHz);
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double s0 = stereo[2 * (from + i)] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude of the bin, taken from the last two states. It is not scaled by
        // the window length, so results are for comparing with each other at the same rate, not
        // for reading as dBFS.
        power += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }
    return power > 0 ? 10.0 * std::log10(power) : -200.0;
}

}  // namespace torvelina::e2e
