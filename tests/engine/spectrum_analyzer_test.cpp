/*
 * Checks the spectrum analysis at three depths: the ring that mixes channels down to a stereo
 * pair, the pipeline that turns pushed frames into band values, and the analyzer that does the
 * same work on a worker thread. Pipeline tests push interleaved frames and then call step on the
 * test's own thread, so window counts, drops and levels can be compared exactly. Analyzer tests
 * start the worker first and poll its snapshot, because the analysis happens later on another
 * thread. Expected values are derived in the tests from the signal, the band edges and the window,
 * hop and ring sizes.
 */
#include "host/engine/analysis/spectrum_analyzer.h"
#include "host/engine/analysis/spectrum_pipeline.h"
#include "host/engine/analysis/spectrum_ring.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace torvelina::engine {
namespace {

constexpr double kRateHz = 48000.0;
// At 48 kHz a window spans about 85.3 ms and a hop about 10.7 ms. The expected window counts rest
// on these two sizes, so they have to agree with the ones the analyzer works with.
constexpr std::size_t kWindow = 4096;
constexpr std::size_t kHop = 512;

// Writes the same sine to both channels, interleaved, so the block holds two floats per frame. The
// phase comes from the absolute frame index, so a block made with startFrame set to the end of the
// previous one continues it without a jump.
std::vector<float> stereoSine(double frequencyHz, double amplitude, std::size_t frames,
                              double rateHz = kRateHz, std::size_t startFrame = 0) {
    std::vector<float> block(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const double s = amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz *
                                              static_cast<double>(startFrame + f) / rateHz);
        block[2 * f] = static_cast<float>(s);
        block[2 * f + 1] = static_cast<float>(s);
    }
    return block;
}

// Does the worker's part on the calling thread, stepping until step reports nothing left to do.
// Counts and snapshots read afterwards are therefore settled and need no waiting.
void drain(SpectrumPipeline& pipeline) {
    while (pipeline.step()) {
    }
}

// On a tie max_element returns the first maximum, so the lowest of equally loud bands wins, and a
// snapshot of zeros gives band 0.
std::size_t loudestBand(const SpectrumSnapshot& snapshot) {
    return static_cast<std::size_t>(std::max_element(snapshot.bands.begin(), snapshot.bands.end()) -
                                    snapshot.bands.begin());
}

// The band holding `frequencyHz`, from the band edges 20 Hz * 1000^(b/192).
std::size_t bandOf(double frequencyHz) {
    // For 1000 Hz: ln(50) / ln(1000) * 192 = 108.7, so band 108. A frequency below 20 Hz would
    // make the value negative, which the cast to size_t cannot represent.
    return static_cast<std::size_t>(std::floor(std::log(frequencyHz / 20.0) / std::log(1000.0) * 192.0));
}

// Polls every millisecond, for conditions the worker thread brings about. The long limit matters
// only on failure: a true condition returns at once, and false lets the caller's assertion fail
// instead of hanging the run.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(SpectrumAnalyzerTest, RejectsRatesAndChannelCountsOutsideTheirRanges) {
    struct Case {
        double rateHz;
        int channels;
        const char* error;  // nullptr: accepted
    };
    // The first two rows sit on the accepted limits and the next two lie 1 Hz outside them. NaN
    // needs its own row because it compares false with any bound, so a check written as "below
    // minimum or above maximum" would let it through.
    const Case cases[] = {
        {8000.0, 1, nullptr},
        {768000.0, 32, nullptr},
        {7999.0, 2, "Invalid spectrum analyzer sample rate."},
        {768001.0, 2, "Invalid spectrum analyzer sample rate."},
        {std::nan(""), 2, "Invalid spectrum analyzer sample rate."},
        {INFINITY, 2, "Invalid spectrum analyzer sample rate."},
        {48000.0, 0, "Invalid spectrum analyzer channel count."},
        {48000.0, 33, "Invalid spectrum analyzer channel count."},
    };
    for (const Case& c : cases) {
        const auto created = SpectrumAnalyzer::create(c.rateHz, c.channels);
        if (c.error == nullptr) {
            EXPECT_TRUE(created.ok()) << c.rateHz << " Hz, " << c.channels << " channels";
        } else {
            ASSERT_FALSE(created.ok()) << c.rateHz << " Hz, " << c.channels << " channels";
            EXPECT_EQ(created.errorMessage(), c.error);
        }
    }
}

