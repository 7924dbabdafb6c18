// The render callback and the graph hand-over, driven directly on the test thread.

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <vector>

#include "engine/fake_engine_clock.h"
#include "engine/support/dsp_map_fixture.h"
#include "engine/support/signal_helpers.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine/render_path.h"

namespace torvelina::engine {
namespace {

using testing::channelRms;
using testing::largestStep;
using testing::peakingSection;
using testing::stereoSine;

constexpr std::uint32_t kRate = 48000;

// Reports a failed build and returns null instead of stopping, since a fatal assertion cannot be
// used in a function that returns a value. The message is read only when the build failed.
std::unique_ptr<NativeDspGraph> graphOf(const NativeDspConfig& config, std::uint32_t rate = kRate) {
    auto built = NativeDspGraph::build(config, rate);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.errorMessage());
    return built.ok() ? std::move(built).value() : nullptr;
}

NativeDspConfig flatConfig() { return testing::flatDspConfig(); }
NativeDspConfig peakingConfig(double gainDb) { return testing::peakingDspConfig(gainDb, kRate); }

class RenderPathTest : public ::testing::Test {
protected:
    // The rate is set before the first graph goes in, and that graph is built for the same rate.
    // Tests that need another graph replace this one through installDirect or a swap.
    RenderPathTest() : render(ring, clock) {
        render.setSampleRate(kRate);
        render.installDirect(graphOf(flatConfig()));
    }

    // Takes interleaved stereo, so the frame count is half the vector's size. A short write fails
    // the test, because the later sample positions count on every frame having fitted. The
    // assertion leaves only this helper, not the test that called it.
    void fill(const std::vector<float>& stereo) {
        ASSERT_EQ(ring.write(stereo.data(), stereo.size() / 2), stereo.size() / 2);
    }
    void fillConstant(float value, std::size_t frames) { fill(std::vector<float>(frames * 2, value)); }
    // The buffer starts at 99, a value none of the inputs produce, so a sample the callback forgot
    // to write shows up. This is how the shortfall test can tell written silence from untouched
    // memory.
    std::vector<float> pull(std::uint32_t frames) {
        std::vector<float> out(frames * 2, 99.0f);
        render.render(out.data(), frames);
        return out;
    }

    // Graph swaps wait for the render thread's word, never on a timer.
    void TearDown() override { EXPECT_EQ(clock.timedSleeps(), 0); }

