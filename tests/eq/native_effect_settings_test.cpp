// The effect settings' range check and their engine maps.

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/effect_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;
using namespace torvelina::native_audio;

// Puts each field it sets at one end of its allowed range. EveryBoundPasses then moves the same
// fields to the opposite end, so both limits are shown to be inclusive. frequencyHz keeps its
// default here because its upper limit depends on the sample rate.
DynamicEqBandSettings atBounds() {
    DynamicEqBandSettings s;
    s.quality = 0.1;
    s.detectorQuality = 18.0;
    s.maximumCutDb = 0.0;
    s.fixedThresholdDb = -120.0;
    s.adaptiveOffsetDb = 30.0;
    s.ratio = 1.0;
    s.kneeDb = 24.0;
    s.detectorAttackMs = 0.1;
    s.gainAttackMs = 0.1;
    s.detectorReleaseMs = 5000.0;
    s.gainReleaseMs = 5000.0;
    s.learningMs = 0.0;
    s.baselineTrackingMs = 100.0;
    return s;
}

// Turns the outcome of validate into text, so a test can compare acceptance and the exact message
// in the same way. Only ArgumentError is caught; another exception type would escape and fail the
// test.
std::string refusal(const DynamicEqBandSettings& s, double rate) {
    try {
        validate(s, rate);
    } catch (const ArgumentError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(DynamicEqBandSettings, EveryBoundPasses) {
    EXPECT_EQ(refusal(atBounds(), 48000.0), "accepted");
    DynamicEqBandSettings upper = atBounds();
    upper.quality = 18.0;
    upper.detectorQuality = 0.1;
    upper.maximumCutDb = 6.0;
    upper.fixedThresholdDb = 0.0;
    upper.adaptiveOffsetDb = 0.0;
    upper.ratio = 20.0;
    upper.kneeDb = 0.0;
    upper.detectorAttackMs = 500.0;
    upper.detectorReleaseMs = 1.0;
    upper.gainAttackMs = 500.0;
    upper.gainReleaseMs = 1.0;
    upper.learningMs = 10000.0;
    upper.baselineTrackingMs = 60000.0;
    upper.frequencyHz = 10.0;
    // 8000 and 768000 Hz are the ends of the accepted rate range, and a band at 10 Hz, the lowest
    // allowed, has to pass at both.
    EXPECT_EQ(refusal(upper, 8000.0), "accepted");
    EXPECT_EQ(refusal(upper, 768000.0), "accepted");
}

// The limit is 0.49 times the rate: 48000 gives 23520, which is still accepted, while 44100 gives
// 21609 and refuses the same band.
TEST(DynamicEqBandSettings, TheBandsUpperBoundFollowsTheRate) {
    DynamicEqBandSettings s;
    s.frequencyHz = 23520.0;
    EXPECT_EQ(refusal(s, 48000.0), "accepted");
    EXPECT_EQ(refusal(s, 44100.0),
              "Invalid argument (frequencyHz): must be finite and inside 10.0..21609.0: 23520.0");
}

TEST(DynamicEqBandSettings, ANaNFailsNamingItsFieldAndTheRateComesFirst) {
    // Walking the range table itself means a row added there is tested too. Each pass starts from
    // fresh defaults and spoils one field, so the name in the error can only come from that field.
    for (const DynamicEqFieldRange& row : kDynamicEqFieldRanges) {
        const QString name = QString::fromLatin1(row.range.name.data(), qsizetype(row.range.name.size()));
        DynamicEqBandSettings s;
        s.*row.field = std::numeric_limits<double>::quiet_NaN();
        try {
            validate(s, 48000.0);
            ADD_FAILURE() << name.toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), name);
            EXPECT_TRUE(std::string(e.what()).ends_with(": NaN")) << e.what();
        }
    }
    // Both the ratio and the rate are out of range in the first call, and the message names the
    // rate. With a valid rate the ratio is reported.
    DynamicEqBandSettings s;
    s.ratio = 25.0;
    EXPECT_EQ(refusal(s, 4000.0),
              "Invalid argument (sampleRate): must be finite and inside 8000.0..768000.0: 4000.0");
    EXPECT_EQ(refusal(s, 48000.0), "Invalid argument (ratio): must be finite and inside 1.0..20.0: 25.0");
    // The ratio is put back in range so that quality is the only field left to refuse.
    s.ratio = 4.0;
    s.quality = 20.0;
    EXPECT_EQ(refusal(s, 48000.0), "Invalid argument (quality): must be finite and inside 0.1..18.0: 20.0");
}

TEST(NativeEffectMaps, KeysInFieldOrder) {
    // Collects the keys in the map's own iteration order, so comparing the vectors checks the
    // order as well as the names. Each key must be text, as it is dereferenced unchecked.
    const auto keysOf = [](const toolkit::EncodableMap& map) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : map) keys.push_back(*key.text());
        return keys;
    };
    DynamicEqBandSettings dynamic;
    dynamic.thresholdMode = DynamicEqThresholdMode::fixed;
    const toolkit::EncodableMap d = toMap(dynamic);
    EXPECT_EQ(keysOf(d),
              (std::vector<std::string>{
                  "enabled", "frequencyHz", "quality", "detectorQuality", "maximumCutDb", "thresholdMode",
                  "fixedThresholdDb", "adaptiveOffsetDb", "ratio", "kneeDb", "detectorAttackMs",
                  "detectorReleaseMs", "gainAttackMs", "gainReleaseMs", "learningMs", "baselineTrackingMs"}));
    // Enum values travel as their names, not as numbers.
    EXPECT_EQ(*d.find("thresholdMode"), toolkit::EncodableValue("fixed"));
    EXPECT_EQ(keysOf(toMap(WidebandCompressorSettings{})),
              (std::vector<std::string>{"enabled", "thresholdDbfs", "ratio", "kneeDb", "attackMs",
                                        "releaseMs", "maximumReductionDb"}));
    ReverbSettings reverb;  // off, but every key is there
    reverb.preset = ReverbPreset::stadium;
    const toolkit::EncodableMap r = reverb.toMap();
    EXPECT_EQ(keysOf(r), (std::vector<std::string>{"enabled", "amount", "preset", "wet", "roomSize",
                                                   "damping", "width", "decayScale"}));
    EXPECT_EQ(*r.find("preset"), toolkit::EncodableValue("stadium"));
}

}  // namespace