TEST(SpectrumAnalyzerTest, RingMixesEvenChannelsLeftAndOddChannelsRight) {
    struct Case {
        int channels;
        std::vector<float> frame;
        float left;
        float right;
    };
    // Channels of one side are averaged, not summed. With three channels the left is (0.2 + 0.4) /
    // 2 = 0.3 and the right is channel 1 alone, 0.6; a mono frame goes to both sides.
    const Case cases[] = {
        {1, {0.5f}, 0.5f, 0.5f},
        {2, {0.25f, -0.75f}, 0.25f, -0.75f},
        {3, {0.2f, 0.6f, 0.4f}, 0.3f, 0.6f},
        {4, {0.1f, 0.2f, 0.3f, 0.4f}, 0.2f, 0.3f},
    };
    for (const Case& c : cases) {
        SpectrumRing ring(c.channels);
        EXPECT_EQ(ring.push(c.frame.data(), 1), 0u);
        double left = 0.0;
        double right = 0.0;
        // There is room for eight frames, but one was pushed, so one must come back. The assertion
        // stops the test before left and right are compared unfilled.
        ASSERT_EQ(ring.pop(&left, &right, 8), 1u);
        EXPECT_NEAR(left, c.left, 1e-6) << c.channels << " channels";
        EXPECT_NEAR(right, c.right, 1e-6) << c.channels << " channels";
    }
}

TEST(SpectrumAnalyzerTest, FirstAnalysisAfterAFullWindowThenOnePerHop) {
    SpectrumPipeline pipeline(kRateHz, 2);
    const auto sine = stereoSine(1000.0, 0.5, kWindow + 2 * kHop);
    const float* data = sine.data();

    // One frame short of a window must give no analysis. The running totals are 4095, 4096, 4607
    // and 5120 frames, for 0, 1, 1 and 3 analyses: the last push completes the hop at 4608 and the
    // one at 5120.
    pipeline.push(data, kWindow - 1);
    drain(pipeline);
    EXPECT_EQ(pipeline.windowCount(), 0);

    // Offsets into the data are doubled because it is interleaved stereo, while the count passed
    // to push is in frames.
    pipeline.push(data + 2 * (kWindow - 1), 1);
    drain(pipeline);
    EXPECT_EQ(pipeline.windowCount(), 1);

    pipeline.push(data + 2 * kWindow, kHop - 1);
    drain(pipeline);
    EXPECT_EQ(pipeline.windowCount(), 1);

    pipeline.push(data + 2 * (kWindow + kHop - 1), kHop + 1);
    drain(pipeline);
    EXPECT_EQ(pipeline.windowCount(), 3);
    EXPECT_EQ(pipeline.droppedSampleCount(), 0);
}

