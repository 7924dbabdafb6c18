// The effect profiles: amounts to the settings the engine runs.

#include "app/features/eq/domain/bass_profile.h"
#include "app/features/eq/domain/crystal_profile.h"
#include "app/features/eq/domain/dynamic_eq_profile.h"
#include "app/features/eq/domain/reverb_profile.h"
#include "app/features/eq/domain/reverb_vocabulary.h"
#include "app/features/eq/domain/wideband_compressor_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;
using namespace torvelina::native_audio;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The gains are compared exactly, so a changed constant or a different order of arithmetic shows
// up here. The coefficients are checked separately: each section, measured at its own frequency,
// must give the gain its band names.
TEST(BassProfile, FullAndHalfAmount) {
    const BassSettings full = BassProfile.settingsFor(true, 1.0, 48000.0);
    ASSERT_EQ(full.sections.size(), 4);
    const double gains[] = {11.800663044410836, 1.1599764157906984, -1.9488155018648698,
                            -0.32033350745004224};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(full.sections[i].band.gainDb, gains[i]);
        EXPECT_EQ(full.sections[i].id, QStringLiteral("torvelina-bass-%1").arg(i));
        EXPECT_NEAR(full.sections[i].coefficients.magnitudeDb(full.sections[i].band.frequencyHz, 48000.0),
                    gains[i], 1e-9);
    }
    EXPECT_EQ(full.headroomDb, 12.5);
    EXPECT_TRUE(full.enabled);
    // Gains and headroom scale linearly with the amount: half of 12.5 dB headroom is 6.25, and the
    // first section drops to about 5.9 dB.
    const BassSettings half = BassProfile.settingsFor(true, 0.5, 48000.0);
    EXPECT_EQ(half.sections[0].band.gainDb, gains[0] * 0.5);
    EXPECT_EQ(half.headroomDb, 6.25);
    // The response sums all four sections, so the peak may differ a little from the first
    // section's own gain. Hence the wide tolerance.
    EXPECT_NEAR(BassProfile.responseDbAt(1.0, 59.87154589440979), 11.8, 0.5);
}

// The enabled flag repeats the switch and says nothing about whether there is work to do. An
// amount of 1e-10 stays enabled, yet gives no sections and takes no headroom.
TEST(SectionEffects, QuietOrOffGiveNoSections) {
    const BassSettings tiny = BassProfile.settingsFor(true, 1e-10, 48000.0);
    EXPECT_TRUE(tiny.enabled);
    EXPECT_TRUE(tiny.sections.isEmpty());
    EXPECT_EQ(tiny.headroomDb, 0.0);
    // Switching off drops the sections but keeps the amount, so the setting survives until the
    // effect is switched on again.
    const CrystalSettings off = CrystalProfile.settingsFor(false, 0.8, 48000.0);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.amount, 0.8);
    EXPECT_TRUE(off.sections.isEmpty());
    const CrystalSettings nan = CrystalProfile.settingsFor(true, kNaN, 48000.0);
    EXPECT_EQ(nan.amount, 0.0);
    EXPECT_TRUE(nan.sections.isEmpty());
    // An amount above the range is limited to 1.0 before it is used, so 2.0 gives the full set of
    // sections.
    const CrystalSettings crystal = CrystalProfile.settingsFor(true, 2.0, 44100.0);
    ASSERT_EQ(crystal.sections.size(), 3);
    EXPECT_EQ(crystal.amount, 1.0);
    EXPECT_EQ(crystal.headroomDb, 5.5);
    EXPECT_EQ(crystal.sections[2].band.type, audio::ParametricEqFilterType::highShelf);
    EXPECT_EQ(crystal.sections[2].id, QStringLiteral("torvelina-crystal-2"));
}

// Without a decay argument the scale is 1.5, the medium decay. The full amount would give a wet
// level of 0.42 * 2.15 = 0.903, which the cap brings down to 0.9.
TEST(ReverbProfile, RoomsWetAndHeadroom) {
    const ReverbSettings hall = ReverbProfile::settingsFor(true, ReverbPreset::hall, 1.0);
    EXPECT_EQ(hall.wet, 0.9);
    EXPECT_EQ(hall.headroomDb, 8.0);
    EXPECT_EQ(hall.roomSize, 0.87);
    EXPECT_EQ(hall.damping, 0.38);
    EXPECT_EQ(hall.width, 0.9);
    EXPECT_EQ(hall.decayScale, 1.5);
    // When off, only wet and headroom fall to zero. Room size, decay and amount still follow the
    // arguments.
    const ReverbSettings off =
        ReverbProfile::settingsFor(false, ReverbPreset::stadium, 0.7, ReverbDecay::cathedral);
    EXPECT_EQ(off.wet, 0.0);
    EXPECT_EQ(off.headroomDb, 0.0);
    EXPECT_EQ(off.roomSize, 0.965);
    EXPECT_EQ(off.decayScale, 3.0);
    EXPECT_EQ(off.amount, 0.7);
    EXPECT_EQ(ReverbProfile::settingsFor(true, ReverbPreset::room, kNaN).wet, 0.0);
    // The wet level follows a power curve below the cap: at 0.5 it is about 0.651 * 0.903 = 0.588,
    // more than half of the maximum. At 0.999 the curve gives about 0.902, so the cap already
    // applies.
    EXPECT_NEAR(ReverbProfile::wetForAmount(0.5), std::pow(0.5, 0.62) * 0.42 * 2.15, 1e-15);
    EXPECT_EQ(ReverbProfile::wetForAmount(0.999), 0.9);
    EXPECT_EQ(ReverbProfile::presetFromId(QStringLiteral("stadium")), ReverbPreset::stadium);
    // Ids are matched with their exact case. A different case, an empty id and no id at all fall
    // back to the hall.
    for (const auto& other : {std::optional<QString>(QStringLiteral("Stadium")),
                              std::optional<QString>(QString()), std::optional<QString>()})
        EXPECT_EQ(ReverbProfile::presetFromId(other), ReverbPreset::hall);
}

