/*
 * Adds a stereo reverb to interleaved float audio in place. create() checks the settings and the
 * rate, and the constructor turns them into delay lengths, gains and cleared lines. process() cuts
 * a block into chunks, and each chunk passes through a pre-delay with early taps, the input
 * all-passes, eight parallel combs and the output all-passes before it is mixed with the dry
 * signal. Left and right travel as the two lanes of a DoublePair. Lines, positions, filter states
 * and modulation phasors carry over between calls, so consecutive blocks must arrive in order.
 */
#include "host/engine/dsp/algorithmic_reverb_stereo.h"

#include "host/engine/dsp/dsp_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::dsp {

namespace {

using Lengths = std::array<int, 8>;

constexpr std::array<double, 4> supportedRatesHz{44100.0, 48000.0, 88200.0, 96000.0};

// Delay lengths in samples at their base rate: the classic comb/all-pass tuning with two combs of our own.
constexpr double inputAllpassBaseRateHz = 48000.0;
// Indexed by side, then stage. The right side's lengths differ slightly from the left's, which
// keeps the two tails from being identical.
constexpr std::array<std::array<int, 4>, 2> inputAllpassLengths{{{229, 173, 611, 449}, {236, 179, 629, 463}}};
constexpr double combBaseRateHz = 44100.0;
// Rescaled to the running rate by scaledLength(): 1116 samples at 44100 Hz become 1215 at 48000
// Hz.
constexpr std::array<Lengths, 2> combLengths{
    {{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1605}, {1139, 1211, 1300, 1379, 1445, 1508, 1580, 1640}}};
constexpr std::array<std::array<int, 4>, 2> outputAllpassLengths{
    {{556, 441, 341, 225}, {579, 464, 364, 248}}};

// One slow sweep rate per comb, so the combs do not move in step; at 0.13 Hz a sweep takes about
// 7.7 seconds.
constexpr std::array<double, 8> combModulationRatesHz{0.13, 0.17, 0.19, 0.23, 0.29, 0.31, 0.37, 0.41};
constexpr double rightModulationRateFactor = 1.09;
constexpr double rightPhasorStepRadians = 0.35;

// Early reflection times as fractions of the pre-delay; the last one is the whole pre-delay.
constexpr std::array<double, 5> tapFractions{0.11, 0.29, 0.44, 0.69, 1.0};
constexpr double earlyCrossBlend = 0.05;
constexpr double lateOutputScale = 0.15;
constexpr double outputAllpassGain = 0.5;
constexpr double sixtyDbLogFactor = 6.9078;  // ln 1000: a 60 dB fall over the decay time
// In samples at 48000 Hz; the constructor scales it with the rate. The spare length of the comb
// lines is derived from it, so the two must change together.
constexpr double maximumModulationDepth = 2.5;

// Every value the reverb stores below this magnitude is stored as 0, so decaying tails never reach the
// subnormal range.
constexpr double flushMagnitude = 1e-20;

std::size_t scaledLength(int length, double sampleRateHz, double baseRateHz) noexcept {
    return static_cast<std::size_t>(
        std::max<std::int64_t>(0, nearestInteger(length * sampleRateHz / baseRateHz)));
}

}  // namespace

bool AlgorithmicReverbStereo::isSupportedRate(double sampleRateHz) noexcept {
    // The rate may differ from a listed one by 0.001 Hz, which absorbs rounding in a computed
    // rate.
    return std::isfinite(sampleRateHz) &&
           std::any_of(supportedRatesHz.begin(), supportedRatesHz.end(),
                       [&](double rate) { return std::abs(sampleRateHz - rate) <= 0.001; });
}

