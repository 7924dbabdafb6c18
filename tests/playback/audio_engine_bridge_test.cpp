// The bridge against a fake engine channel: arguments as sent, null and error replies, lenient
// calls, the DSP map and structural reply comparison.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"

#include "platform/state/provider_container.h"
#include "platform/toolkit/method_call_outcome.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using namespace torvelina::native_audio;
using playback_test::FakeEngineChannel;
using playback_test::validStateMap;
using testing_support::runTask;
using toolkit::EncodableList;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

// Drives the bridge against a fake host on the same messenger, which answers by method name and
// records each call. Tests set an answer or a failure first, run the bridge's task to its end with
// runTask, then compare the result and the recorded arguments. A method with no answer set behaves
// as a missing plugin, and several tests rely on that. The DSP inputs built here are shared by the
// load, settings and DSP map tests, which change single fields to reach their cases.
NativeDspInputs dspInputs() {
    NativeDspInputs dsp;
    dsp.plan.sampleRate = 48000.0;
    dsp.plan.preampLinear = 0.5;
    dsp.plan.sections = {torvelina::eq::EqPlanSection{QStringLiteral("s"), {}, {1.0, 0.1, 0.2, 0.3, 0.4}}};
    return dsp;
}

// Gives each test a fresh messenger with the fake host and the bridge attached to it. The
// messenger is declared first because the other two are constructed from it, and members are
// destroyed in reverse order, so it also outlives them.
class BridgeTest : public ::testing::Test {
protected:
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    AudioEngineBridge bridge{messenger};
};

}  // namespace

TEST_F(BridgeTest, LoadSendsItsArgumentsAndParsesTheReply) {
    host.answer("loadDynamicLocal", validStateMap(90000));
    // The position is given in microseconds but sent in whole milliseconds: 90'000'999us becomes
    // 90000, with the last 999 microseconds cut off rather than rounded.
    const DynamicAudioState state = runTask(bridge.loadDynamicLocal(QStringLiteral("/music/a.flac"),
                                                                    90'000'999us, 0.8, -1.5, dspInputs()))
                                        .value();
    EXPECT_EQ(state.position, 90s);
    ASSERT_EQ(host.calls.size(), 1u);
    const EncodableMap& arguments = *host.calls[0].arguments.map();
    EXPECT_EQ(*arguments.find("path"), EncodableValue("/music/a.flac"));
    // The width is part of the comparison, so an int32 of 90000 would not match.
    EXPECT_EQ(*arguments.find("positionMs"), EncodableValue(std::int64_t{90000}));
    EXPECT_EQ(*arguments.find("volume"), EncodableValue(0.8));
    EXPECT_EQ(*arguments.find("stereoBalanceDb"), EncodableValue(-1.5));
    EXPECT_EQ(*arguments.find("dsp"), EncodableValue(AudioEngineBridge::dspMap(dspInputs())));
}

// Walks through the ways a call can go wrong: a null reply, an error reply, no handler at all and
// a reply that can't be parsed. All come back as failed results, and engineFailureOf tells a
// missing state from a malformed one.
TEST_F(BridgeTest, NullErrorAndMissingRepliesReachTheCaller) {
    using torvelina::playback::EngineFailure;
    using torvelina::playback::engineFailureOf;
    host.answer("playDynamic", nullptr);
    const auto played = runTask(bridge.playDynamic());
    ASSERT_FALSE(played.ok());
    EXPECT_EQ(engineFailureOf(played.error()), EngineFailure::nativeState);
    EXPECT_EQ(played.errorMessage(), "Native audio returned no state for playDynamic.");
    host.answer("getDynamicState", nullptr);
    const auto read = runTask(bridge.getDynamicStateMap());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(engineFailureOf(read.error()), EngineFailure::nativeState);
    EXPECT_EQ(read.errorMessage(), "Native audio returned no state.");
    host.fail("seekDynamic", "native_audio_error", "Nothing is loaded.");
    const auto sought = runTask(bridge.seekDynamic(5s));
    ASSERT_FALSE(sought.ok());
    EXPECT_EQ(sought.errorMessage(), "PlatformException(native_audio_error, Nothing is loaded., null)");
    // No answer was set for stopDynamic, so the failure comes from the missing handler and carries
    // kNoImplementationCode. The text is matched by its prefix only.
    const auto stopped = runTask(bridge.stopDynamic());
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.errorMessage().rfind("MissingPluginException(", 0), 0u) << stopped.errorMessage();
    EXPECT_EQ(stopped.error().code, toolkit::kNoImplementationCode);

    EncodableMap malformed = validStateMap();
    // A state does arrive here, but positionMs holds a double instead of an integer, so the
    // failure is nativeFormat and not nativeState.
    malformed.set("positionMs", 1.0);
    host.answer("pauseDynamic", malformed);
    const auto paused = runTask(bridge.pauseDynamic());
    ASSERT_FALSE(paused.ok());
    EXPECT_EQ(engineFailureOf(paused.error()), EngineFailure::nativeFormat);
}