// Each analysis sees exactly the newest window of frames, oldest first, however the pushes and
// the worker's takes fall: the published values equal those of analyses run by hand over the
// windows cut from the whole signal (a rising tone and a level step, so every window differs).
TEST(SpectrumAnalyzerTest, EachAnalysisReadsTheNewestWindowInOrder) {
    constexpr std::size_t hops = 20;
    const std::size_t frames = kWindow + hops * kHop;
    std::vector<float> signal(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRateHz;
        const double level = f < frames / 2 ? 0.2 : 0.7;
        signal[2 * f] =
            static_cast<float>(level * std::sin(2.0 * std::numbers::pi * (300.0 + 4000.0 * t) * t));
        signal[2 * f + 1] = static_cast<float>(0.5 * level * std::cos(2.0 * std::numbers::pi * 1500.0 * t));
    }
    SpectrumPipeline pipeline(kRateHz, 2);
    // One instance serves all hops, since a published value can depend on the analysis before it
    // through the decay. It must run once per hop, in the same order as the pipeline.
    SpectrumBands expected(kRateHz);
    std::vector<double> left(kWindow);
    std::vector<double> right(kWindow);
    std::size_t pushed = 0;
    for (std::size_t hop = 0; hop <= hops; ++hop) {
        const std::size_t windowEnd = kWindow + hop * kHop;
        // Uneven pushes, drained one step at a time.
        while (pushed < windowEnd) {
            // The first window arrives as twelve pushes of 333 frames and one of 100, the next hop
            // as 97, 97 and 318. The clamp to windowEnd stops a push from running into the
            // following hop, which would put the pipeline ahead of the reference.
            const std::size_t count = std::min<std::size_t>(pushed % 3 == 0 ? 333 : 97, windowEnd - pushed);
            pipeline.push(signal.data() + 2 * pushed, count);
            pushed += count;
            (void)pipeline.step();
        }
        drain(pipeline);
        ASSERT_EQ(pipeline.windowCount(), static_cast<std::int64_t>(hop + 1));
        for (std::size_t i = 0; i < kWindow; ++i) {
            left[i] = signal[2 * (windowEnd - kWindow + i)];
            right[i] = signal[2 * (windowEnd - kWindow + i) + 1];
        }
        expected.analyse(left.data(), right.data());
        const SpectrumSnapshot snapshot = pipeline.snapshot();
        for (std::size_t b = 0; b < SpectrumBands::kBandCount; ++b) {
            // The reference is rounded to float and back because the comparison is exact and the
            // snapshot's values have float precision.
            ASSERT_EQ(snapshot.bands[b], static_cast<double>(static_cast<float>(expected.published(b))))
                << "band " << b << " after " << hop << " hops";
        }
    }
}

// A sine centred on bin 85 (996.09 Hz at 48 kHz): through the Hann window it shows as that bin
// at the sine's amplitude and its two neighbours at half of it. The band is the mix of the
// maximum and the mean power of its bins, tilted and mapped from -90..0 dB to 0..1.
TEST(SpectrumAnalyzerTest, SineLandsInItsBandAtTheImpliedLevel) {
    const double frequencyHz = 85.0 * kRateHz / kWindow;
    const std::size_t band = bandOf(frequencyHz);
    const double ratio = std::pow(1000.0, 1.0 / 192.0);
    const double lowHz = 20.0 * std::pow(ratio, static_cast<double>(band));
    const double highHz = lowHz * ratio;
    // The band is 108, from about 973.9 to 1009.6 Hz. Divided by the bin width of 11.72 Hz that is
    // 83.1 to 86.2, and rounding outwards gives bins 83 to 87.
    const int firstBin = static_cast<int>(std::floor(lowHz * kWindow / kRateHz));
    const int lastBin = static_cast<int>(std::ceil(highHz * kWindow / kRateHz));
    ASSERT_LE(firstBin, 85);
    ASSERT_GE(lastBin, 85);

    for (const double amplitude : {1.0, 0.1, 0.01}) {
        SpectrumPipeline pipeline(kRateHz, 2);
        const auto sine = stereoSine(frequencyHz, amplitude, kWindow);
        pipeline.push(sine.data(), kWindow);
        drain(pipeline);
        const SpectrumSnapshot snapshot = pipeline.snapshot();
        EXPECT_EQ(loudestBand(snapshot), band) << amplitude;

        const double peakPower = amplitude * amplitude;
        double sum = 0.0;
        for (int k = firstBin; k <= lastBin; ++k) {
            // Half the amplitude is a quarter of the power. At amplitude 1 the five bins sum to 1
            // + 2 * 0.25 = 1.5.
            sum += k == 85 ? peakPower : (std::abs(k - 85) == 1 ? peakPower / 4.0 : 0.0);
        }
        // At amplitude 1 this is 0.28 + 0.72 * 1.5 / 5 = 0.496, or -3.05 dB. The tilt, 4.5 dB per
        // octave around 1 kHz, takes off another 0.05 dB at this band's centre, so the expected
        // value is about 86.9 / 90 = 0.966. At amplitude 0.1 it is 20 dB lower, about 0.743.
        const double mixed = 0.28 * peakPower + 0.72 * sum / (lastBin - firstBin + 1);
        const double tiltDb = 4.5 * std::log2(std::sqrt(lowHz * highHz) / 1000.0);
        const double expected = (10.0 * std::log10(mixed) + tiltDb + 90.0) / 90.0;
        EXPECT_NEAR(snapshot.bands[band], expected, 0.002) << amplitude;
        // Two octaves away only the window's side lobes remain.
        EXPECT_LT(snapshot.bands[bandOf(frequencyHz / 4.0)], snapshot.bands[band] - 0.3) << amplitude;
        // The margin of 0.3 stands for 27 dB on the 90 dB scale. It has to hold here even though
        // two octaves up the tilt adds 9 dB, or 0.1, to whatever leaks through.
        EXPECT_LT(snapshot.bands[bandOf(frequencyHz * 4.0)], snapshot.bands[band] - 0.3) << amplitude;
    }
}