    // Declared before the path on purpose: members are built in this order, and the path is
    // constructed from the clock and the ring.
    test::CountingSteadyClock clock;
    PcmRingBuffer ring{PcmRingBuffer::kLocalCapacityFrames};
    RenderPath render;
};

TEST_F(RenderPathTest, GainsScaleTheBlockAsSet) {
    struct Case {
        const char* name;
        float volume, balanceLeft, balanceRight, trackGain;
        bool invertLeft, invertRight;
        float left, right;
    };
    // In the last row the left side is 0.25 * 0.5 * 1 * 2 = 0.25, and the right side is 0.25 * 0.5
    // * 0.5 * 2 = 0.125, then inverted. All factors are powers of two, so the products are exact
    // and can be compared with EXPECT_EQ.
    const Case cases[] = {
        {"unity", 1, 1, 1, 1, false, false, 0.25f, 0.25f},
        {"volume", 0.5f, 1, 1, 1, false, false, 0.125f, 0.125f},
        {"balance right", 1, 0.5f, 1, 1, false, false, 0.125f, 0.25f},
        {"balance left", 1, 1, 0.25f, 1, false, false, 0.25f, 0.0625f},
        {"phase left", 1, 1, 1, 1, true, false, -0.25f, 0.25f},
        {"phase both", 1, 1, 1, 1, true, true, -0.25f, -0.25f},
        {"track gain", 1, 1, 1, 2.0f, false, false, 0.5f, 0.5f},
        {"all", 0.5f, 1, 0.5f, 2.0f, false, true, 0.25f, -0.125f},
    };
    for (const Case& c : cases) {
        // Starts each row with an empty ring, so the block pulled below holds this row's samples
        // only.
        ring.flush();
        fillConstant(0.25f, 480);
        render.setVolumeTarget(c.volume);
        render.setBalanceTargets(c.balanceLeft, c.balanceRight);
        render.setTrackGainTarget(c.trackGain);
        render.setPhaseInvert(c.invertLeft, c.invertRight);
        // Jumps to the targets at once. Without it the gains would glide there, and the first
        // frame would not yet match the last one.
        render.snapGains();
        const auto out = pull(480);
        EXPECT_EQ(out[0], c.left) << c.name;
        EXPECT_EQ(out[1], c.right) << c.name;
        // The last frame is checked as well as the first, to show that the gains hold still across
        // the block.
        EXPECT_EQ(out[2 * 479], c.left) << c.name;
        EXPECT_EQ(out[2 * 479 + 1], c.right) << c.name;
    }
}

TEST_F(RenderPathTest, VolumeFallsToZeroInEightMillisecondsInAStraightLine) {
    fillConstant(0.5f, 480);
    render.setVolumeTarget(0.0f);
    const auto out = pull(480);
    // 8 ms at 48 kHz is 384 frames. The first frame is already one step down, and frame 191 is at
    // 1 - 192/384, half the level, which gives 0.25.
    for (std::uint32_t i = 0; i < 383; ++i) {
        ASSERT_NEAR(out[2 * i], 0.5f * (1.0f - static_cast<float>(i + 1) / 384.0f), 1e-5f) << i;
    }
    // Frame 383 takes the 384th step and lands on zero. Equality is exact here, so the ramp may
    // not leave a small remainder behind.
    for (std::uint32_t i = 383; i < 480; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
}

TEST_F(RenderPathTest, SamplesOverFullScaleAreCountedBeforeTheVolume) {
    NativeDspConfig loud = flatConfig();
    // The preamp lifts 0.5 to 2.0, over full scale, and the volume of 0.25 brings it back to 0.5.
    // That output shows the signal was not clamped on the way, while the counter still saw both
    // channels of 100 frames, 200 samples.
    loud.preampLinear = 4.0;
    render.installDirect(graphOf(loud));
    fillConstant(0.5f, 100);
    render.setVolumeTarget(0.25f);
    render.snapGains();
    const auto out = pull(100);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(render.clippedSamples(), 200u);
}

TEST_F(RenderPathTest, ShortfallCountsAnUnderrunUnlessTheStreamEnded) {
    // Only 100 of the 480 frames asked for are there. Frames 0 to 99 carry sound, the rest is
    // silence, and the position advances by the 100 frames taken from the ring, not by the block
    // size.
    fillConstant(0.25f, 100);
    const auto out = pull(480);
    EXPECT_EQ(out[2 * 99], 0.25f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_EQ(render.underrunCount(), 1u);
    EXPECT_EQ(render.positionFrames(), 100u);
    EXPECT_FALSE(render.completed());

    // From here an empty ring is the normal end and no longer a shortage, so the next pull leaves
    // the underrun count at 1.
    ring.setEnd(StreamEnd::Finished);
    pull(480);
    EXPECT_EQ(render.underrunCount(), 1u);
    EXPECT_TRUE(render.completed());  // no reverb: the draining callback completes the item
    EXPECT_EQ(render.callbackCount(), 2u);
}

TEST_F(RenderPathTest, ReverbTailKeepsTheItemOpenUntilItRingsOut) {
    NativeDspConfig wet = flatConfig();
    wet.reverb = {true, 0.4, 0.6, 0.3, 1.0, 1.0};
    render.installDirect(graphOf(wet));
    ASSERT_TRUE(render.nodeFlags().reverbEnabled);
    fill(stereoSine(440.0, 0.5, kRate, 4800));
    ring.setEnd(StreamEnd::Finished);
    // Takes all the input in one callback. With a reverb in the graph an empty ring is not enough
    // to complete the item.
    pull(4800);
    pull(480);  // drains nothing more: tail
    EXPECT_FALSE(render.completed());
    int callbacks = 0;
    // The limit of 400 callbacks stops the loop if the tail never falls quiet; the checks below
    // then fail instead of the test hanging.
    while (!render.completed() && callbacks < 400) {
        pull(480);
        ++callbacks;
    }
    EXPECT_TRUE(render.completed());
    // Each callback is 480 frames, 10 ms. The pull before the loop was the first piece of the
    // tail, so four more make 50 ms.
    EXPECT_GE(callbacks, 4);    // at least 50 ms of quiet tail
    EXPECT_LE(callbacks, 200);  // at most 2 s of tail
}

TEST_F(RenderPathTest, PeaksDecayPerCallback) {
    fillConstant(0.5f, 480);
    pull(480);
    EXPECT_EQ(render.peakLeft(), 0.5f);
    // A silent block lets the old peak fall to 0.88 of its value: 0.5 * 0.88 = 0.44. A louder
    // block would have replaced it.
    fillConstant(0.0f, 480);
    pull(480);
    EXPECT_FLOAT_EQ(render.peakLeft(), 0.44f);
    EXPECT_FLOAT_EQ(render.peakRight(), 0.44f);
}

// Each channel's RMS is measured on what is played: a sine of amplitude A reads A/√2 once a whole
// window has played, whatever the block size; silence then reads 0.
TEST_F(RenderPathTest, RmsOfEachChannelIsMeasuredOnTheOutput) {
    struct Case {
        double frequencyHz, left, right;
        std::uint32_t block;
    };
    for (const Case c : {Case{1000.0, 0.5, 0.25, 480}, Case{100.0, 0.9, 0.1, 256}, Case{440.0, 0.7, 0.0, 1024}}) {
        SCOPED_TRACE(::testing::Message() << c.frequencyHz << " Hz in blocks of " << c.block);
        // Each case gets its own ring and path, so no measurement or leftover sound carries over
        // from the case before.
        PcmRingBuffer sines{PcmRingBuffer::kLocalCapacityFrames};
        RenderPath path(sines, clock);
        path.setSampleRate(kRate);
        path.installDirect(graphOf(flatConfig()));
        constexpr std::size_t kFrames = kRate / 5;
        std::vector<float> stereo(kFrames * 2);
        for (std::size_t i = 0; i < kFrames; ++i) {
            const double s = std::sin(2.0 * M_PI * c.frequencyHz * double(i) / kRate);
            stereo[2 * i] = float(c.left * s);
            stereo[2 * i + 1] = float(c.right * s);
        }
        ASSERT_EQ(sines.write(stereo.data(), kFrames), kFrames);
        std::vector<float> out(c.block * 2);
        // Only whole blocks are played. The 9600 frames are 20 blocks of 480, but 37 blocks of 256
        // leave 128 frames in the ring and 9 blocks of 1024 leave 384.
        for (std::size_t done = 0; done + c.block <= kFrames; done += c.block) path.render(out.data(), c.block);
        // The small absolute part of the tolerance matters for the silent right channel, where one
        // percent of zero would allow nothing.
        EXPECT_NEAR(path.rmsLeft(), c.left / std::sqrt(2.0), 0.01 * c.left / std::sqrt(2.0) + 1e-6);
        EXPECT_NEAR(path.rmsRight(), c.right / std::sqrt(2.0), 0.01 * c.right / std::sqrt(2.0) + 1e-6);
        const std::vector<float> silence(kFrames * 2, 0.0f);
        ASSERT_EQ(sines.write(silence.data(), kFrames), kFrames);
        // Any sine frames left in the ring play first, at most 384 of them, and then silence. The
        // reading is exactly zero only once the last of them has left the measuring window.
        for (std::size_t done = 0; done + c.block <= kFrames; done += c.block) path.render(out.data(), c.block);
        EXPECT_EQ(path.rmsLeft(), 0.0f);
        EXPECT_EQ(path.rmsRight(), 0.0f);
    }
}

TEST_F(RenderPathTest, LimiterTelemetryFollowsTheGraph) {
    NativeDspConfig limited = flatConfig();
    // A sine of amplitude 0.9 peaks near -0.9 dB, about 5 dB over this ceiling, so a reduction of
    // more than 1 dB must show.
    limited.limiter = {true, -6.0, 100.0};
    render.installDirect(graphOf(limited));
    fill(stereoSine(1000.0, 0.9, kRate, 4800));
    pull(4800);
    EngineSnapshot snapshot;
    render.telemetry().copyTo(snapshot);
    EXPECT_LT(snapshot.limiterGainDb, -1.0);
    // The graph has no compressor, so its detector level stays at the resting value of -120 dB.
    EXPECT_EQ(snapshot.compressorDetectorLevelDb, -120.0);
    render.resetOnSeek();
    render.telemetry().copyTo(snapshot);
    EXPECT_EQ(snapshot.limiterGainDb, 0.0);
}

// Runs a swap on another thread while this thread keeps calling back, as an output would.
Result<void> swapWhileRendering(RenderPath& render, std::unique_ptr<NativeDspGraph> graph,
                                std::vector<float>& captured, std::uint32_t period, std::size_t maxFrames) {
    // The swap call blocks until the crossfade has ended or failed, and only render calls move the
    // crossfade on. It therefore has to run on another thread while this one plays the part of the
    // output.
    auto swap = std::async(std::launch::async, [&render, g = std::move(graph)]() mutable {
        return render.swapWhilePlaying(std::move(g));
    });
    // Waits for the graph to be offered before rendering, so no input is used up early. The second
    // condition ends the wait when the call returns without making an offer, for instance after a
    // refusal.
    while (!render.transitionInProgress() &&
           swap.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        std::this_thread::yield();
    }
    std::vector<float> block(period * 2);
    std::size_t rendered = 0;
    while (swap.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && rendered < maxFrames) {
        render.render(block.data(), period);
        // Appends to what the caller already captured, so frame numbers keep matching those of the
        // input.
        captured.insert(captured.end(), block.begin(), block.end());
        rendered += period;
    }
    return swap.get();
}

TEST_F(RenderPathTest, SwapCrossfadesOver3072FramesWithoutAClick) {
    render.installDirect(graphOf(peakingConfig(6.0)));
    const std::size_t total = 48000;
    const auto input = stereoSine(1000.0, 0.25, kRate, total);
    fill(input);
    std::vector<float> out = pull(9600);  // settle the filter

    // At most 9600 frames before, about 30,000 during and 4800 after the swap are pulled, which
    // stays below the 48,000 in the ring. The comparisons are never disturbed by an underrun.
    ASSERT_TRUE(swapWhileRendering(render, graphOf(flatConfig()), out, 480, 30000).ok());
    EXPECT_LE(clock.signalWaits(), 2) << "woken by the end of the crossfade, not polling";
    for (int i = 0; i < 10; ++i) {
        auto more = pull(480);
        out.insert(out.end(), more.begin(), more.end());
    }
    EXPECT_FALSE(render.transitionInProgress());

    // Reference: the same input through the old graph alone.
    std::vector<float> reference = input;
    // A fresh graph gets the whole input in one go. Its output can be compared sample by sample
    // with the blockwise one, because the filter starts from the same state and the block size
    // does not change the result.
    graphOf(peakingConfig(6.0))->process(reference.data(), static_cast<std::uint32_t>(total));
    const std::size_t frames = out.size() / 2;
    // The crossfade is found from the samples: it starts where the output first leaves the old
    // graph's signal. Searching back from the end finds where the output begins to equal the
    // input, which the flat graph passes unchanged.
    std::size_t start = 0;
    while (start < frames && out[2 * start] == reference[2 * start]) ++start;
    std::size_t end = frames;
    while (end > start && out[2 * (end - 1)] == input[2 * (end - 1)]) --end;
    ASSERT_LT(start, frames);
    // The first 9600 frames were pulled before the swap. This also leaves room for the 4800 frames
    // before the start that are measured below.
    EXPECT_GE(start, 9600u);
    EXPECT_NEAR(static_cast<double>(end - start), 3072.0, 2.0);

    EXPECT_NEAR(
        testing::toDb(channelRms(out, 0, start - 4800, start) / channelRms(input, 0, start - 4800, start)),
        6.0, 0.05);
    EXPECT_NEAR(channelRms(out, 0, end, frames), channelRms(input, 0, end, frames), 1e-6);
    // The old signal is the louder of the two, so its own largest step between neighbouring
    // samples is the limit. A jump anywhere in the fade, including the step out of it, would
    // exceed that.
    const double ownStep = largestStep(out, 0, start - 4800, start);
    EXPECT_LE(largestStep(out, 0, start, end + 1), ownStep * 1.001);
}

TEST_F(RenderPathTest, SecondSwapDuringACrossfadeIsRefused) {
    fill(stereoSine(1000.0, 0.25, kRate, 48000));
    auto first = std::async(std::launch::async, [this, g = graphOf(peakingConfig(3.0))]() mutable {
        return render.swapWhilePlaying(std::move(g));
    });
    while (!render.transitionInProgress()) std::this_thread::yield();
    // Take the offered graph and go 1000 frames into the crossfade.
    for (int i = 0; i < 100 && render.transitionInProgress(); ++i) {
        // Blocks of 10 frames, at most 100 times, give 1000 of the 3072 frames, so the crossfade
        // is still open when the second swap is tried.
        std::vector<float> block(2 * 10);
        render.render(block.data(), 10);
    }
    // Called on the thread that also renders, so this must return at once. If it waited for the
    // first swap, nobody would be left to finish that crossfade.
    auto second = render.swapWhilePlaying(graphOf(flatConfig()));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.errorMessage(), "A native DSP transition is already in progress.");
    std::vector<float> block(2 * 480);
    // Plays the first swap to its end. The refused one must not have disturbed it, so it still
    // reports success.
    while (first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        render.render(block.data(), 480);
    }
    EXPECT_TRUE(first.get().ok());
}

TEST_F(RenderPathTest, UnacknowledgedSwapIsWithdrawnAndADirectInstallEndsAStalledOne) {
    fill(stereoSine(1000.0, 0.25, kRate, 48000));
    // Nobody calls back: the offered graph is taken back after 250 ms.
    auto withdrawn = render.swapWhilePlaying(graphOf(peakingConfig(3.0)));
    ASSERT_FALSE(withdrawn.ok());
    EXPECT_EQ(withdrawn.errorMessage(), "Native DSP callback did not acknowledge the click-free swap.");
    EXPECT_FALSE(render.transitionInProgress());

    // The callback takes the graph, then the output stops mid-crossfade.
    auto stalled = std::async(std::launch::async, [this, g = graphOf(peakingConfig(3.0))]() mutable {
        return render.swapWhilePlaying(std::move(g));
    });
    while (!render.transitionInProgress()) std::this_thread::yield();
    std::vector<float> block(2 * 100);
    // One callback of 100 frames accepts the graph and starts the fade, then the calls stop well
    // short of 3072 frames.
    render.render(block.data(), 100);
    const auto result = stalled.get();
    EXPECT_FALSE(result.ok());
    // Unlike the offer withdrawn above, this graph is already in the callback's hands, so the
    // failed call leaves the transition open.
    EXPECT_TRUE(render.transitionInProgress());

    // Configured while paused: installed at once, and the stalled swap no longer blocks.
    render.installDirect(graphOf(flatConfig()));
    EXPECT_FALSE(render.transitionInProgress());
    // Needed by the helper only. What counts here is that a new swap can run to its end after the
    // stalled one.
    std::vector<float> captured;
    EXPECT_TRUE(swapWhileRendering(render, graphOf(peakingConfig(3.0)), captured, 480, 48000).ok());
}

}  // namespace
}  // namespace torvelina::engine