// Settings are checked even when the reverb is disabled, and the constructor relies on these
// ranges without testing them again.
Result<AlgorithmicReverbStereo> AlgorithmicReverbStereo::create(const ReverbSettings& s,
                                                                double sampleRateHz) {
    using R = Result<AlgorithmicReverbStereo>;
    if (!isSupportedRate(sampleRateHz)) {
        return R::failure("AlgorithmicReverbStereo supports 44100, 48000, 88200 and 96000 Hz.");
    }
    if (!isFiniteWithin(s.decayScale, 0.25, 8.0)) {
        return R::failure("Reverb decay_scale must be finite in 0.25..8.");
    }
    if (!isFiniteWithin(s.wet, 0.0, 1.0)) {
        return R::failure("Reverb wet must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.roomSize, 0.0, 1.0)) {
        return R::failure("Reverb room_size must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.damping, 0.0, 1.0)) {
        return R::failure("Reverb damping must be finite in 0..1.");
    }
    if (!isFiniteWithin(s.width, 0.0, 1.0)) {
        return R::failure("Reverb width must be finite in 0..1.");
    }
    // With the present tables the shortest input line, 173 samples, becomes 159 at 44100 Hz, so
    // this check matters when a table or the list of rates changes.
    for (const auto& lengths : {inputAllpassLengths[0], inputAllpassLengths[1]}) {
        for (int length : lengths) {
            if (scaledLength(length, sampleRateHz, inputAllpassBaseRateHz) < 2) {
                return R::failure("Reverb delay length is too short.");
            }
        }
    }
    for (const auto& lengths : {outputAllpassLengths[0], outputAllpassLengths[1]}) {
        for (int length : lengths) {
            if (scaledLength(length, sampleRateHz, combBaseRateHz) < 2) {
                return R::failure("Reverb delay length is too short.");
            }
        }
    }
    return AlgorithmicReverbStereo(s, sampleRateHz);
}

AlgorithmicReverbStereo::AlgorithmicReverbStereo(const ReverbSettings& settings, double sampleRateHz)
    : enabled_(settings.enabled),
      wetGain_(settings.enabled ? static_cast<float>(settings.wet) : 0.0f),
      widthGain_(static_cast<float>(settings.width)),
      parameters_(reverbRoomParameters(settings.roomSize, settings.damping, settings.decayScale)) {
    const double rate = sampleRateHz;

    // At least one sample, because the tap reads subtract one from their delay. A pre-delay of 10
    // ms at 48000 Hz gives 480 samples.
    preDelaySamples_ = static_cast<std::size_t>(
        std::max<std::int64_t>(1, nearestInteger(parameters_.preDelayMs * rate / 1000.0)));
    for (std::size_t k = 0; k < tapCount; ++k) {
        // For a pre-delay of 480 samples the taps fall at 53, 139, 211, 331 and 480, with gains
        // from 0.2 down to about 0.05, each some 3 dB below the one before.
        const auto tap = std::max<std::int64_t>(
            1, nearestInteger(static_cast<double>(preDelaySamples_) * tapFractions[k]));
        tapDelays_[k] = std::min(preDelaySamples_, static_cast<std::size_t>(tap));
        tapGains_[k] = 0.2 * std::pow(0.7071, static_cast<double>(k));
    }

    // Room for the modulation swing plus a margin: 7 samples at 48000 Hz, where the swing is at
    // most 2.5, and 9 at 96000 Hz, where it is at most 5.
    const auto combSpareSamples =
        static_cast<std::size_t>(std::ceil(maximumModulationDepth * rate / 48000.0)) + 4;
    // Two interleaved floats per frame. processChunk() wraps at the same preDelaySamples_ + 8
    // frames, so both places must agree.
    preDelay_.assign(2 * (preDelaySamples_ + 8), 0.0f);
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t i = 0; i < allpassCount; ++i) {
            LinePair& input = inputAllpasses_[i];
            input.length[side] = scaledLength(inputAllpassLengths[side][i], rate, inputAllpassBaseRateHz);
            input.samples[side].assign(input.length[side], 0.0f);
            LinePair& output = outputAllpasses_[i];
            output.length[side] = scaledLength(outputAllpassLengths[side][i], rate, combBaseRateHz);
            output.samples[side].assign(output.length[side], 0.0f);
        }
        for (std::size_t j = 0; j < combCount; ++j) {
            CombPair& comb = combs_[j];
            const std::size_t delay = scaledLength(combLengths[side][j], rate, combBaseRateHz);
            // One guard sample past the end mirrors the first, so an interpolated read never wraps.
            comb.line.length[side] = delay + combSpareSamples;
            comb.line.samples[side].assign(comb.line.length[side] + 1, 0.0f);
            comb.lengthSamples[side] = static_cast<double>(delay + combSpareSamples);
            comb.baseDelay[side] = static_cast<double>(delay);
            const double modulationRateHz =
                combModulationRatesHz[j] * (side == 0 ? 1.0 : rightModulationRateFactor);
            // The sine for the modulation comes from turning a phasor by this fixed angle each
            // frame, which avoids a sine call per sample.
            const double omega = 2.0 * std::numbers::pi * modulationRateHz / rate;
            comb.rotationCos[side] = std::cos(omega);
            comb.rotationSin[side] = std::sin(omega);
            // The right phasors start at a different angle in each comb, so the two sides are not
            // modulated alike even at the start.
            const double startAngle = side == 0 ? 0.0 : static_cast<double>(j + 1) * rightPhasorStepRadians;
            comb.phasorCos[side] = std::cos(startAngle);
            comb.phasorSin[side] = std::sin(startAngle);
        }
    }

    for (std::size_t j = 0; j < combCount; ++j) {
        const double meanDelaySeconds = (combs_[j].baseDelay[0] + combs_[j].baseDelay[1]) / 2.0 / rate;
        // The gain per pass that yields a 60 dB fall over the decay time. The first comb averages
        // 25.57 ms at 44100 Hz, so a decay of 2 seconds gives about 0.915. Both sides share the
        // gain of their mean delay.
        lowGains_[j] = std::exp(-sixtyDbLogFactor * meanDelaySeconds / parameters_.lowDecaySeconds);
        highGains_[j] = std::exp(-sixtyDbLogFactor * meanDelaySeconds / parameters_.highDecaySeconds);
    }
    // Pole of the one-pole low-pass that splits the comb feedback into bands; a crossover of 2000
    // Hz at 48000 Hz gives about 0.77.
    dampingCoefficient_ = std::exp(-2.0 * std::numbers::pi * parameters_.crossoverHz / rate);
    modulationDepthSamples_ = rate / 48000.0 * std::min(maximumModulationDepth, parameters_.modulationDepth);
    // About one second of frames between corrections of the phasor lengths.
    renormalisationPeriodFrames_ = std::max<std::size_t>(1, static_cast<std::size_t>(rate));
}

