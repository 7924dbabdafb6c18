// Strict parsing of the engine's state, capability and device replies.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/core/localization/l10n.h"
#include "app/features/engine/domain/audio_engine_capabilities.h"
#include "app/features/engine/domain/output_device.h"
#include "app/features/engine/domain/playback_facts.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "platform/toolkit/standard_method_codec.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "playback/native_state_maps.h"

#include <cmath>
#include <functional>

using namespace torvelina::native_audio;
using playback_test::playbackFactsOf;
using playback_test::validBand;
using playback_test::validStateMap;
using toolkit::EncodableList;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

// A reply map a test parses, as the bytes of the reply that carries it.
void keepReplySeed(const EncodableMap& map) {
    // Encoded as a success envelope, the form in which the codec delivers a reply, so the seed
    // does not start at the bare map.
    testing_support::keepFuzzSeed("engine_reply", toolkit::StandardMethodCodec::encodeSuccessEnvelope(map));
}

// Turns both outcomes into one string, "parsed" or the error text, so that a table can compare
// them directly. The map is kept as a seed before parsing, whether it is accepted or refused.
std::string parseError(const EncodableMap& map) {
    keepReplySeed(map);
    const torvelina::Result<DynamicAudioState> parsed = DynamicAudioState::fromMap(map);
    return parsed ? "parsed" : parsed.errorMessage();
}

// Sets a single key in an otherwise valid reply, so an error can be put down to that key.
EncodableMap with(const char* key, EncodableValue value) {
    EncodableMap map = validStateMap();
    map.set(key, std::move(value));
    return map;
}

// The counterpart of with(): shows whether a key is required, while the rest of the reply stays
// valid.
EncodableMap without(const char* key) {
    EncodableMap map = validStateMap();
    map.erase(EncodableValue(key));
    return map;
}

// Repeats one valid band, which is enough because the tests vary the count or the applied gain.
// The default of -1.0 is accepted; 0.5 is used as a gain out of range.
EncodableList bands(int count, double appliedGainDb = -1.0) {
    return EncodableList(static_cast<std::size_t>(count), EncodableValue(validBand(appliedGainDb)));
}

// Summaries are built from localized texts held in shared state. A test that compares them calls
// this first, so that it does not depend on which test ran before.
void useEnglish() { L10n::sync(torvelina::l10n::lookupAppLocalizations(u"en").value()); }

}  // namespace

TEST(DynamicAudioState, ParsesAValidReply) {
    EncodableMap map = validStateMap(1500);
    map.set("dynamicBands", bands(2));
    const DynamicAudioState state = DynamicAudioState::fromMap(map).value();
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.position, Millis(1500));
    EXPECT_EQ(state.duration, Millis(60000));
    EXPECT_EQ(state.spectrum.size(), 192);
    EXPECT_EQ(state.dynamicBands.size(), 2);
    EXPECT_EQ(state.dynamicBands[0].telemetry, (DynamicEqTelemetry{-20.0, -24.0, -1.0, true}));
    EXPECT_EQ(state.deviceName, QStringLiteral("Speakers"));
    EXPECT_EQ(state.liveState, LiveState::off);
}