TEST_F(BridgeTest, InvalidDynamicSettingsAreRefusedBeforeSending) {
    NativeDspInputs dsp = dspInputs();
    // One value outside 1.0..20.0 is enough to refuse the whole configuration.
    dsp.dynamic.ratio = 25.0;
    // A valid answer is ready, so a call that slipped through would succeed; the empty call list
    // at the end then proves that nothing was sent.
    host.answer("configureDynamicDsp", validStateMap());
    try {
        (void)runTask(bridge.configureDynamicDsp(dsp));  // refused before sending: it throws
        // Reached only if no exception was thrown. Unlike the channel failures, refused settings
        // surface as std::invalid_argument and not as a failed Result.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid argument (ratio): must be finite and inside 1.0..20.0: 25.0");
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST(DspMap, LimiterFollowsPolicyAndTotalBoost) {
    struct Case {
        torvelina::eq::EqLimiterPolicy policy;
        double planBoostDb, bassHeadroomDb;
        bool enabled;
    };
    // Under protect, a plan boost of 3.0 or a bass headroom of 2.5 is enough on its own to enable
    // the limiter, while zero for both or a NaN boost leaves it off. With the policy off, even 6.0
    // and 2.5 together don't enable it. The ceiling is sent as -1.0 in each case.
    for (const Case& c : {Case{torvelina::eq::EqLimiterPolicy::protect, 0.0, 0.0, false},
                          Case{torvelina::eq::EqLimiterPolicy::protect, 0.0, 2.5, true},
                          Case{torvelina::eq::EqLimiterPolicy::protect, 3.0, 0.0, true},
                          Case{torvelina::eq::EqLimiterPolicy::protect, std::nan(""), 0.0, false},
                          Case{torvelina::eq::EqLimiterPolicy::off, 6.0, 2.5, false}}) {
        NativeDspInputs dsp = dspInputs();
        dsp.plan.limiterPolicy = c.policy;
        dsp.plan.maximumBoostDb = c.planBoostDb;
        dsp.bass.headroomDb = c.bassHeadroomDb;
        const EncodableMap map = AudioEngineBridge::dspMap(dsp);
        const EncodableMap& limiter = *map.find("limiter")->map();
        EXPECT_EQ(*limiter.find("enabled"), EncodableValue(c.enabled))
            << c.planBoostDb << " " << c.bassHeadroomDb;
        EXPECT_EQ(*limiter.find("ceilingDbfs"), EncodableValue(-1.0));
    }
    const EncodableMap map = AudioEngineBridge::dspMap(dspInputs());
    std::vector<std::string> keys;
    // Collects the keys in iteration order, so the comparison pins their order as well as their
    // names.
    for (const auto& [key, value] : map) keys.push_back(*key.text());
    EXPECT_EQ(keys, (std::vector<std::string>{"preampLinear", "staticSections", "limiter", "dynamic",
                                              "compressor", "bass", "crystal", "reverb"}));
    // The section's coefficients are five different numbers, so a swap between two of the names
    // b0, b1, b2, a1 and a2 would show.
    EXPECT_EQ(*map.find("staticSections"),
              EncodableValue(EncodableList{
                  EncodableMap{{"b0", 1.0}, {"b1", 0.1}, {"b2", 0.2}, {"a1", 0.3}, {"a2", 0.4}}}));
    EXPECT_EQ(*map.find("dynamic")->map()->find("thresholdMode"), EncodableValue("adaptive"));
    EXPECT_EQ(*map.find("reverb")->map()->find("preset"), EncodableValue("hall"));
}

// No handler, an error reply and a null reply all count as a successful probe with the unavailable
// capabilities. A map that did arrive but can't be accepted is a failure instead, so a mismatch
// with the host isn't mistaken for absent audio.
TEST_F(BridgeTest, CapabilitiesFallBackToUnavailable) {
    using Probed = torvelina::Result<AudioEngineCapabilities>;
    const Probed unavailable = AudioEngineCapabilities::unavailable();
    EXPECT_EQ(runTask(bridge.probeCapabilities()), unavailable);  // no handler
    host.fail("probeCapabilities", "native_audio_error", "down");
    EXPECT_EQ(runTask(bridge.probeCapabilities()), unavailable);
    host.answer("probeCapabilities", nullptr);
    EXPECT_EQ(runTask(bridge.probeCapabilities()), unavailable);
    host.answer("probeCapabilities", EncodableMap{{"schemaVersion", 9}});
    const Probed unsupported = runTask(bridge.probeCapabilities());
    ASSERT_FALSE(unsupported.ok());
    EXPECT_EQ(torvelina::playback::engineFailureOf(unsupported.error()),
              torvelina::playback::EngineFailure::nativeFormat);
}

TEST_F(BridgeTest, DeviceListSkipsBadRows) {
    host.answer("listOutputDevices", nullptr);
    EXPECT_TRUE(runTask(bridge.listOutputDevices()).value().isEmpty());
    // The second row isn't a map and the third has no name; both are dropped without failing the
    // list, and the rows around them keep their order.
    host.answer("listOutputDevices",
                EncodableList{EncodableMap{{"id", "a"}, {"name", "A"}}, 7, EncodableMap{{"id", "b"}},
                              EncodableMap{{"id", "c"}, {"name", "C"}}});
    const QList<OutputDevice> devices = runTask(bridge.listOutputDevices()).value();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, QStringLiteral("a"));
    EXPECT_EQ(devices[1].id, QStringLiteral("c"));
}

TEST_F(BridgeTest, LoudnessScanStartsPollsAndGivesUp) {
    // The reply lacks "started", so the scan gives up with an empty result. The recorded methods
    // confirm that scanLoudnessResult was never polled.
    host.answer("scanLoudnessStart", EncodableMap{{"accepted", true}});
    EXPECT_EQ(runTask(bridge.scanLoudness(QStringLiteral("/a.flac"))).value(), std::nullopt);
    EXPECT_EQ(host.methods(), std::vector<std::string>{"scanLoudnessStart"});
    EXPECT_EQ(*host.calls[0].arguments.map(),
              (EncodableMap{{"path", "/a.flac"}, {"maxRateHz", 48000}, {"sampleSeconds", 30}}));

    host.calls.clear();
    host.answer("scanLoudnessStart", EncodableMap{{"started", true}});
    int polls = 0;
    // The first two polls report pending and the third delivers the measurement, so the bridge has
    // to ask exactly three times. The lambda holds polls by reference, and polls must outlive the
    // later calls.
    host.answers["scanLoudnessResult"] = [&polls](const EncodableValue&) {
        ++polls;
        if (polls < 3) return toolkit::MethodCallOutcome(EncodableMap{{"pending", true}});
        return toolkit::MethodCallOutcome(EncodableMap{{"pending", false},
                                                       {"code", 0},
                                                       {"lufs", -14.2},
                                                       {"peakDbfs", -0.3},
                                                       {"seconds", 30.0},
                                                       {"x", 1}});
    };
    // Only the four measurement keys reach the caller; "pending" and the unknown "x" are filtered
    // out.
    EXPECT_EQ(runTask(bridge.scanLoudness(QStringLiteral("/a.flac"))).value(),
              (EncodableMap{{"code", 0}, {"lufs", -14.2}, {"peakDbfs", -0.3}, {"seconds", 30.0}}));
    EXPECT_EQ(polls, 3);

    // scanLoudnessStart still answers with started, so this error comes from polling, and it is
    // passed on rather than turned into an empty result.
    host.fail("scanLoudnessResult", "native_audio_error", "gone");
    const auto dropped = runTask(bridge.scanLoudness(QStringLiteral("/a.flac")));
    ASSERT_FALSE(dropped.ok());
    EXPECT_EQ(dropped.errorMessage(), "PlatformException(native_audio_error, gone, null)");

    host.calls.clear();
    const torvelina::Result<void> cancelled = runTask(bridge.cancelLoudnessScan(true));  // no handler for it
    EXPECT_EQ(cancelled.errorMessage().rfind("MissingPluginException(", 0), 0u) << cancelled.errorMessage();
    // The host records the call although nothing handles it, so the arguments can still be
    // checked: true is sent as the integer 1.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].arguments, EncodableValue(EncodableMap{{"cancel", 1}}));
}

// A missing handler is a failure, a null reply is a success without a value, and a map is returned
// as it came.
TEST_F(BridgeTest, TrackFormatProbeIsLenient) {
    const auto unanswered = runTask(bridge.probeTrackFormat(QStringLiteral("/a.flac")));
    EXPECT_EQ(unanswered.errorMessage().rfind("MissingPluginException(", 0), 0u) << unanswered.errorMessage();
    host.answer("probeTrackFormat", nullptr);
    EXPECT_EQ(runTask(bridge.probeTrackFormat(QStringLiteral("/a.flac"))).value(), std::nullopt);
    host.answer("probeTrackFormat", EncodableMap{{"sampleRateHz", 96000}, {"channels", 2}});
    EXPECT_EQ(runTask(bridge.probeTrackFormat(QStringLiteral("/a.flac"))).value(),
              (EncodableMap{{"sampleRateHz", 96000}, {"channels", 2}}));
}

// Map entries may come in a different order and still count as the same answer. A shorter nested
// list, another kind of value or the same integer in another width does not.
TEST(SameAnswer, ComparesStructure) {
    const EncodableValue a = EncodableMap{{"x", 1}, {"y", EncodableList{1.5, "t"}}};
    const EncodableValue b = EncodableMap{{"y", EncodableList{1.5, "t"}}, {"x", 1}};
    EXPECT_TRUE(AudioEngineBridge::sameAnswer(a, b));
    EXPECT_FALSE(AudioEngineBridge::sameAnswer(a, EncodableList{1, 2}));
    EXPECT_FALSE(AudioEngineBridge::sameAnswer(a, EncodableMap{{"x", 1}, {"y", EncodableList{1.5}}}));
    EXPECT_FALSE(AudioEngineBridge::sameAnswer(EncodableValue(1), EncodableValue(std::int64_t{1})));
}

TEST_F(BridgeTest, CapabilitiesProviderProbesThroughTheBridgeOnce) {
    EncodableMap capabilities{{"schemaVersion", 2},
                              {"sharedMixFormatAvailable", false},
                              {"sharedMixSampleRateHz", 0},
                              {"sharedMixChannels", 0},
                              {"sharedMixBitsPerSample", 0},
                              {"sharedMixValidBitsPerSample", 0},
                              {"nativeBridgeAvailable", true},
                              {"activeBackend", "alsa"},
                              {"activeOutputMode", "shared"},
                              {"defaultOutputEndpointAvailable", false},
                              {"sharedMixIsFloat", false},
                              {"nativeOutputConnected", true},
                              {"dspConnected", true},
                              {"wasapiSharedImplemented", true},
                              {"wasapiExclusiveImplemented", false},
                              {"bitPerfectVerified", false}};
    host.answer("probeCapabilities", capabilities);
    // The override puts the provider on this fixture's messenger, so its probe lands in
    // host.calls.
    torvelina::ProviderContainer container(
        {audioEngineBridgeProvider.overrideWithValue(std::make_shared<const AudioEngineBridge>(messenger))});
    // The first read starts the probe and can't have its reply yet; the value appears only once
    // eventually has let pending work run.
    EXPECT_TRUE(container.read(audioEngineCapabilitiesProvider).isLoading());
    ASSERT_TRUE(playback_test::eventually(
        [&] { return container.read(audioEngineCapabilitiesProvider).hasValue(); }));
    EXPECT_TRUE(container.read(audioEngineCapabilitiesProvider).value().value().nativeBridgeAvailable);
    // The container was read several times by now, so a single recorded call shows that the result
    // is kept and not probed again.
    EXPECT_EQ(host.methods(), std::vector<std::string>{"probeCapabilities"});
}