std::array<std::array<std::size_t, AlgorithmicReverbStereo::combCount>, 2>
AlgorithmicReverbStereo::combDelaySamples() const noexcept {
    std::array<std::array<std::size_t, combCount>, 2> result{};
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t j = 0; j < combCount; ++j) {
            // The base delays were whole numbers when stored, so the cast loses nothing.
            // Modulation and spare samples are not included.
            result[side][j] = static_cast<std::size_t>(combs_[j].baseDelay[side]);
        }
    }
    return result;
}

// Silences the audio memory: pre-delay, delay lines with their guard samples, and low-pass states.
// Settings, gains and the modulation phasors keep their values.
void AlgorithmicReverbStereo::reset() noexcept {
    std::fill(preDelay_.begin(), preDelay_.end(), 0.0f);
    const auto clear = [](LinePair& line) {
        for (std::vector<float>& samples : line.samples) {
            std::fill(samples.begin(), samples.end(), 0.0f);
        }
        line.position = {};
    };
    for (std::size_t i = 0; i < allpassCount; ++i) {
        clear(inputAllpasses_[i]);
        clear(outputAllpasses_[i]);
    }
    for (CombPair& comb : combs_) {
        clear(comb.line);
        comb.lowpassState = DoublePair{};
    }
    preDelayPosition_ = 0;
    framesSinceRenormalisation_ = 0;
}

namespace {

inline DoublePair flushTinyLanes(DoublePair value) noexcept { return zeroBelowLanes(value, flushMagnitude); }

// One lane's delay line as the inner loops hold it: kept in registers over a chunk.
struct LaneCursor {
    float* samples;
    std::size_t length;
    std::size_t position;

