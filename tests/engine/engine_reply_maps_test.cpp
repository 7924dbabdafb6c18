// Reply shapes: key sets and order, wire types, and the writer's rules.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/engine/engine_reply_maps.h"

namespace torvelina::engine {
namespace {

// Keys are collected in the order of entries(), so comparing the result with a vector checks the
// order as well as the set.
std::vector<std::string> keysOf(const EngineValue& value) {
    std::vector<std::string> keys;
    for (const auto& entry : value.asMap().entries()) keys.push_back(entry.first);
    return keys;
}

// The reference points into the map passed in, so that map must outlive it; the tests keep it in a
// named local. A missing key records a failure without stopping the test.
const EngineValue& at(const EngineValue& map, const char* key) {
    const EngineValue* value = map.asMap().find(key);
    EXPECT_NE(value, nullptr) << key;
    // Static, so that the fallback reference stays valid after the return. The caller then
    // compares against a default value instead of following a null pointer.
    static const EngineValue missing;
    return value == nullptr ? missing : *value;
}

TEST(EngineReplyMaps, DefaultStateMapHasEveryKeyInOrderWithItsWireType) {
    const EngineValue map = buildStateMap(EngineSnapshot{});
    const std::vector<std::string> expected = {"available",
                                               "loaded",
                                               "playing",
                                               "completed",
                                               "dynamicEnabled",
                                               "compressorEnabled",
                                               "bassEnabled",
                                               "crystalEnabled",
                                               "reverbEnabled",
                                               "sampleRateHz",
                                               "channels",
                                               "bitPerfectRequested",
                                               "exclusiveActive",
                                               "outputBits",
                                               "exclusiveLatencyMs",
                                               "bitPerfectNote",
                                               "trackGainDb",
                                               "live",
                                               "liveState",
                                               "liveError",
                                               "liveBufferedMs",
                                               "liveTitle",
                                               "liveStation",
                                               "liveBitrateKbps",
                                               "liveIntakeRatio",
                                               "liveNetSpeedKbps",
                                               "liveMeasuredBitrateKbps",
                                               "liveStartGoalMs",
                                               "liveStallCount",
                                               "decoderName",
                                               "positionMs",
                                               "durationMs",
                                               "volume",
                                               "underrunCount",
                                               "callbackCount",
                                               "maxCallbackMicros",
                                               "bufferFillFrames",
                                               "bufferCapacityFrames",
                                               "spectrum",
                                               "spectrumWindowCount",
                                               "spectrumDroppedSampleCount",
                                               "detectorLevelDb",
                                               "thresholdDb",
                                               "requestedGainDb",
                                               "appliedGainDb",
                                               "isLearning",
                                               "dynamicBands",
                                               "compressorDetectorLevelDb",
                                               "compressorRequestedGainDb",
                                               "compressorAppliedGainDb",
                                               "limiterGainDb",
                                               "clippedFrames",
                                               "channelPeakLeft",
                                               "channelPeakRight",
                                               "deviceName",
                                               "error",
                                               "channelRmsLeft",
                                               "channelRmsRight"};
    EXPECT_EQ(keysOf(map), expected);
    // Adding a key to the state map means changing both the list above and this count.
    EXPECT_EQ(expected.size(), 58u);
    EXPECT_EQ(at(map, "loaded"), EngineValue(false));
    EXPECT_EQ(at(map, "volume"), EngineValue(1.0));
    // The casts pick the integer width each expected value is built with: rates and states are
    // 32-bit, while the position in milliseconds is 64-bit.
    EXPECT_EQ(at(map, "sampleRateHz"), EngineValue(std::int32_t{0}));
    EXPECT_EQ(at(map, "positionMs"), EngineValue(std::int64_t{0}));
    EXPECT_EQ(at(map, "liveState"), EngineValue(std::int32_t{0}));
    EXPECT_EQ(at(map, "liveTitle"), EngineValue(EngineBytes{}));
    EXPECT_EQ(at(map, "liveStation"), EngineValue(EngineBytes{}));
    // Detector levels rest at -120 dB. A default of 0 would read as a loud signal on a decibel
    // scale, not as silence.
    EXPECT_EQ(at(map, "detectorLevelDb"), EngineValue(-120.0));
    EXPECT_EQ(at(map, "compressorDetectorLevelDb"), EngineValue(-120.0));
    // The bands of a default snapshot are all left out, yet the key itself stays, with an empty
    // list as its value.
    EXPECT_EQ(at(map, "dynamicBands"), EngineValue(EngineList{}));
    ASSERT_TRUE(at(map, "spectrum").isList());
    // The spectrum has its full 192 values even when nothing has been measured, so a reader can
    // rely on the length and need not handle an empty list.
    ASSERT_EQ(at(map, "spectrum").asList().size(), 192u);
    for (const EngineValue& v : at(map, "spectrum").asList()) EXPECT_EQ(v, EngineValue(0.0));
}

TEST(EngineReplyMaps, LiveTextsTravelAsRawBytes) {
    EngineSnapshot snapshot;
    // In UTF-8 the byte 0xcf must be followed by one from 0x80 to 0xbf, and 0xf0 is not. A text
    // value would have to reject or alter this title, so the map carries bytes and leaves the
    // choice of encoding to the receiver.
    snapshot.liveTitle = std::string("\xcf\xf0\xe8\xe2\xe5\xf2", 6);  // Windows-1251, not UTF-8
    const EngineValue map = buildStateMap(snapshot);
    EXPECT_EQ(at(map, "liveTitle"), EngineValue(EngineBytes{0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2}));
}

TEST(EngineReplyMaps, DynamicBandsBelowTenHertzAreLeftOutButNaNStays) {
    EngineSnapshot snapshot;
    snapshot.dynamicBands[0].frequencyHz = 120.0;
    // This pair fixes the limit: 9.99 is dropped and 10.0 kept, so the bound is inclusive.
    snapshot.dynamicBands[1].frequencyHz = 9.99;
    snapshot.dynamicBands[2].frequencyHz = 10.0;
    // Every ordered comparison with NaN is false. A filter that drops a band when its frequency is
    // below 10 keeps NaN, while one that keeps a band when it is at least 10 would lose it, so the
    // two forms cannot be swapped.
    snapshot.dynamicBands[3].frequencyHz = std::numeric_limits<double>::quiet_NaN();
    // Set on snapshot band 2, this flag is expected at list index 1 below. Dropping a band closes
    // the gap, so an index in the reply is not the band's index in the snapshot.
    snapshot.dynamicBands[2].isLearning = true;
    const EngineValue map = buildStateMap(snapshot);
    const EngineList& bands = at(map, "dynamicBands").asList();
    // Three of the four bands set above survive, and those left at their defaults are dropped as
    // well.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(at(bands[0], "frequencyHz"), EngineValue(120.0));
    EXPECT_EQ(at(bands[1], "frequencyHz"), EngineValue(10.0));
    EXPECT_EQ(at(bands[1], "isLearning"), EngineValue(true));
    // NaN does not compare equal to itself, so an equality check like the ones above would fail
    // here even with the right value.
    EXPECT_TRUE(std::isnan(at(bands[2], "frequencyHz").asDouble()));
    EXPECT_EQ(keysOf(bands[0]), (std::vector<std::string>{"frequencyHz", "quality", "maximumCutDb",
                                                          "detectorLevelDb", "thresholdDb", "requestedGainDb",
                                                          "appliedGainDb", "isLearning", "bypassed"}));
}

TEST(EngineReplyMaps, CapabilityMapFollowsTheLoadedItemAndOutputMode) {
    struct Case {
        bool loaded;
        bool exclusive;
        const char* backend;
        const char* mode;
    };
    // Loading an item changes the backend. With an item loaded, exclusive output changes the mode
    // and bitPerfectActive but leaves the backend name alone.
    const Case cases[] = {{false, false, "mpv_compatibility", "compatible"},
                          {true, false, "torvelina_native_pcm", "wasapi_shared"},
                          {true, true, "torvelina_native_pcm", "wasapi_exclusive"}};
    for (const Case& c : cases) {
        EngineSnapshot snapshot;
        snapshot.loaded = c.loaded;
        snapshot.exclusiveActive = c.exclusive;
        const EngineValue map = buildCapabilityMap(DefaultEndpointProbe{}, snapshot);
        EXPECT_EQ(map.asMap().size(), 24u);
        EXPECT_EQ(at(map, "schemaVersion"), EngineValue(std::int32_t{3}));
        EXPECT_EQ(at(map, "activeBackend"), EngineValue(c.backend));
        EXPECT_EQ(at(map, "activeOutputMode"), EngineValue(c.mode));
        // Both connection flags are expected to follow loaded alone: in the third row the DSP is
        // still reported as connected although the output is exclusive and bit-perfect.
        EXPECT_EQ(at(map, "nativeOutputConnected"), EngineValue(c.loaded));
        EXPECT_EQ(at(map, "dspConnected"), EngineValue(c.loaded));
        EXPECT_EQ(at(map, "bitPerfectActive"), EngineValue(c.exclusive));
        // The endpoint and mix values come from the probe argument, not from the snapshot. A
        // default probe therefore gives false, an empty id and 0 Hz in all three rows, loaded or
        // not.
        EXPECT_EQ(at(map, "defaultOutputEndpointAvailable"), EngineValue(false));
        EXPECT_EQ(at(map, "defaultOutputDeviceId"), EngineValue(""));
        EXPECT_EQ(at(map, "sharedMixSampleRateHz"), EngineValue(std::int32_t{0}));
        // The band count describes what the engine can do, so it is 7 even in the row where
        // nothing is loaded.
        EXPECT_EQ(at(map, "nativeDynamicBandCount"), EngineValue(std::int32_t{7}));
    }
    const EngineValue map = buildCapabilityMap(DefaultEndpointProbe{}, EngineSnapshot{});
    const EngineList& formats = at(map, "nativeDynamicLocalFormats").asList();
    // The size and three positions pin the list without repeating it. A format inserted near the
    // front moves "mp3" away from index 8, and one added at the end replaces "awb" as the last.
    ASSERT_EQ(formats.size(), 40u);
    EXPECT_EQ(formats.front(), EngineValue("wav"));
    EXPECT_EQ(formats[8], EngineValue("mp3"));
    EXPECT_EQ(formats.back(), EngineValue("awb"));
}

TEST(EngineReplyMaps, DeviceMapReportsBitsOnlyWithExclusiveRates) {
    OutputDeviceEntry device{"hw:CARD=PCH,DEV=0", "HDA Intel PCH", true, 48000, 32, {44100, 48000}, 24};
    EngineValue map = buildDeviceMap(device);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"id", "name", "isDefault", "sharedMixRateHz",
                                                     "sharedMixBits", "exclusiveRates", "exclusiveBits"}));
    EXPECT_EQ(at(map, "exclusiveRates"),
              EngineValue(EngineList{EngineValue(std::int32_t{44100}), EngineValue(std::int32_t{48000})}));
    EXPECT_EQ(at(map, "exclusiveBits"), EngineValue(std::int32_t{24}));
    // Only the rates are cleared; the entry still holds 24 exclusive bits. The zero expected below
    // can therefore come only from buildDeviceMap() itself.
    device.exclusiveRates.clear();
    map = buildDeviceMap(device);
    EXPECT_EQ(at(map, "exclusiveBits"), EngineValue(std::int32_t{0}));
}