// A scale matches a decay within a small tolerance, so 0.995 still finds the short one. Anything
// else falls back to medium: 2.5 lies between long at 2.0 and cathedral at 3.0 and is not rounded
// to either.
TEST(ReverbVocabulary, DecayLookupAndSendLevel) {
    EXPECT_EQ(reverbDecayFromScale(1.5), ReverbDecay::medium);
    EXPECT_EQ(reverbDecayFromScale(1.505), ReverbDecay::medium);
    EXPECT_EQ(reverbDecayFromScale(2.0), ReverbDecay::longDecay);
    EXPECT_EQ(reverbDecayFromScale(2.5), ReverbDecay::medium);
    EXPECT_EQ(reverbDecayFromScale(0.995), ReverbDecay::shortDecay);
    EXPECT_EQ(reverbDecayFromScale(kNaN), ReverbDecay::medium);
    EXPECT_EQ(reverbSendLevel(-1.0), 0.0);
    EXPECT_EQ(reverbSendLevel(2.0), 1.0);
}

// The amount tables of the dynamic EQ band and the compressor, one row per amount given.
TEST(DynamicAndCompressorProfiles, FollowTheAmount) {
    struct Row {
        double given;
        double cutDb, offsetDb;                    // dynamic EQ
        double thresholdDbfs, ratio, reductionDb;  // compressor
    };
    // With the amount a limited to 0..1, every column is linear: cut 4a, offset 9 - 6a, threshold
    // -14 - 6a, ratio 1 + a and reduction 6a. For 0.25 that gives 1, 7.5, -15.5, 1.25 and 1.5. NaN
    // counts as 0.5 here, unlike the crystal and reverb profiles, where it counts as 0.
    const Row rows[] = {
        {0.0, 0.0, 9.0, -14.0, 1.0, 0.0},   {1.0, 4.0, 3.0, -20.0, 2.0, 6.0},
        {0.25, 1.0, 7.5, -15.5, 1.25, 1.5}, {kNaN, 2.0, 6.0, -17.0, 1.5, 3.0},
        {-3.0, 0.0, 9.0, -14.0, 1.0, 0.0},  {7.0, 4.0, 3.0, -20.0, 2.0, 6.0},
    };
    for (const Row& r : rows) {
        const DynamicEqBandSettings d = DynamicEqProfile::settingsFor(r.given);
        EXPECT_EQ(d.maximumCutDb, r.cutDb) << r.given;
        EXPECT_EQ(d.adaptiveOffsetDb, r.offsetDb) << r.given;
        EXPECT_TRUE(d.enabled);
        EXPECT_EQ(d.frequencyHz, 3200.0);
        EXPECT_EQ(d.quality, 1.4);
        EXPECT_EQ(d.detectorQuality, 1.4);
        EXPECT_EQ(d.thresholdMode, DynamicEqThresholdMode::adaptive);
        // Even the rows given NaN or an amount out of range must produce a band that passes the
        // engine's own validation.
        EXPECT_NO_THROW(validate(d, 44100.0));
        // The compressor's values do not depend on the switch, so a disabled one carries the same
        // settings as an enabled one.
        for (const bool enabled : {true, false}) {
            const WidebandCompressorSettings c = WidebandCompressorProfile::settingsFor(enabled, r.given);
            EXPECT_EQ(c.enabled, enabled);
            EXPECT_EQ(c.thresholdDbfs, r.thresholdDbfs) << r.given;
            EXPECT_EQ(c.ratio, r.ratio) << r.given;
            EXPECT_EQ(c.maximumReductionDb, r.reductionDb) << r.given;
            EXPECT_EQ(c.kneeDb, 8.0);
            EXPECT_EQ(c.attackMs, 60.0);
            EXPECT_EQ(c.releaseMs, 300.0);
        }
    }
}

}  // namespace