TEST(SpectrumAnalyzerTest, FullScaleSineAtOneKilohertzReadsAboutOne) {
    for (const double rateHz : {44100.0, 48000.0, 96000.0, 192000.0}) {
        SpectrumPipeline pipeline(rateHz, 2);
        const auto sine = stereoSine(1000.0, 1.0, kWindow, rateHz);
        pipeline.push(sine.data(), kWindow);
        drain(pipeline);
        const SpectrumSnapshot snapshot = pipeline.snapshot();
        // At 192 kHz a bin (46.9 Hz) is wider than a band (36 Hz there), so the neighbour
        // sharing the sine's bins may read a little higher.
        const std::size_t loudest = loudestBand(snapshot);
        // The larger index minus the smaller gives the distance without wrapping below zero, as a
        // plain difference of unsigned indices could.
        EXPECT_LE(std::max(loudest, bandOf(1000.0)) - std::min(loudest, bandOf(1000.0)),
                  rateHz > 96000 ? 1u : 0u)
            << rateHz;
        EXPECT_GT(snapshot.bands[bandOf(1000.0)], 0.9) << rateHz;
        EXPECT_LE(snapshot.bands[loudest], 1.0) << rateHz;
    }
}

TEST(SpectrumAnalyzerTest, BandsAboveHalfTheRateReadZero) {
    SpectrumPipeline pipeline(32000.0, 1);
    std::vector<float> noise(kWindow);
    std::uint32_t seed = 12345;
    for (float& sample : noise) {
        // The fixed seed and the wrap of 32-bit unsigned arithmetic give the same noise on each
        // run; the next line scales it to roughly -0.5 to 0.5.
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed) / 4294967296.0f - 0.5f;
    }
    pipeline.push(noise.data(), kWindow);
    drain(pipeline);
    const SpectrumSnapshot snapshot = pipeline.snapshot();
    EXPECT_GT(snapshot.bands[bandOf(15000.0)], 0.3);
    // Half of 32 kHz is 16 kHz. 16200 Hz falls in band 186, whose lower edge is about 16117 Hz, so
    // the loop starts at a band lying wholly above the limit. The check at 15 kHz shows that the
    // noise does register below it.
    for (std::size_t b = bandOf(16200.0); b < 192; ++b) EXPECT_EQ(snapshot.bands[b], 0.0) << b;
}

TEST(SpectrumAnalyzerTest, SilenceLetsValuesFallByTheDecayPerAnalysis) {
    SpectrumPipeline pipeline(kRateHz, 2);
    const auto sine = stereoSine(1000.0, 1.0, kWindow);
    pipeline.push(sine.data(), kWindow);
    const std::vector<float> silence(2 * kHop, 0.0f);
    // Eight hops push the sine out of the window entirely.
    for (int hop = 0; hop < 8; ++hop) pipeline.push(silence.data(), kHop);
    drain(pipeline);
    const SpectrumSnapshot before = pipeline.snapshot();
    // By now the newest window is pure silence, so this value is what the decay has left of the
    // sine. It must be well above zero, or the comparison after the next hop would prove little.
    const double held = before.bands[bandOf(1000.0)];
    ASSERT_GT(held, 0.5);

    pipeline.push(silence.data(), kHop);
    drain(pipeline);
    // Values halve in 0.18 s. A hop lasts 512 / 48000 s = 10.7 ms, so one analysis multiplies them
    // by about 0.96.
    const double decay = std::pow(0.5, 512.0 / kRateHz / 0.18);
    EXPECT_NEAR(pipeline.snapshot().bands[bandOf(1000.0)], held * decay, 1e-6);
}

