// Building a graph from a configuration: checks in order, which nodes exist, and the chain.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/support/signal_helpers.h"
#include "host/engine/native_dsp_graph.h"

namespace torvelina::engine {
namespace {

// The tests below start from this configuration and change only the fields they are about, so a
// refusal or a missing node can be traced to that change.
NativeDspConfig flat() { return testing::flatDspConfig(); }

TEST(RenderDspGraph, RefusedConfigurationsNameTheirProblem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const dsp::BiquadSection identity{};
    const dsp::BiquadSection broken{1.0, nan, 0.0, 0.0, 0.0};
    struct Case {
        const char* expected;
        std::function<void(NativeDspConfig&)> change;
    };
    // Some changes capture nan, identity and broken by reference. Those locals are declared before
    // the table and outlive the loop that runs the changes.
    const Case cases[] = {
        {"Native preamp is outside the supported range.",
         [](NativeDspConfig& c) { c.preampLinear = 4.0001; }},
        {"Native preamp is outside the supported range.", [](NativeDspConfig& c) { c.preampLinear = -0.1; }},
        {"Native preamp is outside the supported range.", [&](NativeDspConfig& c) { c.preampLinear = nan; }},
        // The equalizer's 32 sections and the hearing contour's 8.
        {"Native static EQ section budget exceeded.",
         [&](NativeDspConfig& c) { c.staticSections.assign(41, identity); }},
        {"Native Crystal section budget exceeded.",
         [&](NativeDspConfig& c) { c.crystal.sections.assign(33, identity); }},
        {"Native Bass section budget exceeded.",
         [&](NativeDspConfig& c) { c.bass.sections.assign(33, identity); }},
        {"Native static EQ contains non-finite coefficients.",
         [&](NativeDspConfig& c) {
             // The bad section is second, so a check that looked only at the first one would let
             // this configuration through.
             c.staticSections = {identity, broken};
         }},
        // Checked even while crystal is off.
        {"Native Crystal contains non-finite coefficients.",
         [&](NativeDspConfig& c) {
             c.crystal = {false, {broken}};
         }},
        {"Native Bass contains non-finite coefficients.",
         [&](NativeDspConfig& c) {
             c.bass = {false, {broken}};
         }},
        // Budgets come before coefficients.
        {"Native Bass section budget exceeded.",
         [&](NativeDspConfig& c) {
             // Two problems at once: a broken coefficient and 33 sections against a bass budget of
             // 32. Expecting the budget message pins the order, because a build that read the
             // static coefficients first would report those instead.
             c.staticSections = {broken};
             c.bass.sections.assign(33, identity);
         }},
    };
    for (const Case& c : cases) {
        // A fresh configuration for each row. If one were reused, the preamp of 4.0001 from the
        // first row would still be there and would hide the later problems.
        NativeDspConfig config = flat();
        c.change(config);
        auto built = NativeDspGraph::build(config, 48000);
        ASSERT_FALSE(built.ok()) << c.expected;
        EXPECT_EQ(built.errorMessage(), c.expected);
    }
}

TEST(RenderDspGraph, NodeRefusalsCarryTheCommonPrefix) {
    // One out-of-range value for each of four nodes, each with its node switched on or given
    // settings. The refusal then comes from the node's own range check and not from the budget or
    // coefficient checks above.
    const std::function<void(NativeDspConfig&)> changes[] = {
        [](NativeDspConfig& c) { c.dynamic = dsp::DynamicEqBandSettings{}, c.dynamic.ratio = 0.5; },
        [](NativeDspConfig& c) { c.compressor.enabled = true, c.compressor.attackMs = -1.0; },
        [](NativeDspConfig& c) {
            c.limiter = {true, 3.0, 100.0};
        },
        [](NativeDspConfig& c) { c.reverb = {true, 2.0, 0.5, 0.5, 1.0, 1.0}; },
    };
    for (const auto& change : changes) {
        NativeDspConfig config = flat();
        change(config);
        auto built = NativeDspGraph::build(config, 48000);
        ASSERT_FALSE(built.ok());
        // rfind with position 0 looks only at the start of the text, so 0 means the message begins
        // with the prefix. The compressor, limiter and reverb share it with the dynamic EQ; what
        // follows the prefix is left open here.
        EXPECT_EQ(built.errorMessage().rfind("Native Dynamic EQ configuration failed: ", 0), 0u)
            << built.errorMessage();
    }
}

TEST(RenderDspGraph, TheStaticListTakesTheEqualizerAndTheHearingContour) {
    NativeDspConfig config = flat();
    // 40 is the 32 equalizer sections plus the 8 of the hearing contour, the largest list allowed.
    // One more, 41, is refused in the table above.
    config.staticSections.assign(40, dsp::BiquadSection{});
    EXPECT_TRUE(NativeDspGraph::build(config, 48000).ok());
}

TEST(RenderDspGraph, NodesExistOnlyWhenEnabledAndUsable) {
    NativeDspConfig config = flat();
    config.preampLinear = 4.0;  // the upper bound is allowed
    config.bass = {true, {}};   // on but empty: flag kept, no cascade
    // The opposite of bass: a usable section is present but the switch is off, and the switch
    // decides.
    config.crystal = {false, {testing::peakingSection(8000, 1, 3, 48000)}};
    config.reverb = {true, 0.0, 0.5, 0.5, 1.0, 1.0};  // no wet: left out
    config.compressor.enabled = true;
    auto built = NativeDspGraph::build(config, 48000);
    ASSERT_TRUE(built.ok()) << built.errorMessage();
    // The reference points into the graph owned by built, so built has to stay alive for all the
    // checks that follow.
    const NativeDspGraph& graph = *built.value();
    EXPECT_FALSE(graph.hasDynamicEq());
    EXPECT_TRUE(graph.hasCompressor());
    EXPECT_TRUE(graph.bassEnabled());
    EXPECT_FALSE(graph.crystalEnabled());
    EXPECT_FALSE(graph.reverbActive());
    EXPECT_FALSE(graph.hasLimiter());

    // The wet share is the only difference from the first build, so the reverb appearing now is
    // due to it alone.
    config.reverb.wet = 0.3;
    auto at48k = NativeDspGraph::build(config, 48000);
    ASSERT_TRUE(at48k.ok());
    EXPECT_TRUE(at48k.value()->reverbActive());
    auto at22k = NativeDspGraph::build(config, 22050);  // unsupported rate: no reverb, no error
    ASSERT_TRUE(at22k.ok());
    EXPECT_FALSE(at22k.value()->reverbActive());

    NativeDspConfig dynamic = flat();
    dynamic.dynamic.enabled = true;
    auto withBank = NativeDspGraph::build(dynamic, 48000);
    ASSERT_TRUE(withBank.ok()) << withBank.errorMessage();
    EXPECT_TRUE(withBank.value()->hasDynamicEq());
}

TEST(RenderDspGraph, WhatOnlyTheTracksRateMakesInvalidIsBypassedNotRefused) {
    // The default dynamic EQ (bands at 63 Hz ... 6.3 kHz and 14 kHz), the compressor and the limiter.
    NativeDspConfig config = flat();
    config.dynamic = dsp::DynamicEqBandSettings{};
    config.compressor.enabled = true;
    config.limiter = {true, -1.0, 100.0};
    struct Row {
        std::uint32_t rateHz;
        bool nodes;  // dynamic EQ, compressor and limiter built
        // One flag per band, lowest first. The empty braces in the 6000 Hz row make all of them
        // false: without a dynamic EQ no band is reported as bypassed.
        std::array<bool, kDynamicBandCount> bypassed;
    };
    // The 10,804.5 Hz limit in the table is 0.49 of the rate. At 11,025 Hz the same share gives
    // about 5,402 Hz, so the 6.3 kHz band drops out as well as the 14 kHz one. At 8000 Hz it gives
    // 3,920 Hz, with the same two bands gone.
    const Row rows[] = {
        {44100, true, {false, false, false, false, false, false, false}},
        {22050, true, {false, false, false, false, false, false, true}},  // 14 kHz > 10,804.5 Hz
        {11025, true, {false, false, false, false, false, true, true}},
        {8000, true, {false, false, false, false, false, true, true}},
        {6000, false, {}},  // below every node's range: the track plays without them
    };
    for (const Row& row : rows) {
        auto built = NativeDspGraph::build(config, row.rateHz);
        ASSERT_TRUE(built.ok()) << row.rateHz << ": " << built.errorMessage();
        const NativeDspGraph& graph = *built.value();
        EXPECT_EQ(graph.hasDynamicEq(), row.nodes) << row.rateHz;
        EXPECT_EQ(graph.hasCompressor(), row.nodes) << row.rateHz;
        EXPECT_EQ(graph.hasLimiter(), row.nodes) << row.rateHz;
        DspTelemetry telemetry;
        // The flags travel from the graph into the telemetry and from there into the snapshot.
        // They are read before any audio is processed, so the bypass must already be known once
        // the graph is built.
        graph.reportTelemetry(telemetry);
        EngineSnapshot snapshot;
        telemetry.copyTo(snapshot);
        for (int band = 0; band < kDynamicBandCount; ++band) {
            EXPECT_EQ(snapshot.dynamicBands[band].bypassed, row.bypassed[band])
                << row.rateHz << " band " << band;
        }
        std::vector<float> block(2 * 512, 0.25f);
        built.value()->process(block.data(), 512);  // a bypassed band is simply not there
        for (float sample : block) ASSERT_TRUE(std::isfinite(sample)) << row.rateHz;
    }
}

TEST(RenderDspGraph, PreampCloseToUnityIsNotApplied) {
    NativeDspConfig config = flat();
    // Equality is exact because the offset is tiny but visible. Multiplied in double precision, it
    // would move -0.7f by about 3.5e-8, more than half a float step at that size, and the result
    // would round to a neighbouring value.
    config.preampLinear = 1.0 + 5e-8;
    auto built = NativeDspGraph::build(config, 48000);
    ASSERT_TRUE(built.ok());
    float block[2] = {0.3f, -0.7f};
    built.value()->process(block, 1);
    EXPECT_EQ(block[0], 0.3f);
    EXPECT_EQ(block[1], -0.7f);

    config.preampLinear = 0.5;
    auto half = NativeDspGraph::build(config, 48000);
    ASSERT_TRUE(half.ok());
    // The block still holds the untouched samples from the first graph. Halving a float is exact,
    // so 0.3f becomes exactly 0.15f.
    half.value()->process(block, 1);
    EXPECT_EQ(block[0], 0.15f);
}

TEST(RenderDspGraph, PeakingSectionRaisesItsBandBySixDecibels) {
    NativeDspConfig config = flat();
    config.staticSections = {testing::peakingSection(1000.0, 1.0, 6.0, 48000)};
    auto built = NativeDspGraph::build(config, 48000);
    ASSERT_TRUE(built.ok());
    auto signal = testing::stereoSine(1000.0, 0.1, 48000, 48000);
    // Processing overwrites the signal in place, so the comparison needs its own copy of the
    // input.
    const auto input = signal;
    built.value()->process(signal.data(), 48000);
    // The first 9600 frames, 200 ms, are skipped while the filter settles. The remaining 38,400
    // frames hold 800 whole cycles of 48 frames, so no partial cycle skews either RMS.
    EXPECT_NEAR(testing::toDb(testing::channelRms(signal, 0, 9600, 48000) /
                              testing::channelRms(input, 0, 9600, 48000)),
                6.0, 0.02);
}

}  // namespace
}  // namespace torvelina::engine
