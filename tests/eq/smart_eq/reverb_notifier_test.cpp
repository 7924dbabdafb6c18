// The studio's reverb settings: what loads from the stored keys (shared with the desktop
// equalizer), the strength's delayed write, and what each change stores and hands on.

#include "app/core/storage/preference_keys.h"
#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"

#include "platform/state/manual_clock.h"
#include "support/drain_events.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using testing_support::drainEvents;
using testing_support::runTask;

// Drives the studio's reverb notifier against a preferences file in a temporary directory, a
// hand-moved clock and a callback that records each state it receives. A test either writes raw
// keys and then builds a notifier to see what it loads, or changes a notifier and reads the keys
// back. A strength change is published at once, but reaches the store and the callback only when
// the clock has moved far enough. Preset, decay and the switch are tasks that finish after storing
// and handing on.
class ReverbNotifierTest : public ::testing::Test {
protected:
    std::shared_ptr<ReverbNotifier> make() {
        // The lambda is a plain function that returns the task made by done(), not a coroutine
        // itself, so the state is recorded as soon as it is called and no coroutine frame depends
        // on the lambda's captures.
        return std::make_shared<ReverbNotifier>(prefs, clock, [this](ReverbState state) -> QCoro::Task<Result<void>> {
            applied.append(state);
            return done();
        });
    }
    static QCoro::Task<Result<void>> done() { co_return Result<void>::success(); }

    QTemporaryDir dir;
    // The path comes from dir, so dir has to stay declared above this member.
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    QList<ReverbState> applied;
};

TEST_F(ReverbNotifierTest, NothingStoredLoadsTheProgramsOneDefaultStrength) {
    EXPECT_EQ(make()->state(), (ReverbState{false, ReverbPreset::hall, 0.55, ReverbDecay::medium}));
    EXPECT_EQ(EqEffectValues{}.reverbAmount, kDefaultReverbStrength) << "the desktop equalizer starts the same";
}

TEST_F(ReverbNotifierTest, StoredValuesLoadByTheSharedRules) {
    struct Case {
        double scale;
        ReverbDecay decay;
    };
    // The scale need not match exactly: 2.005 still loads as longDecay, while 2.02 falls back to
    // medium, the decay used when nothing is stored.
    for (const Case c : {Case{2.005, ReverbDecay::longDecay}, Case{2.02, ReverbDecay::medium},
                         Case{3.0, ReverbDecay::cathedral}, Case{1.0, ReverbDecay::shortDecay}}) {
        prefs->setDouble(prefs::reverbDecayScale.key(), c.scale);
        EXPECT_EQ(make()->state().decay, c.decay) << c.scale;
    }
    prefs->setString(prefs::reverbPreset.key(), QStringLiteral("Concert"));
    EXPECT_EQ(make()->state().preset, ReverbPreset::hall) << "letter case matters";
    prefs->setString(prefs::reverbPreset.key(), QStringLiteral("concert"));
    EXPECT_EQ(make()->state().preset, ReverbPreset::concert);
}

TEST_F(ReverbNotifierTest, AStoredStrengthOutsideTheRangeIsClampedAndAnUnreadableOneIsTheDefault) {
    struct Case {
        double stored;
        double loaded;
    };
    for (const Case c : {Case{1.7, 1.0}, Case{-0.4, 0.0}, Case{0.3, 0.3}}) {
        prefs->setDouble(prefs::reverbIntensity.key(), c.stored);
        EXPECT_EQ(make()->state().intensity, c.loaded) << c.stored;
    }
    prefs->setString(prefs::reverbIntensity.key(), QStringLiteral("much"));
    EXPECT_EQ(make()->state().intensity, 0.55);
    // The integer 80 is read as 80 / 100 = 0.8; it is not clamped to 1.0 like the double 1.7
    // above.
    prefs->setInt(prefs::reverbIntensity.key(), 80);
    EXPECT_DOUBLE_EQ(make()->state().intensity, 0.8) << "whole hundredths from an older version";
}

TEST_F(ReverbNotifierTest, FiveStrengthMovesWithin100MsWriteOnceWithTheLastValue) {
    auto reverb = make();
    QList<double> published;
    const Subscription s = reverb->listen([&](const ReverbState& state) { published << state.intensity; });
    // The moves come at 0, 20, 40, 60 and 80 ms and the loop ends at 100 ms, with nothing written
    // yet. The later advance reaches 239 ms, which is 159 ms after the last move.
    for (const double v : {0.1, 0.2, 0.3, 0.4, 1.2}) {
        reverb->setIntensity(v);
        clock.advance(20ms);
    }
    // Listeners get every move, and 1.2 is already limited to 1.0 when it is published.
    EXPECT_EQ(published, (QList<double>{0.1, 0.2, 0.3, 0.4, 1.0}));
    EXPECT_FALSE(prefs->containsKey(prefs::reverbIntensity.key()));
    clock.advance(139ms);
    EXPECT_EQ(prefs->getDouble(prefs::reverbIntensity.key()), 1.0);
    // The store is written while the clock advances, but the callback is checked only after the
    // event queue has run.
    drainEvents();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0].intensity, 1.0);
}

TEST_F(ReverbNotifierTest, DisposalWritesAPendingStrengthInsteadOfLosingIt) {
    auto reverb = make();
    reverb->setIntensity(0.25);
    reverb->dispose();
    EXPECT_EQ(prefs->getDouble(prefs::reverbIntensity.key()), 0.25);
    clock.advance(500ms);
    EXPECT_EQ(prefs->getDouble(prefs::reverbIntensity.key()), 0.25);
}

TEST_F(ReverbNotifierTest, ChoicesAreStoredUnderTheSharedKeysAndHandedOn) {
    auto reverb = make();
    ASSERT_TRUE(runTask(reverb->setPreset(ReverbPreset::stadium)).ok());
    ASSERT_TRUE(runTask(reverb->setDecay(ReverbDecay::cathedral)).ok());
    ASSERT_TRUE(runTask(reverb->toggle()).ok());
    EXPECT_EQ(prefs->getString(prefs::reverbPreset.key()), QStringLiteral("stadium"));
    EXPECT_EQ(prefs->getDouble(prefs::reverbDecayScale.key()), 3.0);
    EXPECT_EQ(prefs->getBool(prefs::reverbEnabled.key()), true);
    ASSERT_EQ(applied.size(), 3);
    // The strength was never touched, so the last state handed on still carries the default 0.55
    // beside the three changes.
    EXPECT_EQ(applied.last(), (ReverbState{true, ReverbPreset::stadium, 0.55, ReverbDecay::cathedral}));
    EXPECT_EQ(make()->state(), reverb->state()) << "a new reader loads what was stored";
}

}  // namespace
