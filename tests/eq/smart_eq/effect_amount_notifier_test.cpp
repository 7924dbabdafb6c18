// The bass and crystal amounts: loading, throttled pushes, the delayed save and disposal.

#include "app/core/services/enhancement_curve.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/smart_eq/presentation/providers/effect_amount_notifier.h"

#include "platform/state/manual_clock.h"
#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "support/drain_events.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;
using testing_support::runTask;

// Checks how the two effect amounts travel from a setter to the audio engine and to the
// preferences. A change to an effect that is on is pushed at once, later ones in quick succession
// are merged, and the save waits until the changes stop. Loading is asynchronous, so each test
// creates its notifier and drains the events before looking at state or pushes. The manual clock
// then decides when the delayed steps run.
class EffectAmountNotifierTest : public ::testing::Test {
protected:
    // Reduces the recorded bass pushes to their levels, in push order, so a whole sequence can be
    // compared at once.
    QList<double> bassLevels() const {
        QList<double> levels;
        for (const auto& call : engine->bass) levels << call.level;
        return levels;
    }

    // Declared first because the store below loads from a path inside it, and so removed last.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    std::shared_ptr<RecordingSmartEqEngine> engine = std::make_shared<RecordingSmartEqEngine>();
};

TEST_F(EffectAmountNotifierTest, LoadingPushesTheBassAlwaysAndTheCrystalOnlyWhenOn) {
    auto bass = BassBoostNotifier::create(prefs, engine, clock);
    auto crystal = CrystalSoundNotifier::create(prefs, engine, clock);
    drainEvents();
    // The inner parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(bass->state(), (EffectAmountState{false, 0.5}));
    EXPECT_EQ(crystal->state(), (EffectAmountState{false, 0.7}));
    ASSERT_EQ(engine->bass.size(), 1);
    EXPECT_TRUE(engine->bass[0].bands.empty()) << "off: an empty curve";
    EXPECT_TRUE(engine->crystal.isEmpty());
}

TEST_F(EffectAmountNotifierTest, ACrystalIntensityInHundredthsIsReadAndRewrittenAsAFraction) {
    prefs->setBool(prefs::crystalSoundEnabled.key(), true);
    // An integer 40 stands for 40 hundredths; loading divides it to 0.4 and stores that back as a
    // double, so the next load finds a fraction.
    prefs->setInt(prefs::crystalSoundIntensity.key(), 40);
    auto crystal = CrystalSoundNotifier::create(prefs, engine, clock);
    drainEvents();
    EXPECT_EQ(crystal->state(), (EffectAmountState{true, 0.4}));
    EXPECT_EQ(prefs->getDouble(prefs::crystalSoundIntensity.key()), 0.4);
    ASSERT_EQ(engine->crystal.size(), 1);
    EXPECT_EQ(engine->crystal[0].bands, CrystalSoundService::calculateCurve(0.4));
}

TEST_F(EffectAmountNotifierTest, ThreeChangesThirtyMsApartPushTheFirstAndTheLastThenSave) {
    prefs->setBool(prefs::bassBoostEnabled.key(), true);
    auto bass = BassBoostNotifier::create(prefs, engine, clock);
    drainEvents();
    // Removes the push made by loading, leaving only those caused by the setters.
    engine->bass.clear();
    bass->setGain(0.6);
    clock.advance(30ms);
    bass->setGain(0.7);
    clock.advance(30ms);
    bass->setGain(0.8);
    // At 60 ms only the first value is out: 0.7 was held back and then replaced by 0.8, so it
    // never reaches the engine.
    EXPECT_EQ(bassLevels(), QList<double>{0.6});
    EXPECT_FALSE(prefs->containsKey(prefs::bassBoostGain.key()));
    // Long enough after the last change for both the held push and the delayed save to be due.
    clock.advance(150ms);
    EXPECT_EQ(bassLevels(), (QList<double>{0.6, 0.8}));
    EXPECT_EQ(engine->bass.last().bands, BassEnhancementService::calculateCurve(0.8));
    EXPECT_EQ(prefs->getDouble(prefs::bassBoostGain.key()), 0.8);
}

TEST_F(EffectAmountNotifierTest, AChangeWhileOffIsSavedButNotPushedAndTheSameValueDoesNothing) {
    auto bass = BassBoostNotifier::create(prefs, engine, clock);
    drainEvents();
    engine->bass.clear();
    // Amounts are held between 0 and 1, so 1.5 is stored as 1.0 and, further down, -2 as 0.0.
    bass->setGain(1.5);
    clock.advance(150ms);
    EXPECT_TRUE(engine->bass.isEmpty());
    EXPECT_EQ(prefs->getDouble(prefs::bassBoostGain.key()), 1.0);
    // With the key gone, a save of the unchanged value would show up as the key coming back.
    prefs->remove(prefs::bassBoostGain.key());
    bass->setGain(1.0);
    clock.advance(150ms);
    EXPECT_FALSE(prefs->containsKey(prefs::bassBoostGain.key())) << "the same value: no save";
    bass->setGain(-2);
    clock.advance(150ms);
    EXPECT_EQ(prefs->getDouble(prefs::bassBoostGain.key()), 0.0);
}

TEST_F(EffectAmountNotifierTest, DisposalPushesAndSavesAChangeMadeJustBefore) {
    prefs->setBool(prefs::crystalSoundEnabled.key(), true);
    auto crystal = CrystalSoundNotifier::create(prefs, engine, clock);
    drainEvents();
    crystal->setIntensity(0.2);
    clock.advance(20ms);
    crystal->setIntensity(0.3);
    // 0.3 came 20 ms after 0.2 and is still waiting for its push and save; disposal has to carry
    // out both instead of dropping them.
    crystal->dispose();
    drainEvents();
    EXPECT_EQ(prefs->getDouble(prefs::crystalSoundIntensity.key()), 0.3);
    EXPECT_EQ(engine->crystal.last().level, 0.3);
    // Time passing after disposal must not bring a late push of another value.
    clock.advance(200ms);
    EXPECT_EQ(engine->crystal.last().level, 0.3);
}

TEST_F(EffectAmountNotifierTest, ToggleStoresTheSwitchAndPushes) {
    auto bass = BassBoostNotifier::create(prefs, engine, clock);
    drainEvents();
    ASSERT_TRUE(runTask(bass->toggle()).ok());
    EXPECT_EQ(prefs->getBool(prefs::bassBoostEnabled.key()), true);
    // Switched on, the effect sends the curve of its default amount, 0.5, in place of the empty
    // one.
    EXPECT_EQ(engine->bass.last().bands, BassEnhancementService::calculateCurve(0.5));
}

}  // namespace