TEST(DynamicAudioState, MalformedRepliesRaiseTheirTexts) {
    // The spectrum has to hold exactly 192 values: one list is a value short, one a value long,
    // and the third has the right length but gets a value above 1 below.
    EncodableList spectrum191(191, EncodableValue(0.0)), spectrum193(193, EncodableValue(0.0)),
        spectrumHigh(192, EncodableValue(0.0));
    spectrumHigh[7] = 1.01;
    EncodableMap badField = validBand();
    badField.set("quality", "high");
    struct Case {
        EncodableMap map;
        std::string text;
    };
    // A missing key or a wrong type is reported with the key's name, a number out of range with a
    // general range text. Types are strict: 1.0 is no integer for positionMs and 1 is no bool for
    // playing. NaN and infinity are doubles, yet they are refused as a volume.
    const std::vector<Case> cases = {
        {with("positionMs", std::int64_t{-1}), "Invalid native audio state range"},
        {with("positionMs", 1.0), "Invalid native audio state: positionMs"},
        {with("bufferFillFrames", 90000), "Invalid native audio state range"},
        {without("sampleRateHz"), "Invalid native audio state: sampleRateHz"},
        {without("available"), "Invalid native audio state: available"},
        {with("playing", 1), "Invalid native audio state: playing"},
        {with("volume", std::nan("")), "Invalid native audio state: volume"},
        {with("volume", INFINITY), "Invalid native audio state: volume"},
        {without("callbackCount"), "Invalid native audio state: callbackCount"},
        {with("spectrum", spectrum191), "Invalid native audio spectrum: spectrum"},
        {with("spectrum", spectrum193), "Invalid native audio spectrum: spectrum"},
        {with("spectrum", spectrumHigh), "Invalid native audio spectrum: spectrum"},
        {without("requestedGainDb"), "Invalid native audio state: requestedGainDb"},
        {with("isLearning", "no"), "Invalid native audio state: isLearning"},
        {with("dynamicBands", bands(17)), "Invalid native Dynamic EQ bands: dynamicBands"},
        {with("dynamicBands", "bands"), "Invalid native Dynamic EQ bands: dynamicBands"},
        {with("dynamicBands", EncodableList{1}), "Invalid native Dynamic EQ band: dynamicBands"},
        {with("dynamicBands", EncodableList{badField}), "Invalid native Dynamic EQ band field: quality"},
        {with("dynamicBands", bands(1, 0.5)), "Invalid native Dynamic EQ band range: dynamicBands"},
        {without("limiterGainDb"), "Invalid native audio state: limiterGainDb"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(parseError(cases[i].map), cases[i].text) << "case " << i;
    // Sixteen bands are the most a reply may carry, one fewer than the refused row above. A null
    // stands for no bands and is not treated as a wrong type.
    EXPECT_EQ(parseError(with("dynamicBands", bands(16))), "parsed");
    EXPECT_EQ(parseError(with("dynamicBands", nullptr)), "parsed");
}

TEST(DynamicAudioState, DisplayKeysFallBackInsteadOfRaising) {
    // These keys are spoiled together in one map, and value() below still needs a parsed state: a
    // bad display value must not cost the whole reply.
    EncodableMap map = validStateMap();
    map.set("outputBits", 65);
    // A gain out of range is dropped to 0.0 and not cut to the nearest limit. Peaks and RMS levels
    // are cut instead: 1.7 becomes 1.0 and -0.1 becomes 0.0, while NaN becomes 0.0.
    map.set("trackGainDb", 12.5);
    map.set("liveBufferedMs", 600000);
    map.set("liveNetSpeedKbps", 0);
    map.set("channelPeakLeft", 1.7);
    map.set("channelPeakRight", -0.1);
    map.set("channelRmsLeft", 1.2);
    map.set("channelRmsRight", std::nan(""));
    map.set("liveState", 6);
    // Titles are expected as bytes, so a ready-made string is ignored and the title stays blank.
    map.set("liveTitle", "plain text");
    map.set("liveStation", toolkit::ByteList{0xD0, 0xE0, 0xE4, 0xE8, 0xEE});  // "Радио" in Windows-1251
    // The fraction is cut off, not rounded: 12.9 gives 12.
    map.set("clippedFrames", 12.9);
    // No conversion from a number to a bool takes place, so 1 reads as false.
    map.set("exclusiveActive", 1);
    // A name of nothing but spaces counts as no name, hence nullopt and not a blank label.
    map.set("deviceName", "   ");
    const DynamicAudioState state = DynamicAudioState::fromMap(map).value();
    EXPECT_EQ(state.outputBits, 0);
    EXPECT_EQ(state.trackGainDb, 0.0);
    EXPECT_EQ(state.liveBuffered, Millis(0));
    EXPECT_EQ(state.liveNetSpeedKbps, 0);
    EXPECT_EQ(state.channelPeakLeft, 1.0);
    EXPECT_EQ(state.channelPeakRight, 0.0);
    EXPECT_EQ(state.channelRmsLeft, 1.0);
    EXPECT_EQ(state.channelRmsRight, 0.0);
    EXPECT_EQ(state.liveState, LiveState::off);
    EXPECT_EQ(state.liveTitle, QString());
    // 0xD0 opens a two-byte UTF-8 sequence, but 0xE0 cannot continue it. The bytes are therefore
    // not valid UTF-8 and are read as Windows-1251.
    EXPECT_EQ(state.liveStation, QStringLiteral("Радио"));
    EXPECT_EQ(state.clippedFrames, 12);
    EXPECT_FALSE(state.exclusiveActive);
    EXPECT_EQ(state.deviceName, std::nullopt);

    map.set("liveState", 4);
    // Valid UTF-8 has to win over the fallback: as Windows-1251 the last two bytes would come out
    // as two separate characters.
    map.set("liveStation", toolkit::ByteList{0x52, 0xC3, 0xA9});  // "Ré" in UTF-8
    EXPECT_EQ(DynamicAudioState::fromMap(map).value().liveState, LiveState::stalled);
    EXPECT_EQ(DynamicAudioState::fromMap(map).value().liveStation, QStringLiteral("Ré"));
}

TEST(DynamicAudioState, OutputSummary) {
    useEnglish();
    DynamicAudioState state = DynamicAudioState::fromMap(validStateMap()).value();
    // The rate is shown in kHz with a decimal only where needed: 44100 gives 44.1 and 96000 gives
    // 96.
    EXPECT_EQ(state.outputSummary(), QStringLiteral("Shared mode (system mixer) • 44.1 kHz"));
    state.exclusiveActive = true;
    state.sampleRateHz = 96000;
    state.outputBits = 24;
    EXPECT_EQ(state.outputSummary(), QStringLiteral("Active • 96 kHz • 24 bit exclusive"));
    state.exclusiveActive = false;
    // The bit depth is still 24 from above; a rate of 0 alone is enough to say that nothing is
    // playing.
    state.sampleRateHz = 0;
    EXPECT_EQ(state.outputSummary(), QStringLiteral("Nothing is playing"));
}

namespace {

// The schema is passed as an EncodableValue so that a test can also supply one of the wrong type.
// The other entries form a valid reply, which the tests then spoil one point at a time.
EncodableMap capabilityMap(EncodableValue schema = 3) {
    return EncodableMap{{"schemaVersion", schema},
                        {"sharedMixFormatAvailable", true},
                        {"sharedMixSampleRateHz", 44100},
                        {"sharedMixChannels", 2},
                        {"sharedMixBitsPerSample", 32},
                        {"sharedMixValidBitsPerSample", 24},
                        {"nativeBridgeAvailable", true},
                        {"activeBackend", "alsa"},
                        {"activeOutputMode", "shared"},
                        {"defaultOutputEndpointAvailable", true},
                        {"defaultOutputDeviceId", "hw:0"},
                        {"defaultOutputDevice", " Speakers "},
                        {"sharedMixIsFloat", false},
                        {"nativeOutputConnected", true},
                        {"dspConnected", true},
                        {"wasapiSharedImplemented", true},
                        {"wasapiExclusiveImplemented", true},
                        {"bitPerfectVerified", false},
                        {"nativeDynamicLocalImplemented", true},
                        {"nativeDynamicLocalFormats", EncodableList{"flac", "wav"}},
                        {"nativeDynamicBandCount", 1}};
}

// Does for capability replies what parseError does for states, and keeps the map as a seed as
// well.
std::string capabilityError(const EncodableMap& map) {
    keepReplySeed(map);
    const torvelina::Result<AudioEngineCapabilities> parsed = AudioEngineCapabilities::fromMap(map);
    return parsed ? "parsed" : parsed.errorMessage();
}

}  // namespace

TEST(AudioEngineCapabilities, SchemaFormatAndFlags) {
    const AudioEngineCapabilities parsed = AudioEngineCapabilities::fromMap(capabilityMap()).value();
    EXPECT_TRUE(parsed.nativeDynamicLocalImplemented);
    EXPECT_EQ(parsed.defaultOutputDevice, QStringLiteral("Speakers"));
    // 24 valid bits inside 32-bit samples are both named, since they differ.
    EXPECT_EQ(parsed.sharedMixFormatLabel(), QStringLiteral("44.1 kHz | 24-bit in 32-bit | 2 ch"));

    EXPECT_EQ(capabilityError(capabilityMap(4)), "Unsupported native audio bridge schema: 4");
    // The string "3" is refused although the message then shows a supported number: the type
    // counts, not how the value prints.
    EXPECT_EQ(capabilityError(capabilityMap("3")), "Unsupported native audio bridge schema: 3");

    // Schema 2 is still accepted. A reply without this flag reads as not implemented and does not
    // fail.
    EncodableMap schema2 = capabilityMap(2);
    schema2.erase(EncodableValue("nativeDynamicLocalImplemented"));
    EXPECT_FALSE(AudioEngineCapabilities::fromMap(schema2).value().nativeDynamicLocalImplemented);

    EncodableMap noMix = capabilityMap();
    // Zeros are fine as long as the reply says that no mix format is available; the label is then
    // absent. The same zeros together with an available format contradict each other and fail the
    // parse.
    for (const char* key : {"sharedMixSampleRateHz", "sharedMixChannels", "sharedMixBitsPerSample",
                            "sharedMixValidBitsPerSample"})
        noMix.set(key, 0);
    noMix.set("sharedMixFormatAvailable", false);
    EXPECT_EQ(AudioEngineCapabilities::fromMap(noMix).value().sharedMixFormatLabel(), std::nullopt);
    noMix.set("sharedMixFormatAvailable", true);
    EXPECT_EQ(capabilityError(noMix), "Invalid shared mix format");

    EncodableMap blankBackend = capabilityMap();
    // Blank text is refused here, while a blank device name in the state above is tolerated: the
    // backend's name is required.
    blankBackend.set("activeBackend", " ");
    EXPECT_EQ(capabilityError(blankBackend), "Invalid native audio capability: activeBackend");
    EncodableMap badFormats = capabilityMap();
    badFormats.set("nativeDynamicLocalFormats", EncodableList{"flac", ""});
    EXPECT_EQ(capabilityError(badFormats), "Invalid native audio capability: nativeDynamicLocalFormats");
    EncodableMap badBands = capabilityMap();
    // One band is accepted in the base map and zero is not, so a reply has to offer at least one.
    badBands.set("nativeDynamicBandCount", 0);
    EXPECT_EQ(capabilityError(badBands), "Invalid native audio capability: nativeDynamicBandCount");

    // Edits a parsed copy directly, without another parse. The valid bits are still 24, but a
    // float format is labelled by its sample size, so 32-bit float appears.
    AudioEngineCapabilities floatMix = parsed;
    floatMix.sharedMixIsFloat = true;
    floatMix.sharedMixSampleRateHz = 48000;
    EXPECT_EQ(floatMix.sharedMixFormatLabel(), QStringLiteral("48 kHz | 32-bit float | 2 ch"));
}

TEST(OutputDevice, RowsAreFilteredAndSummarised) {
    useEnglish();
    // A row that cannot be shown gives nullopt and no error text. That covers a missing name, a
    // blank one, and an id that is a number.
    EXPECT_EQ(OutputDevice::tryFromMap(EncodableMap{{"id", "a"}}), std::nullopt);
    EXPECT_EQ(OutputDevice::tryFromMap(EncodableMap{{"id", "a"}, {"name", "  "}}), std::nullopt);
    EXPECT_EQ(OutputDevice::tryFromMap(EncodableMap{{"id", 5}, {"name", "DAC"}}), std::nullopt);

    const auto device = OutputDevice::tryFromMap(
        EncodableMap{{"id", ""},
                     {"name", " USB DAC "},
                     {"isDefault", true},
                     {"exclusiveRates", EncodableList{44100, 7999, "48000", 768000, 768001}},
                     {"exclusiveBits", 24},
                     {"sharedMixRateHz", 48000}});
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->name, QStringLiteral("USB DAC"));
    // 7999 and 768001 lie outside the accepted rates, and "48000" is a string. They are left out
    // one by one, so the good rates around them survive; 768000 is the highest rate still allowed.
    EXPECT_EQ(device->exclusiveRates, (QList<int>{44100, 768000}));
    EXPECT_TRUE(device->isDefault);

    // The rates are given in descending order and the summary lists them ascending, so it must not
    // rely on the order of the reply.
    OutputDevice summary{"x", "DAC", false, {48000, 44100}, 24};
    EXPECT_EQ(summary.exclusiveSummary(), QStringLiteral("44.1 and 48 kHz • 24 bit"));
    summary.exclusiveRates = {96000};
    EXPECT_EQ(summary.exclusiveSummary(), QStringLiteral("96 kHz • 24 bit"));
    // The bit depth stays 24, yet without any exclusive rate the device counts as having no
    // bit-perfect support.
    summary.exclusiveRates = {};
    EXPECT_EQ(summary.exclusiveSummary(), QStringLiteral("no bit-perfect support"));
    EXPECT_FALSE(summary.supportsBitPerfect());
}

// Two parsers read the same situation: one takes the reduced facts map, the other the whole state,
// from which the facts are then derived. Expected values are not written out, so a change to one
// reader alone makes the two disagree.
TEST(PlaybackFacts, ReadAsTheWholeStateReadsThem) {
    struct Row {
        const char* name;
        std::function<void(EncodableMap&)> edit;
    };
    const Row rows[] = {
        {"playing", [](EncodableMap&) {}},
        {"ended", [](EncodableMap& m) { m.set("completed", true); }},
        {"stopped with an error", [](EncodableMap& m) {
             m.set("playing", false);
             // The spaces around the text check that both readings treat surrounding blanks alike.
             m.set("error", std::string(" Network read failed: End of file "));
         }},
        {"a station that failed", [](EncodableMap& m) {
             m.set("live", true);
             m.set("liveState", 5);
             m.set("liveError", std::string("Станция замолчала и не отозвалась."));
         }},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so one row's edit cannot leak into the next.
        EncodableMap state = validStateMap(42000);
        row.edit(state);
        const auto facts = PlaybackFacts::fromMap(playbackFactsOf(state));
        ASSERT_TRUE(facts.ok()) << row.name;
        EXPECT_EQ(facts.value(), PlaybackFacts::of(DynamicAudioState::fromMap(state).value())) << row.name;
    }
    // Agreement alone would not show that a key is required. Without playing the facts have to
    // fail, and with their own text instead of the one used for whole states.
    EncodableMap noPlaying = playbackFactsOf(validStateMap());
    noPlaying.erase(EncodableValue("playing"));
    EXPECT_EQ(PlaybackFacts::fromMap(noPlaying).errorMessage(), "Invalid native playback facts: playing");
}
