// The render thread allocates nothing while the engine plays, seeks and swaps graphs.

#include <gtest/gtest.h>

#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine/support/result_text.h"
#include "engine/support/signal_helpers.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using testing::EngineHarness;

TEST(EngineRenderAllocation, PlaySeekAndThreeSwapsAllocateNothingOnTheRenderThread) {
    EngineHarness h;
    NativeDspConfig full = testing::flatDspConfig();
    full.staticSections = {testing::peakingSection(1000, 1, 3, 48000)};
    full.dynamic.enabled = true;
    full.compressor.enabled = true;
    full.reverb = {true, 0.3, 0.5, 0.4, 0.9, 1.0};
    full.limiter = {true, -1.0, 100.0};
    ASSERT_TRUE(h.load(testing::sineWav(48000, 6.0), 0, full)) << h.error;

    // The counter is read after load(), so what loading allocates is outside the measurement; only
    // the growth from here to the check after pause() counts.
    const std::uint64_t before = testing::renderThreadAllocations();
    ASSERT_EQ(failureText(h.engine().play()), "");
    // More than 20 callbacks must have run first, so the seek and the swaps hit a stream that is
    // already rendering.
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.callbackCount > 20; }));
    ASSERT_EQ(failureText(h.engine().seek(3000)), "");
    for (int swap = 0; swap < 3; ++swap) {
        NativeDspConfig next = full;
        // Each pass differs from the one before: the section moves to 500, 1000, then 1500 Hz and
        // bass goes on, off, on.
        next.staticSections = {testing::peakingSection(500.0 * (swap + 1), 1, 4, 48000)};
        next.bass = {swap % 2 == 0, {testing::peakingSection(100, 1, 3, 48000)}};
        ASSERT_EQ(failureText(h.engine().configureDsp(next)), "");
    }
    // Without this wait pause() could come before the render thread had run on the new graphs, and
    // a zero count would prove little.
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.callbackCount > 60; }));
    ASSERT_EQ(failureText(h.engine().pause()), "");
    EXPECT_EQ(testing::renderThreadAllocations() - before, 0u);
    EXPECT_GT(h.state().callbackCount, 60);
}

}  // namespace
}  // namespace torvelina::engine