TEST(SpectrumAnalyzerTest, FramesPushedAheadOfTheWorkerBeyondTheRingAreCounted) {
    SpectrumPipeline pipeline(kRateHz, 2);
    const auto sine = stereoSine(1000.0, 0.5, 40000);
    pipeline.push(sine.data(), 40000);
    // Nothing has been taken out yet, so the ring keeps 32768 frames and the other 7232 count as
    // dropped. The count is in frames, not in single channel values.
    EXPECT_EQ(pipeline.droppedSampleCount(), 40000 - 32768);

    // Once the worker has caught up there is room again.
    drain(pipeline);
    pipeline.push(sine.data(), 1000);
    EXPECT_EQ(pipeline.droppedSampleCount(), 40000 - 32768);
    drain(pipeline);
    // The first drain makes 1 + 28672 / 512 = 57 analyses. The later 1000 frames complete one more
    // hop and leave 488 waiting, so the total is 58, which the integer division also gives.
    EXPECT_EQ(pipeline.windowCount(), 1 + (32768 + 1000 - 4096) / 512);
}

TEST(SpectrumAnalyzerTest, RunningAnalyzerCountsDropsOfOneOversizedBlock) {
    auto analyzer = SpectrumAnalyzer::create(kRateHz, 2).value();
    ASSERT_TRUE(analyzer->start().ok());
    const auto sine = stereoSine(1000.0, 0.5, 40000);
    analyzer->push(sine.data(), 40000);
    // Read straight after push, without waiting, so push itself must have counted the drop. The
    // figure is exact even with the worker running: room it frees meanwhile must not change what
    // is lost from this block.
    EXPECT_EQ(analyzer->snapshot().droppedSampleCount, 40000 - 32768);
    EXPECT_TRUE(waitFor([&] { return analyzer->snapshot().windowCount == 1 + (32768 - 4096) / 512; }));
}

// Between hops the worker sleeps without a timer: the render side wakes it once per hop pushed,
// however the hop is cut into blocks.
TEST(SpectrumAnalyzerTest, TheWorkerSleepsUntilAHopArrivesAndIsWokenOncePerHop) {
    auto analyzer = SpectrumAnalyzer::create(kRateHz, 2).value();
    ASSERT_TRUE(analyzer->start().ok());
    const auto sine = stereoSine(1000.0, 0.5, kWindow + kHop);
    // The worker must be asleep before the first block, since the test counts wakes and a worker
    // still starting up would make the count depend on timing.
    ASSERT_TRUE(waitFor([&] { return analyzer->workerSleeping(); }));
    constexpr std::size_t kBlock = 128;
    std::uint64_t expectedWakes = 0;
    // 4608 frames in blocks of 128 make 36 pushes and nine hops. That means nine wakes but two
    // analyses, because the first eight hops just fill the window.
    for (std::size_t pushed = 0; pushed < kWindow + kHop; pushed += kBlock) {
        analyzer->push(sine.data() + 2 * pushed, kBlock);
        if ((pushed + kBlock) % kHop == 0) {
            ++expectedWakes;
            // The worker takes the hop and goes back to sleep before the next block.
            ASSERT_TRUE(waitFor([&] { return analyzer->workerSleeping(); }));
        }
        // Checked after each block, so the three blocks that leave a hop incomplete must not wake
        // the worker either.
        ASSERT_EQ(analyzer->workerWakeCount(), expectedWakes) << "after " << pushed + kBlock << " frames";
    }
    EXPECT_TRUE(waitFor([&] { return analyzer->snapshot().windowCount == 2; }));
    analyzer->stop();
    EXPECT_FALSE(analyzer->running());
}

