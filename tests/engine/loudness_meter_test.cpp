/*
 * Feeds synthetic signals to the K-weighting meter and compares its integrated loudness, block
 * powers and peak with values from the EBU documents, with arithmetic on the levels, or with a
 * second meter given the same audio in another form. Samples are interleaved 32-bit integers, and
 * lengths passed to feed() are in frames. Comparisons between meters are exact where both must do
 * the same arithmetic. Tests that vary the feed size rely on the meter carrying unfinished steps
 * over from one feed to the next.
 */
#include "host/engine/analysis/k_weighting_meter.h"
#include "host/engine/analysis/loudness_meter_thread.h"

#include "loudness_test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace torvelina::engine {
namespace {

using testing::SignalBuilder;

// Returns minus infinity when no block passes the gates, as the silence test expects.
double measure(const SignalBuilder& signal) {
    KWeightingMeter meter(signal.sampleRateHz(), signal.channels());
    // Odd feed sizes, so steps and blocks are split across feeds.
    const auto& samples = signal.samples();
    const std::size_t channels = static_cast<std::size_t>(signal.channels());
    std::size_t frame = 0;
    const std::size_t total = samples.size() / channels;
    while (frame < total) {
        // 4099 divides neither the 4410 frames of a 100 ms step at 44,100 Hz nor the 4800 at
        // 48,000 Hz.
        const std::size_t count = std::min<std::size_t>(4099, total - frame);
        meter.feed(samples.data() + frame * channels, count, signal.channels());
        frame += count;
    }
    return meter.integratedLoudness();
}

// The signal is kept as a function and not as samples, so the same case can be built at each rate.
struct ConformanceCase {
    std::string name;
    std::function<void(SignalBuilder&)> build;
    int channels;
    double expectedLufs;
};

// EBU Tech 3341 (integrated loudness, cases 1 to 6) and the signals of EBU Tech 3342 (cases 1
// to 4), 1 kHz sines with peaks at the stated dBFS. The 3342 signals are built for loudness
// range; their integrated loudness follows from the gates: every 100 ms block of a segment at
// L dBFS carries 10^(L/10), and the blocks below the relative gate drop out.
std::vector<ConformanceCase> conformanceCases() {
    // Averages powers, not decibels: -20 and -30 give (0.01 + 0.001) / 2 = 0.0055, which is -22.6
    // and not -25. It gives each level the same weight, so it fits segments of equal length.
    auto mean = [](std::initializer_list<double> levelsDb) {
        double sum = 0.0;
        for (const double l : levelsDb) sum += std::pow(10.0, l / 10.0);
        return 10.0 * std::log10(sum / static_cast<double>(levelsDb.size()));
    };
    return {
        {"Tech3341Case1", [](SignalBuilder& s) { s.sine(1000, -23, 20); }, 2, -23.0},
        {"Tech3341Case2", [](SignalBuilder& s) { s.sine(1000, -33, 20); }, 2, -33.0},
        {"Tech3341Case3",
         [](SignalBuilder& s) { s.sine(1000, -36, 10).sine(1000, -23, 60).sine(1000, -36, 10); }, 2, -23.0},
        {"Tech3341Case4",
         [](SignalBuilder& s) {
             // The outer segments at -72 are under the absolute gate of -70 LUFS. Of the rest, 60
             // s at -23 and 20 s at -36 average -24.2, which puts the relative gate at -34.2 and
             // removes the segments at -36, leaving -23.
             s.sine(1000, -72, 10)
                 .sine(1000, -36, 10)
                 .sine(1000, -23, 60)
                 .sine(1000, -36, 10)
                 .sine(1000, -72, 10);
         },
         2, -23.0},
        {"Tech3341Case5",
         [](SignalBuilder& s) { s.sine(1000, -26, 20).sine(1000, -20, 20.1).sine(1000, -26, 20); }, 2, -23.0},
        // Five channels L, R, C, Ls, Rs.
        {"Tech3341Case6",
         [](SignalBuilder& s) {
             // With the surround pair weighted 1.41, the channel powers add up to about 0.00997.
             // Two channels at -23 add up to 0.01002, so this signal has to read the same -23.
             s.sine(1000, {-28, -28, -24, -30, -30}, 20);
         },
         5, -23.0},
        {"Tech3342Case1", [](SignalBuilder& s) { s.sine(1000, -20, 20).sine(1000, -30, 20); }, 2,
         mean({-20, -30})},
        {"Tech3342Case2", [](SignalBuilder& s) { s.sine(1000, -20, 20).sine(1000, -15, 20); }, 2,
         mean({-20, -15})},
        {"Tech3342Case3", [](SignalBuilder& s) { s.sine(1000, -40, 20).sine(1000, -20, 20); }, 2, -20.0},
        {"Tech3342Case4",
         [](SignalBuilder& s) {
             // The mean of the five levels is -26.7, so the relative gate lies at -36.7. It
             // removes both segments at -50 but keeps those at -35, and the remaining three
             // average -24.5.
             s.sine(1000, -50, 20)
                 .sine(1000, -35, 20)
                 .sine(1000, -20, 20)
                 .sine(1000, -35, 20)
                 .sine(1000, -50, 20);
         },
         2, mean({-35, -20, -35})},
    };
}

TEST(LoudnessMeterTest, ConformanceSignalsMeasureWithinATenthOfALoudnessUnit) {
    for (const int rateHz : {44100, 48000}) {
        for (const ConformanceCase& c : conformanceCases()) {
            SignalBuilder signal(rateHz, c.channels);
            c.build(signal);
            EXPECT_NEAR(measure(signal), c.expectedLufs, 0.1) << c.name << " at " << rateHz << " Hz";
        }
    }
}

// The two meters also get their audio in different portions, 4099 frames at a time against a
// single feed, so the result must not depend on how it is split.
TEST(LoudnessMeterTest, MonoCountsItsChannelTwice) {
    SignalBuilder mono(48000, 1);
    mono.pinkNoise(-20, 5, 7);
    SignalBuilder stereo(48000, 2);
    {
        std::vector<std::int32_t> doubled;
        for (const std::int32_t s : mono.samples()) {
            doubled.push_back(s);
            doubled.push_back(s);
        }
        KWeightingMeter meter(48000, 2);
        meter.feed(doubled.data(), doubled.size() / 2, 2);
        EXPECT_NEAR(measure(mono), meter.integratedLoudness(), 1e-9);
    }
}

// Stereo blocks are filtered two channels at a time, mono ones one: a stereo meter's block powers
// are, to the bit, the mean of two mono meters' (each counts its channel twice), and its peak
// the larger of theirs. Wider blocks feed the first two channels.
TEST(LoudnessMeterTest, StereoReadsToTheBitWhatTwoMonoMetersReadOfItsChannels) {
    for (const int blockChannels : {2, 3}) {
        // 25 steps of 100 ms at 44,100 Hz; with four steps to a block and a new block at each
        // step, that makes 22 blocks.
        std::vector<std::int32_t> block(static_cast<std::size_t>(blockChannels) * 4410 * 25);
        std::vector<std::int32_t> left(block.size() / static_cast<std::size_t>(blockChannels));
        std::vector<std::int32_t> right(left.size());
        std::uint32_t seed = 12345;
        for (std::size_t f = 0; f < left.size(); ++f) {
            for (int c = 0; c < blockChannels; ++c) {
                seed = seed * 1664525u + 1013904223u;
                // The shift grows by one every 20,000 frames, which halves the level each time, so
                // the blocks differ in power and an error in their order would show.
                const auto sample = static_cast<std::int32_t>(seed) >> (1 + (f / 20000) % 10);
                block[f * static_cast<std::size_t>(blockChannels) + static_cast<std::size_t>(c)] = sample;
                if (c == 0) left[f] = sample;
                if (c == 1) right[f] = sample;
            }
        }
        KWeightingMeter stereo(44100.0, 2);
        KWeightingMeter leftOnly(44100.0, 1);
        KWeightingMeter rightOnly(44100.0, 1);
        // 1003 frames do not divide a step of 4410, so steps are split across feeds here too.
        for (std::size_t f = 0; f < left.size(); f += 1003) {
            const std::size_t count = std::min<std::size_t>(1003, left.size() - f);
            stereo.feed(block.data() + f * static_cast<std::size_t>(blockChannels), count, blockChannels);
            leftOnly.feed(left.data() + f, count, 1);
            rightOnly.feed(right.data() + f, count, 1);
        }
        // Has to stop the test on a mismatch, since the loop below uses one index for all three
        // lists.
        ASSERT_EQ(stereo.blockPowers().size(), leftOnly.blockPowers().size());
        for (std::size_t i = 0; i < stereo.blockPowers().size(); ++i) {
            // A mono power is doubled by its weight of 2, and doubling and halving are exact in
            // binary floating point, so the sum rounds just as it does in the stereo meter and
            // needs no tolerance.
            EXPECT_EQ(stereo.blockPowers()[i], 0.5 * (leftOnly.blockPowers()[i] + rightOnly.blockPowers()[i]))
                << "block " << i << " of " << blockChannels << "-channel blocks";
        }
        EXPECT_EQ(stereo.peak(), std::max(leftOnly.peak(), rightOnly.peak()));
    }
}

// The weight depends on the channel's position: 1.0 for the first three of six and 1.41 from index
// 3 on. A single channel gets 2.0, which makes mono as loud as the same signal on two speakers.
TEST(LoudnessMeterTest, ChannelWeights) {
    EXPECT_EQ(KWeightingMeter::channelWeight(0, 1), 2.0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(KWeightingMeter::channelWeight(c, 6), 1.0);
    for (int c = 3; c < 6; ++c) EXPECT_EQ(KWeightingMeter::channelWeight(c, 6), 1.41);
    EXPECT_EQ(KWeightingMeter::channelWeight(1, 2), 1.0);
}

// A rate that is not a number or lies outside 8000 to 768,000 Hz becomes 48,000, while a channel
// count is moved to the nearer end of 1 to 6: 9 becomes 6, and 0 and -3 become 1. The lower limit
// of 8000 is itself accepted.
TEST(LoudnessMeterTest, RateAndChannelCountOutsideTheirRangesAreReplaced) {
    struct Case {
        double rateHz;
        int channels;
        double expectedRateHz;
        int expectedChannels;
    };
    const Case cases[] = {
        {44100, 2, 44100, 2},   {std::nan(""), 0, 48000, 1}, {7999, 9, 48000, 6},
        {768001, -3, 48000, 1}, {8000, 6, 8000, 6},
    };
    for (const Case& c : cases) {
        KWeightingMeter meter(c.rateHz, c.channels);
        EXPECT_EQ(meter.sampleRateHz(), c.expectedRateHz);
        EXPECT_EQ(meter.channels(), c.expectedChannels);
        // A step is a tenth of a second, for example 800 frames at 8000 Hz.
        EXPECT_EQ(meter.stepFrames(), static_cast<std::int64_t>(c.expectedRateHz / 10));
    }
}

TEST(LoudnessMeterTest, FirstBlockCompletesAfterFourHundredMilliseconds) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -20, 1.0);
    KWeightingMeter meter(48000, 2);
    // 400 ms at 48,000 Hz are 19,200 frames, so this feed stops one frame short of a block.
    meter.feed(signal.samples().data(), 19199, 2);
    EXPECT_TRUE(meter.blockPowers().empty());
    EXPECT_EQ(meter.integratedLoudness(), -std::numeric_limits<double>::infinity());
    meter.feed(signal.samples().data() + 2 * 19199, 1, 2);
    EXPECT_EQ(meter.blockPowers().size(), 1u);
    // Blocks overlap, so one more step of 4800 frames completes the second block rather than
    // another 19,200.
    meter.feed(signal.samples().data() + 2 * 19200, 4800, 2);
    EXPECT_EQ(meter.blockPowers().size(), 2u);
}

