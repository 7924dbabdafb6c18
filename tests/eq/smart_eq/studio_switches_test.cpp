// The studio's switching steps on the graphic surface (reset, flatness, band count) and the bass
// and crystal amounts as they load and reach the engine.

#include "app/core/storage/preference_keys.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"
#include "app/features/smart_eq/presentation/providers/effect_amount_notifier.h"
#include "app/features/smart_eq/presentation/providers/simple_eq_controller.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "platform/state/manual_clock.h"
#include "support/drain_events.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;
using testing_support::runTask;

// The stores built in these tests share one preferences file in a temporary directory, and the
// router sits in front of a recording engine with the simple surface active. The members are
// declared in the order they need one another.
class StudioSwitchesTest : public ::testing::Test {
protected:
    // Loading is started and drained before the controller is returned. Otherwise a load that
    // finishes late could fall into the middle of a test's edits.
    std::shared_ptr<SimpleEqController> simple() {
        auto controller = std::make_shared<SimpleEqController>(router, std::make_shared<ParametricEqStore>(prefs),
                                                               std::make_shared<SimpleEqStore>(prefs), clock);
        controller->startLoading();
        drainEvents();
        return controller;
    }
    static QList<double> gainsOf(const SimpleEqController& c) {
        QList<double> gains;
        for (const eq::EqPoint& p : c.state().document().graphicPoints()) gains << p.gainDb;
        return gains;
    }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    std::shared_ptr<RecordingSmartEqEngine> engine = std::make_shared<RecordingSmartEqEngine>();
    std::shared_ptr<EqOutputRouter> router = std::make_shared<EqOutputRouter>(engine, EqSurface::simple);
};

TEST_F(StudioSwitchesTest, ResetZeroesEveryBandAndKeepsCountIdAndSwitch) {
    auto c = simple();
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::graphic31)).ok());
    ASSERT_TRUE(runTask(c->setEnabled(true)).ok());
    // One raised band and a name of its own give the reset something to undo. The id is copied
    // before the reset for the comparison afterwards.
    c->previewBandGain(4, 6.0);
    ASSERT_TRUE(runTask(c->renameDocument(QStringLiteral("Mine"))).ok());
    const QString id = c->state().document().presetId();
    ASSERT_TRUE(runTask(c->reset()).ok());
    const eq::EqDocument& d = c->state().document();
    EXPECT_EQ(d.mode(), eq::EqMode::graphic31);
    EXPECT_EQ(d.presetId(), id);
    EXPECT_TRUE(d.enabled());
    // The name is not kept: reset puts the default name back along with the flat gains.
    EXPECT_EQ(d.name(), QStringLiteral("TORVELINA EQ"));
    EXPECT_EQ(gainsOf(*c), QList<double>(31, 0.0));
    EXPECT_TRUE(c->state().isFlat());
}

TEST_F(StudioSwitchesTest, FlatMeansEveryGainBelowOneHundredthOfADecibelAndNaNIsNotFlat) {
    struct Case {
        double gain;
        bool flat;
    };
    // The limit is exclusive: 0.009 counts as flat on both sides of zero and 0.01 does not. A
    // comparison with NaN is false, so a broken gain is not passed off as flat.
    for (const Case k : {Case{0.009, true}, Case{-0.009, true}, Case{0.01, false}, Case{std::nan(""), false}})
        EXPECT_EQ(SimpleEqProjection::isFlatGain(k.gain), k.flat) << k.gain;
    auto c = simple();
    EXPECT_TRUE(c->state().isFlat());
    for (const Case k : {Case{0.009, true}, Case{0.01, false}}) {
        // The list is changed as a copy and put into a new state, so the controller's own document
        // stays flat for the next round. A single band at 0.01 dB is enough to make the whole
        // state not flat.
        QList<eq::EqPoint> points = c->state().document().graphicPoints();
        points[2] = points[2].copyWith(k.gain);
        const SimpleEqState state(c->state().document().copyWith({.graphicPoints = points}), false);
        EXPECT_EQ(state.isFlat(), k.flat) << k.gain;
    }
}