    std::size_t framesBeforeWrap() const noexcept { return length - position; }
    // The caller may advance by no more than framesBeforeWrap(), so the position can reach the
    // length but not pass it, and a test for equality is enough.
    void advanceBy(std::size_t frames) noexcept {
        position += frames;
        if (position == length) {
            position = 0;
        }
    }
};

// Frames from `done` on that both lanes write before either wraps (at least one).
inline std::size_t runFrames(const LaneCursor& left, const LaneCursor& right, std::size_t done,
                             std::size_t frames) noexcept {
    // With lines of 229 and 236 samples, both at position 200, the run is at most 29 frames, after
    // which the left lane wraps.
    return std::min({frames - done, left.framesBeforeWrap(), right.framesBeforeWrap()});
}

}  // namespace

// Each all-pass, comb and tap line keeps its own state and sees its samples in order whichever
// way the loops are nested, so running the stages one after another over a chunk (each stage's
// state held in registers) gives the same samples as running every stage frame by frame.
void AlgorithmicReverbStereo::runAllpasses(std::array<LinePair, allpassCount>& lines, bool input,
                                           DoublePair* values, std::size_t frames) noexcept {
    for (std::size_t i = 0; i < allpassCount; ++i) {
        // The first two input stages share one diffusion gain and the later ones another; output
        // stages use a fixed gain.
        const double gain =
            input ? (i < 2 ? parameters_.diffusion1 : parameters_.diffusion2) : outputAllpassGain;
        LinePair& line = lines[i];
        LaneCursor left{line.samples[0].data(), line.length[0], line.position[0]};
        LaneCursor right{line.samples[1].data(), line.length[1], line.position[1]};
        // Runs between wraps, so the positions advance by index.
        for (std::size_t done = 0; done < frames;) {
            const std::size_t run = runFrames(left, right, done, frames);
            float* leftAt = left.samples + left.position;
            float* rightAt = right.samples + right.position;
            DoublePair* value = values + done;
            for (std::size_t f = 0; f < run; ++f) {
                const DoublePair x = value[f];
                // The slot about to be overwritten holds the value from one full line length ago,
                // so the line length is the delay.
                const DoublePair stored{leftAt[f], rightAt[f]};
                // With a gain of 0.5 and an empty line, an input of 1 gives -0.5 at once and
                // stores 0.75. One line length later 0.75 comes out and 0.375 is stored, so the
                // echoes die away while the total energy stays that of the input.
                const DoublePair y = stored - gain * x;
                const DoublePair kept = flushTinyLanes(x + gain * y);
                leftAt[f] = static_cast<float>(kept[0]);
                rightAt[f] = static_cast<float>(kept[1]);
                value[f] = y;
            }
            left.advanceBy(run);
            right.advanceBy(run);
            done += run;
        }
        line.position = {left.position, right.position};
    }
}