TEST(EngineReplyMaps, TrackFormatAndLoudnessReplies) {
    // With no format known the reply is null, not a map of zeros, so a reader can tell "no track
    // format" from a real one.
    EXPECT_TRUE(buildTrackFormatMap(std::nullopt).isNull());
    const EngineValue format = buildTrackFormatMap(TrackFormat{44100, 2, 24, false, 441000});
    EXPECT_EQ(at(format, "sampleRateHz"), EngineValue(std::int32_t{44100}));
    // Frames need 64 bits: 441000 is ten seconds at 44100 Hz, and a signed 32-bit count would
    // overflow after about 13.5 hours.
    EXPECT_EQ(at(format, "frames"), EngineValue(std::int64_t{441000}));
    EXPECT_EQ(at(format, "isFloat"), EngineValue(false));

    EXPECT_EQ(buildLoudnessStartMap(false), EngineValue(EngineMap{{"started", false}}));
    // A pending reply carries no code, so a reader must look at "pending" before asking for a
    // result.
    LoudnessScanReply pending;
    pending.pending = true;
    EXPECT_EQ(buildLoudnessResultMap(pending), EngineValue(EngineMap{{"pending", true}}));
    // A reply that is neither pending nor successful gives code 1 and leaves the measurements out,
    // so their zero defaults cannot be mistaken for a measured loudness.
    EXPECT_EQ(buildLoudnessResultMap(LoudnessScanReply{}),
              EngineValue(EngineMap{{"pending", false}, {"code", std::int32_t{1}}}));
    // Not pending, successful, code 0: only this combination adds the three measured values after
    // the code.
    LoudnessScanReply done{false, true, 0, -14.2, -0.5, 12.0};
    const EngineValue result = buildLoudnessResultMap(done);
    EXPECT_EQ(keysOf(result), (std::vector<std::string>{"pending", "code", "lufs", "peakDbfs", "seconds"}));
    EXPECT_EQ(at(result, "lufs"), EngineValue(-14.2));
}

}  // namespace
}  // namespace torvelina::engine