// Scheduling policies of this process's threads, from field 41 of each /proc/self/task/*/stat.
std::vector<int> threadPolicies() {
    std::vector<int> policies;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The thread name stands in parentheses and may itself contain spaces or a closing
        // parenthesis, so fields are counted from the last one. A stat file that yields no text,
        // as when a thread has just ended, is skipped.
        const auto nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(text.substr(nameEnd + 1));
        std::string field;
        // The first token after the name is field 3, the thread's state, hence the starting index.
        for (int index = 3; index <= 41 && fields >> field; ++index) {
            if (index == 41) policies.push_back(std::stoi(field));
        }
    }
    return policies;
}

TEST(SpectrumAnalyzerTest, TheWorkerDoesNotPreemptTheRenderThreadThatWakesIt) {
    const auto before = threadPolicies();
    // With no batch thread beforehand, the one found after start can be put down to the worker.
    // Linux does not let a SCHED_BATCH thread preempt the running one just because it was woken.
    ASSERT_EQ(std::count(before.begin(), before.end(), SCHED_BATCH), 0);
    auto analyzer = SpectrumAnalyzer::create(kRateHz, 2).value();
    ASSERT_TRUE(analyzer->start().ok());
    // The scan below relies on the worker having set its policy by the time it first sleeps.
    ASSERT_TRUE(waitFor([&] { return analyzer->workerSleeping(); }));
    const auto running = threadPolicies();
    EXPECT_EQ(std::count(running.begin(), running.end(), SCHED_BATCH), 1);
    analyzer->stop();
}

TEST(SpectrumAnalyzerTest, PushWhileStoppedIsIgnored) {
    auto analyzer = SpectrumAnalyzer::create(kRateHz, 2).value();
    const auto sine = stereoSine(1000.0, 0.5, kWindow);
    // A full window, enough for one analysis if it were kept until start. The null pushes carry a
    // frame count and the empty push a valid pointer, so both kinds of bad input are tried
    // separately.
    analyzer->push(sine.data(), kWindow);
    analyzer->push(nullptr, kWindow);
    ASSERT_TRUE(analyzer->start().ok());
    analyzer->push(nullptr, 16);
    analyzer->push(sine.data(), 0);
    analyzer->stop();
    EXPECT_EQ(analyzer->snapshot().windowCount, 0);
    EXPECT_EQ(analyzer->snapshot().droppedSampleCount, 0);
}

TEST(SpectrumAnalyzerTest, RestartClearsValuesAndCountersAndKeepsRunning) {
    auto analyzer = SpectrumAnalyzer::create(kRateHz, 2).value();
    ASSERT_TRUE(analyzer->start().ok());
    const auto sine = stereoSine(1000.0, 1.0, 40000);
    // The oversized block makes bands, window count and drop count all nonzero, so that restart
    // has something to clear in each.
    analyzer->push(sine.data(), 40000);
    ASSERT_TRUE(waitFor([&] { return analyzer->snapshot().windowCount == 1 + (32768 - 4096) / 512; }));
    ASSERT_GT(analyzer->snapshot().bands[bandOf(1000.0)], 0.9);

    ASSERT_TRUE(analyzer->restart().ok());
    EXPECT_TRUE(analyzer->running());
    const SpectrumSnapshot cleared = analyzer->snapshot();
    EXPECT_EQ(cleared.bands, decltype(cleared.bands){});
    EXPECT_EQ(cleared.windowCount, 0);
    EXPECT_EQ(cleared.droppedSampleCount, 0);

    // The display starts over: the next analysis needs a full window again.
    analyzer->push(sine.data(), kWindow);
    // Had the old window survived the restart, these 4096 frames would have completed eight hops
    // and led to eight analyses instead of one.
    EXPECT_TRUE(waitFor([&] { return analyzer->snapshot().windowCount == 1; }));
}

}  // namespace
}  // namespace torvelina::engine