// The modulated, two-band-damped combs fed by the diffused input; adds each comb's read to `sums`.
void AlgorithmicReverbStereo::runCombs(const DoublePair* diffused, DoublePair* sums,
                                       std::size_t frames) noexcept {
    const double a = dampingCoefficient_;
    const double depth = modulationDepthSamples_;
    for (std::size_t j = 0; j < combCount; ++j) {
        CombPair& comb = combs_[j];
        const DoublePair rotationCos = comb.rotationCos;
        const DoublePair rotationSin = comb.rotationSin;
        const DoublePair baseDelay = comb.baseDelay;
        const DoublePair lengthSamples = comb.lengthSamples;
        const double highGain = highGains_[j];
        const double lowGain = lowGains_[j];
        DoublePair phasorCos = comb.phasorCos;
        DoublePair phasorSin = comb.phasorSin;
        DoublePair lowpass = comb.lowpassState;
        LinePair& line = comb.line;
        LaneCursor left{line.samples[0].data(), line.length[0], line.position[0]};
        LaneCursor right{line.samples[1].data(), line.length[1], line.position[1]};
        for (std::size_t done = 0; done < frames;) {
            const std::size_t run = runFrames(left, right, done, frames);
            // Write positions as doubles, advanced by exact whole steps within the run.
            DoublePair written{static_cast<double>(left.position), static_cast<double>(right.position)};
            float* leftAt = left.samples + left.position;
            float* rightAt = right.samples + right.position;
            for (std::size_t f = 0; f < run; ++f) {
                // Angle addition: the pair is turned by one step before its sine is used. Both
                // results need the old values, hence the temporaries.
                const DoublePair c = phasorCos * rotationCos - phasorSin * rotationSin;
                const DoublePair s = phasorSin * rotationCos + phasorCos * rotationSin;
                phasorCos = c;
                phasorSin = s;

                // For a write position of 10, a base delay of 1215, a depth of 2 and a sine of 0.5
                // this is -1206. Adding the line length of 1222 gives 16, which lies 1216 samples
                // behind the write position.
                DoublePair readPosition = written - (baseDelay + depth * s);
                // The spare samples of each line exceed the modulation depth, so one wrap always
                // suffices.
                readPosition = readPosition < DoublePair{} ? readPosition + lengthSamples : readPosition;
                // Read positions are below 2^31: both lanes truncate to 32-bit integers in one
                // conversion.
                using IndexPair = std::int32_t __attribute__((vector_size(8)));
                // After the wrap the position is not negative, so truncation rounds down and the
                // fraction lies in 0 to 1.
                const IndexPair whole = __builtin_convertvector(readPosition, IndexPair);
                const DoublePair fraction = readPosition - __builtin_convertvector(whole, DoublePair);
                auto leftIndex = static_cast<std::size_t>(whole[0]);
                // A position a hair below zero can round to exactly the line length when the
                // length is added; it then means index 0.
                if (leftIndex >= left.length) {
                    leftIndex -= left.length;
                }
                auto rightIndex = static_cast<std::size_t>(whole[1]);
                if (rightIndex >= right.length) {
                    rightIndex -= right.length;
                }
                // The guard sample past the end is read when the index is the last.
                const DoublePair current{left.samples[leftIndex], right.samples[rightIndex]};
                const DoublePair following{left.samples[leftIndex + 1], right.samples[rightIndex + 1]};
                // Linear interpolation lets the delay glide between whole samples; jumping from
                // one to the next would be heard as clicks.
                const DoublePair read = current + (following - current) * fraction;

                // The low-pass output is the low band and the rest of the read is the high band,
                // each with its own loss per pass. A read of 1 with a low band of 0.6 and gains of
                // 0.8 high and 0.9 low feeds back 0.32 + 0.54 = 0.86, plus the new input.
                lowpass = zeroBelowLanes((1.0 - a) * read + a * lowpass, flushMagnitude);
                const DoublePair feedback =
                    flushTinyLanes((read - lowpass) * highGain + lowpass * lowGain + diffused[done + f]);
                const float leftFeedback = static_cast<float>(feedback[0]);
                const float rightFeedback = static_cast<float>(feedback[1]);
                leftAt[f] = leftFeedback;
                rightAt[f] = rightFeedback;
                // The guard sample mirrors the first.
                if (&leftAt[f] == left.samples) {
                    left.samples[left.length] = leftFeedback;
                }
                if (&rightAt[f] == right.samples) {
                    right.samples[right.length] = rightFeedback;
                }
                written += 1.0;
                // The sums are added to, not set, so the caller has to zero them beforehand;
                // processChunk() does so in its first loop.
                sums[done + f] += read;
            }
            left.advanceBy(run);
            right.advanceBy(run);
            done += run;
        }
        // The loop worked on local copies, so the state must be written back for the next chunk to
        // continue from it.
        comb.phasorCos = phasorCos;
        comb.phasorSin = phasorSin;
        comb.lowpassState = lowpass;
        line.position = {left.position, right.position};
    }
}

// Repeated rotation lets rounding errors build up in the phasor's length, which would slowly
// change the modulation depth. Dividing by the length restores 1 and keeps the angle.
void AlgorithmicReverbStereo::renormalisePhasors() noexcept {
    for (CombPair& comb : combs_) {
        for (std::size_t side = 0; side < 2; ++side) {
            const double length = std::hypot(comb.phasorCos[side], comb.phasorSin[side]);
            if (length > 1e-9) {
                comb.phasorCos[side] /= length;
                comb.phasorSin[side] /= length;
            }
        }
    }
}