TEST_F(StudioSwitchesTest, TenToThirtyOneAndBackKeepsTheCurveWithinHalfADecibel) {
    auto c = simple();
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::graphic10)).ok());
    // A smooth curve of almost one sine period, from about +3.9 dB at band 3 to about -4.0 dB at
    // band 8, so the conversion is tried with both rises and cuts.
    for (int i = 0; i < 10; ++i) c->previewBandGain(i, 4.0 * std::sin(i * 0.6));
    ASSERT_TRUE(runTask(c->commit()).ok());
    // The gains are taken after the commit and copied out, since both switches replace the
    // document.
    const QList<double> before = gainsOf(*c);
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::graphic31)).ok());
    EXPECT_EQ(c->state().document().graphicPoints().size(), 31);
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::graphic10)).ok());
    const QList<double> after = gainsOf(*c);
    ASSERT_EQ(after.size(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(after[i], before[i], 0.5) << "band " << i;
    // Both calls below report success, so only the number of documents the engine received can
    // show that they did nothing.
    const auto unchanged = engine->documents.size();
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::graphic10)).ok());
    ASSERT_TRUE(runTask(c->setMode(eq::EqMode::parametric24)).ok());
    EXPECT_EQ(engine->documents.size(), unchanged) << "the same count or another family: nothing";
}

// Gives the amount tests a suite name of their own on the same fixture.
class StudioAmountsTest : public StudioSwitchesTest {};

TEST_F(StudioAmountsTest, StoredCrystalAmountsAreReadAsHundredthsOrClamped) {
    struct Case {
        std::optional<std::int64_t> hundredths;
        std::optional<double> fraction;
        double loaded;
    };
    // An integer counts as hundredths, so 85 gives 0.85, and 150 gives 1.5, which is cut to 1.0. A
    // floating-point value is a fraction already and is only clamped: 3.0 to 1.0 and -1.0 to 0.0.
    // With nothing stored the default of 0.7 applies.
    const Case cases[] = {{85, std::nullopt, 0.85}, {150, std::nullopt, 1.0}, {std::nullopt, 3.0, 1.0},
                          {std::nullopt, -1.0, 0.0}, {std::nullopt, std::nullopt, 0.7}};
    for (const Case& k : cases) {
        // The key is removed first, so a value left by the previous case cannot be read in its
        // place.
        prefs->remove(prefs::crystalSoundIntensity.key());
        if (k.hundredths) prefs->setInt(prefs::crystalSoundIntensity.key(), *k.hundredths);
        if (k.fraction) prefs->setDouble(prefs::crystalSoundIntensity.key(), *k.fraction);
        auto crystal = CrystalSoundNotifier::create(prefs, engine, clock);
        EXPECT_DOUBLE_EQ(crystal->state().amount, k.loaded);
        // Reading an integer also rewrites it as a fraction, clamped if need be: 85 is stored as
        // 0.85 afterwards. Without that the key would go on holding two different scales.
        if (k.hundredths) {
            EXPECT_DOUBLE_EQ(*prefs->getDouble(prefs::crystalSoundIntensity.key()), k.loaded);
        }
    }
    // A value of the wrong type is treated like a missing one and gives the default.
    prefs->setString(prefs::crystalSoundIntensity.key(), QStringLiteral("loud"));
    EXPECT_EQ(CrystalSoundNotifier::create(prefs, engine, clock)->state().amount, 0.7);
    prefs->setDouble(prefs::bassBoostGain.key(), 9.0);
    EXPECT_EQ(BassBoostNotifier::create(prefs, engine, clock)->state().amount, 1.0) << "never pushed as stored";
}

TEST_F(StudioAmountsTest, BassAtHalfPushesItsThreeLowBandsAndZeroElsewhere) {
    auto bass = BassBoostNotifier::create(prefs, engine, clock);
    drainEvents();
    ASSERT_TRUE(runTask(bass->toggle()).ok());
    // Nothing is stored, so the default amount of 0.5 is used. The boost is 1.5 dB at 32 and 64
    // Hz, half of that at 125 Hz and zero from 250 Hz up, and the zero bands are sent along too.
    const EqCurveDb expected = {{32, 1.5}, {64, 1.5}, {125, 0.75}, {250, 0.0},  {500, 0.0},
                                {1000, 0.0}, {2000, 0.0}, {4000, 0.0}, {8000, 0.0}, {16000, 0.0}};
    EXPECT_EQ(engine->bass.last().bands, expected);
    EXPECT_EQ(engine->bass.last().level, 0.5);
}

TEST_F(StudioAmountsTest, AToggleMadeRightAfterCreationIsNotUndoneByTheLoad) {
    prefs->setInt(prefs::crystalSoundIntensity.key(), 40);
    // The events are left undrained between creation and toggle, so the load's remaining work runs
    // after the switch has been turned on. The stored amount, 40 hundredths, must still arrive as
    // 0.4.
    auto crystal = CrystalSoundNotifier::create(prefs, engine, clock);
    (void)runTask(crystal->toggle());
    drainEvents();
    EXPECT_EQ(crystal->state(), (EffectAmountState{true, 0.4}));
    // The switch is stored as well, so the late load has not written its older value back either.
    EXPECT_EQ(prefs->getBool(prefs::crystalSoundEnabled.key()), true);
}

}  // namespace