TEST(LoudnessMeterTest, PeakIsTheLargestSampleOfTheMeteredChannels) {
    KWeightingMeter meter(48000, 2);
    // Three-channel block into a stereo meter: the third channel is ignored.
    const std::int32_t block[] = {1 << 29, -(1 << 30), std::numeric_limits<std::int32_t>::min(), 5, 6, 7};
    // Two frames of three channels. Full scale is 2^31, so the metered pair peaks at 2^30, or 0.5;
    // the third channel holds the lowest integer and would give 1.0 if it were counted.
    meter.feed(block, 2, 3);
    EXPECT_DOUBLE_EQ(meter.peak(), 0.5);

    // One-channel block into a stereo meter: the missing channel reads 0.
    KWeightingMeter other(48000, 2);
    const std::int32_t mono[] = {1 << 28, -(1 << 29)};
    other.feed(mono, 2, 1);
    EXPECT_DOUBLE_EQ(other.peak(), 0.25);
}

TEST(LoudnessMeterTest, MeterThreadMeasuresExactlyAsInlineFeeding) {
    SignalBuilder signal(44100, 2);
    signal.pinkNoise(-20, 3, 9).sine(1000, -30, 2);
    KWeightingMeter inline_(44100, 2);
    // The last argument comes to 2000, the samples in 1000 stereo frames, which is the largest
    // portion submitted below.
    LoudnessMeterThread threaded(44100, 2, 2 * 999 + 2);
    const auto& samples = signal.samples();
    for (std::size_t frame = 0; frame < samples.size() / 2; frame += 1000) {
        const std::size_t count = std::min<std::size_t>(1000, samples.size() / 2 - frame);
        inline_.feed(samples.data() + 2 * frame, count, 2);
        // Each portion is written into a buffer from acquire() and then handed over with submit(),
        // which takes frames although the buffer is filled in samples. The last portion has just
        // 500 frames, so a partly filled buffer is covered as well.
        std::int32_t* buffer = threaded.acquire();
        std::copy_n(samples.data() + 2 * frame, 2 * count, buffer);
        threaded.submit(count);
    }
    // The results may be read once finish() has returned, and the reference belongs to the thread
    // object, which must stay alive meanwhile.
    const KWeightingMeter& meter = threaded.finish();
    EXPECT_EQ(meter.blockPowers(), inline_.blockPowers());
    EXPECT_EQ(meter.peak(), inline_.peak());
}

// Three seconds are long enough for complete blocks, so this covers blocks that all fail the gate,
// unlike the case above where no block was complete.
TEST(LoudnessMeterTest, SilenceGivesMinusInfinity) {
    SignalBuilder signal(48000, 2);
    signal.silence(3);
    EXPECT_EQ(measure(signal), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace torvelina::engine