void AlgorithmicReverbStereo::process(float* block, std::size_t frames) noexcept {
    // On these paths the block is left untouched and no state advances.
    if (block == nullptr || frames == 0 || !enabled_ || wetGain_ <= 1e-6f) {
        return;
    }
    // Chunks end where the phasors are renormalised, so every comb sees them renormalised after
    // the same frame as it would frame by frame.
    for (std::size_t done = 0; done < frames;) {
        // The counter is reset as soon as it reaches the period, so at least one frame remains
        // here and the loop makes progress. With a period of 48000 and a count of 47900, the next
        // chunk has at most 100 frames.
        const std::size_t untilRenormalisation = renormalisationPeriodFrames_ - framesSinceRenormalisation_;
        const std::size_t chunk = std::min({frames - done, chunkFrames, untilRenormalisation});
        processChunk(block + 2 * done, chunk);
        done += chunk;
        framesSinceRenormalisation_ += chunk;
        if (framesSinceRenormalisation_ >= renormalisationPeriodFrames_) {
            framesSinceRenormalisation_ = 0;
            renormalisePhasors();
        }
    }
}

// The block is read twice: the first loop feeds the reverb and leaves the block as it is, so the
// last loop can still load the dry signal from it. process() passes at most chunkFrames frames,
// the unit the work buffers are used in.
void AlgorithmicReverbStereo::processChunk(float* block, std::size_t frames) noexcept {
    const double crossFeed = parameters_.crossFeed;
    const std::size_t preDelayLength = preDelaySamples_ + 8;
    float* preDelay = preDelay_.data();
    const auto preDelayed = [preDelay](std::size_t index) {
        return DoublePair{preDelay[2 * index], preDelay[2 * index + 1]};
    };
    DoublePair* diffused = diffused_.data();
    DoublePair* early = early_.data();
    DoublePair* late = late_.data();

    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const DoublePair dry = loadFiniteOrZeroPair(sample);

        // Pre-delay with cross-fed input; the taps are read behind the sample just written.
        const std::size_t written = preDelayPosition_;
        // Each side also receives a share of the other: with a cross-feed of 0.2, an input of (1,
        // 0) enters as (1, 0.2).
        const DoublePair fed = flushTinyLanes(dry + crossFeed * swapLanes(dry));
        preDelay[2 * written] = static_cast<float>(fed[0]);
        preDelay[2 * written + 1] = static_cast<float>(fed[1]);
        const auto behind = [&](std::size_t samples) {
            // With 488 slots, going 480 back from slot 3 gives 11. This holds for distances up to
            // the buffer length.
            return written >= samples ? written - samples : written + preDelayLength - samples;
        };
        diffused[frame] = preDelayed(behind(preDelaySamples_));
        DoublePair reflected{};
        for (std::size_t k = 0; k < tapCount; ++k) {
            // Tap delays are at least 1, so the subtraction cannot go below zero, and a delay of 1
            // reads the frame just written.
            reflected += tapGains_[k] * preDelayed(behind(tapDelays_[k] - 1));
        }
        preDelayPosition_ = written + 1 == preDelayLength ? 0 : written + 1;
        early[frame] = reflected + earlyCrossBlend * swapLanes(reflected);
        late[frame] = DoublePair{};
    }

    runAllpasses(inputAllpasses_, true, diffused, frames);
    runCombs(diffused, late, frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Brings the sum of eight combs down to a usable level before the output all-passes.
        late[frame] = lateOutputScale * late[frame];
    }
    runAllpasses(outputAllpasses_, false, late, frames);

    // The two weights add up to the wet gain. A wet gain of 0.4 at width 0.5 gives 0.3 and 0.1;
    // width 1 keeps the sides apart, and width 0 gives both the same mix.
    const float w1 = wetGain_ * (widthGain_ / 2.0f + 0.5f);
    const float w2 = wetGain_ * (1.0f - widthGain_) / 2.0f;
    sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        const DoublePair dry = loadFiniteOrZeroPair(sample);
        const DoublePair wet = late[frame] + early[frame];
        // Soft limit on the reverb alone: 1 becomes 0.5 and 3 becomes 0.75, so it stays below 1
        // however far the tail builds up. The dry signal is added at full level.
        const DoublePair soft = wet / (1.0 + absLanes(wet));
        const DoublePair out =
            dry + soft * static_cast<double>(w1) + swapLanes(soft) * static_cast<double>(w2);
        sample[0] = static_cast<float>(out[0]);
        sample[1] = static_cast<float>(out[1]);
    }
}

}  // namespace torvelina::dsp
