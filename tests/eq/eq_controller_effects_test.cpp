// The equalizer controller's effect operations: what each leaves in the state, in the preferences
// and on screen when the engine takes the change, refuses it, or cannot take native processing
// for the current item, with the effect on or off.

#include "support/eq_controller_rig.h"

#include "app/features/eq/domain/dynamic_eq_profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;
using namespace eq_test;
using Value = PreferencesStore::Value;

// How the test engine answers once the controller has started. `fails` makes its calls end with
// "boom", the text the error messages in the table carry. `cannotPlayNative` is no failure: the
// table expects the requested value to be kept and stored, at most with a note that it will apply
// later.
enum class Engine { takesIt, fails, cannotPlayNative };

// One scenario of the table below. The engine's behaviour, the operation and the expected outcome
// travel together so that `runRow` can replay each scenario on a rig of its own. The rows use
// positional initialisers, so the order of the fields is part of the table's format.
struct Row {
    const char* what;
    // `runRow` writes only the bool and double alternatives of `Value`. A row that needs a saved
    // integer or string needs a matching branch there too, or its setting will not reach the
    // store.
    std::vector<std::pair<const char*, Value>> saved;  // preferences before the start
    Engine engine;
    // Switch operations return a plain task and can be given as they are. Operations that return a
    // `Result` have to be wrapped in `succeeding`, which also checks that they report success even
    // where the engine refuses the change.
    std::function<QCoro::Task<>(EqController&)> operation;
    std::function<void(const EqState&)> expectState;
    const char* key;
    // A stored `false` still counts as a value here, because the optional is tested and not its
    // content. The type matters as well: the integer 526 and the double 526.0 are different
    // alternatives and do not compare equal.
    std::optional<Value> stored;  // none: the key holds what it held before
    // Without a text the row demands that no message is shown at all, so a refusal that is
    // expected to leave a message must spell it out in full.
    std::optional<const char*> text;
};

// The operations that store their value first answer with a Result: every row's goes through.
QCoro::Task<> succeeding(QCoro::Task<Result<void>> operation) {
    // The task is taken by value and moved into the await, so it lives in this coroutine's frame
    // until it ends. The check that follows has to be an EXPECT: the ASSERT macros contain a plain
    // `return`, which a coroutine does not allow.
    const Result<void> done = co_await std::move(operation);
    EXPECT_TRUE(done.ok()) << (done.ok() ? std::string() : done.errorMessage());
}

// Runs one scenario in a fixed order: save the settings, start with a working engine, note the
// stored value, set the engine's behaviour, operate, then compare state, file and message. Moving
// the engine's behaviour before the start would test the restoring of saved effects instead of the
// operation.
void runRow(const Row& row) {
    // Adds the row's name to the failures reported below, since the rows share the same check
    // lines.
    SCOPED_TRACE(row.what);
    ControllerRig rig;
    for (const auto& [key, value] : row.saved) {
        const QString k = QString::fromLatin1(key);
        if (const bool* b = std::get_if<bool>(&value)) rig.preferences->setBool(k, *b);
        if (const double* d = std::get_if<double>(&value)) rig.preferences->setDouble(k, *d);
    }
    rig.start();
    // Read after the start, because loading may itself rewrite settings. If the key was never
    // written this is empty, and a row without `stored` then proves that the operation left the
    // key absent.
    const std::optional<Value> before = rig.preferences->get(QString::fromLatin1(row.key));
    // The start has already gone through with a willing engine, so saved effects are on by now and
    // only the operation meets the refusal.
    if (row.engine == Engine::fails) rig.engine->failAll = "boom";
    if (row.engine == Engine::cannotPlayNative) rig.engine->canActivate = false;

    rig.run(row.operation(*rig.controller));

    const EqState& s = rig.state();
    row.expectState(s);
    // Both progress flags must be down on each path, including the refused ones. A flag left up
    // after a failure would keep the controller looking busy although its operation has ended.
    EXPECT_FALSE(s.isDynamicEqTransitioning());
    EXPECT_FALSE(s.isApplying());
    // A second store is loaded from the same file, so the comparison covers what reached the disk
    // and not merely what the controller's own store holds in memory.
    const auto reread = PreferencesStore::load(rig.preferences->filePath());
    EXPECT_EQ(reread->get(QString::fromLatin1(row.key)), row.stored ? row.stored : before);
    // With no expected text the other branch requires an empty message; its streamed text is
    // evaluated only when that check fails, which is when there is a message to print.
    if (row.text)
        EXPECT_EQ(s.errorMessage(), QString::fromUtf8(*row.text));
    else
        EXPECT_FALSE(s.errorMessage()) << s.errorMessage()->toStdString();
}

TEST(EqControllerEffects, EachOperationLeavesStateStoreAndTextAsTheEngineAllows) {
    // Shortens the saved settings that switch an effect on. Amount rows need it because an amount
    // goes to the engine only while its effect is on: with bass off, the failing engine leaves no
    // message.
    const auto on = [](const char* key) { return std::pair<const char*, Value>(key, true); };
    // The groups differ in what a refusal undoes. A refused bass amount stays at 0.8 in state and
    // store, a refused reverb amount returns to 0.55 and is not stored, and a refused hall length
    // is written back, so its key holds 1.5 even though nothing was saved under it before. Amounts
    // are limited first: 1.4 becomes 1.0 in both places. The fixed gain keeps 5.255 in the state
    // while the store receives 526 hundredths.
    const std::vector<Row> rows = {
        // Switches: the flag is stored once the graph took it, and rolled back when it did not.
        {"bass on",
         {},
         Engine::takesIt,
         [](auto& c) { return c.setBassEnabled(true); },
         [](auto& s) { EXPECT_TRUE(s.isBassEnabled()); },
         "bass_boost_enabled",
         true,
         std::nullopt},
        {"bass on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setBassEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isBassEnabled()); },
         "bass_boost_enabled",
         std::nullopt,
         "ZIDIZOV not enabled: boom"},
        {"bass on, item cannot play native",
         {},
         Engine::cannotPlayNative,
         [](auto& c) { return c.setBassEnabled(true); },
         [](auto& s) { EXPECT_TRUE(s.isBassEnabled()); },
         "bass_boost_enabled",
         true,
         std::nullopt},
        {"crystal on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setCrystalEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isCrystalEnabled()); },
         "crystal_sound_enabled",
         std::nullopt,
         "VIZADIV not enabled: boom"},
        {"reverb off",
         {on("reverb_enabled")},
         Engine::takesIt,
         [](auto& c) { return c.setReverbEnabled(false); },
         [](auto& s) { EXPECT_FALSE(s.isReverbEnabled()); },
         "reverb_enabled",
         false,
         std::nullopt},
        {"reverb on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setReverbEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isReverbEnabled()); },
         "reverb_enabled",
         std::nullopt,
         "TORVELINA REVERB not enabled: boom"},
        {"compressor on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setCompressorEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isCompressorEnabled()); },
         "windows_compressor_enabled",
         std::nullopt,
         "Compressor state not changed: boom"},
        {"fixed gain on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setFixedGainEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isFixedGainEnabled()); },
         "loudness_norm_enabled",
         std::nullopt,
         "Fixed gain state not changed: boom"},
        {"dynamic EQ on",
         {},
         Engine::takesIt,
         [](auto& c) { return c.setDynamicEqEnabled(true); },
         [](auto& s) { EXPECT_TRUE(s.isDynamicEqEnabled()); },
         "windows_dynamic_eq_enabled",
         true,
         std::nullopt},
        {"dynamic EQ on, engine fails",
         {},
         Engine::fails,
         [](auto& c) { return c.setDynamicEqEnabled(true); },
         [](auto& s) { EXPECT_FALSE(s.isDynamicEqEnabled()); },
         "windows_dynamic_eq_enabled",
         std::nullopt,
         "Dynamic EQ state not changed: boom"},
        // Bass and crystal amounts: stored first and kept.
        {"bass amount, bass on, engine fails",
         {on("bass_boost_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitBassAmount(0.8)); },
         [](auto& s) { EXPECT_EQ(s.bassAmount(), 0.8); },
         "bass_boost_gain",
         0.8,
         "ZIDIZOV intensity not applied: boom"},
        {"bass amount, bass on, item cannot play native",
         {on("bass_boost_enabled")},
         Engine::cannotPlayNative,
         [](auto& c) { return succeeding(c.commitBassAmount(1.4)); },
         [](auto& s) { EXPECT_EQ(s.bassAmount(), 1.0); },
         "bass_boost_gain",
         1.0,
         "ZIDIZOV intensity is saved and will apply to a local WAV, MP3 or FLAC."},
        {"bass amount, bass off",
         {},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitBassAmount(0.3)); },
         [](auto& s) { EXPECT_EQ(s.bassAmount(), 0.3); },
         "bass_boost_gain",
         0.3,
         std::nullopt},
        {"crystal amount, crystal on, item cannot play native",
         {on("crystal_sound_enabled")},
         Engine::cannotPlayNative,
         [](auto& c) { return succeeding(c.commitCrystalAmount(0.2)); },
         [](auto& s) { EXPECT_EQ(s.crystalAmount(), 0.2); },
         "crystal_sound_intensity",
         0.2,
         "VIZADIV intensity is saved and will apply to a local WAV, MP3 or FLAC."},
        // Reverb amount and room: stored only once the engine has them.
        {"reverb amount, reverb on, engine fails",
         {on("reverb_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitReverbAmount(0.3)); },
         [](auto& s) { EXPECT_EQ(s.reverbAmount(), 0.55); },
         "reverb_intensity",
         std::nullopt,
         "TORVELINA REVERB intensity not applied: boom"},
        {"reverb amount, reverb on, item cannot play native",
         {on("reverb_enabled")},
         Engine::cannotPlayNative,
         [](auto& c) { return succeeding(c.commitReverbAmount(0.3)); },
         [](auto& s) { EXPECT_EQ(s.reverbAmount(), 0.3); },
         "reverb_intensity",
         0.3,
         "TORVELINA REVERB intensity is saved and will apply to a local WAV, MP3 or FLAC."},
        {"reverb amount, reverb on",
         {on("reverb_enabled")},
         Engine::takesIt,
         [](auto& c) { return succeeding(c.commitReverbAmount(0.3)); },
         [](auto& s) { EXPECT_EQ(s.reverbAmount(), 0.3); },
         "reverb_intensity",
         0.3,
         std::nullopt},
        {"reverb room, reverb on, engine fails",
         {on("reverb_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.setReverbPreset(ReverbPreset::room)); },
         [](auto& s) { EXPECT_EQ(s.reverbPreset(), ReverbPreset::hall); },
         "reverb_preset",
         std::nullopt,
         "TORVELINA REVERB preset not applied: boom"},
        {"reverb room, reverb off",
         {},
         Engine::fails,
         [](auto& c) { return succeeding(c.setReverbPreset(ReverbPreset::room)); },
         [](auto& s) { EXPECT_EQ(s.reverbPreset(), ReverbPreset::room); },
         "reverb_preset",
         QStringLiteral("room"),
         std::nullopt},
        // Reverb decay: the state and the stored scale go back together.
        {"hall length, reverb on, engine fails",
         {on("reverb_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.setReverbDecay(ReverbDecay::longDecay)); },
         [](auto& s) { EXPECT_EQ(s.reverbDecay(), ReverbDecay::medium); },
         "reverb_decay_scale",
         1.5,
         "Hall length not applied: boom"},
        {"hall length, reverb on, item cannot play native",
         {on("reverb_enabled")},
         Engine::cannotPlayNative,
         [](auto& c) { return succeeding(c.setReverbDecay(ReverbDecay::cathedral)); },
         [](auto& s) { EXPECT_EQ(s.reverbDecay(), ReverbDecay::cathedral); },
         "reverb_decay_scale",
         3.0,
         "Hall length is saved and will apply to a local WAV, MP3 or FLAC."},
        // Compressor and dynamic EQ amounts, peak guard: stored first and kept.
        {"compressor amount, on, engine fails",
         {on("windows_compressor_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitCompressorAmount(0.9)); },
         [](auto& s) { EXPECT_EQ(s.compressorAmount(), 0.9); },
         "windows_compressor_amount",
         0.9,
         "Compressor strength not applied: boom"},
        {"dynamic EQ amount, on, engine fails",
         {on("windows_dynamic_eq_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitDynamicEqAmount(0.2)); },
         [](auto& s) { EXPECT_EQ(s.dynamicEqAmount(), 0.2); },
         "windows_dynamic_eq_amount",
         0.2,
         "Dynamic EQ intensity not applied: boom"},
        {"peak guard off, dynamic EQ on, engine fails",
         {on("windows_dynamic_eq_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.setPeakGuardEnabled(false)); },
         [](auto& s) { EXPECT_FALSE(s.isPeakGuardEnabled()); },
         "windows_peak_guard_enabled",
         false,
         "Overload protection not applied: boom"},
        // Fixed gain: rolled back when the engine refuses it.
        {"fixed gain, on, engine fails",
         {on("loudness_norm_enabled")},
         Engine::fails,
         [](auto& c) { return succeeding(c.commitFixedGainDb(5.0)); },
         [](auto& s) { EXPECT_EQ(s.fixedGainDb(), 3.0); },
         "loudness_norm_gain",
         std::nullopt,
         "Gain not changed: boom"},
        {"fixed gain, on",
         {on("loudness_norm_enabled")},
         Engine::takesIt,
         [](auto& c) { return succeeding(c.commitFixedGainDb(5.255)); },
         [](auto& s) { EXPECT_EQ(s.fixedGainDb(), 5.255); },
         "loudness_norm_gain",
         std::int64_t{526},
         std::nullopt},
    };
    // Each row gets a fresh rig, so neither a stored key nor an engine failure carries over and
    // the rows may stand in any order.
    for (const Row& row : rows) runRow(row);
}

// The state holds the limited value in decibels and the store holds it as whole hundredths, so the
// two are checked separately. The gain's range is 0 to 6 dB.
TEST(EqControllerEffects, TheFixedGainIsStoredInHundredthsWithinItsRange) {
    struct Case {
        double asked;
        double held;
        std::int64_t stored;
    };
    // 7.3 is cut to 6.0 and stored as 600, while -1.0 and NaN both end at 0. 1.125 shows the
    // rounding: it is 112.5 hundredths, stored as 113, while the state keeps 1.125 unrounded.
    for (const Case c : {Case{7.3, 6.0, 600}, Case{std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
                         Case{-1.0, 0.0, 0}, Case{1.125, 1.125, 113}}) {
        ControllerRig rig;
        rig.start();
        EXPECT_TRUE(rig.run(rig.controller->commitFixedGainDb(c.asked)).ok());
        EXPECT_EQ(rig.state().fixedGainDb(), c.held) << c.asked;
        EXPECT_EQ(rig.preferences->getInt(QStringLiteral("loudness_norm_gain")), c.stored) << c.asked;
        // The single call is the one made by the start, so the commit itself added none.
        EXPECT_TRUE(rig.engine->calls.size() == 1) << "the fixed gain is off: nothing is sent";
    }
}

// The native path may already run or not, and the calls differ: a running path only gets a new
// configuration, an idle one is also asked to start when an effect goes on. The full call lists
// are compared, so an extra call or another order fails.
TEST(EqControllerEffects, SwitchingBassOnReconfiguresARunningNativePathInPlace) {
    ControllerRig rig;
    rig.start();
    // Drops the call made by the start, so that the lists below hold only what the switch caused.
    rig.engine->calls.clear();
    rig.engine->active = true;
    rig.run(rig.controller->setBassEnabled(true));
    EXPECT_EQ(rig.engine->methods(), std::vector<std::string>{"configureWindowsDynamicEq"});
    // The one call that was made must already carry the new flag, as no second call follows to
    // bring it.
    EXPECT_TRUE(rig.engine->lastInputs().bass.enabled);

    rig.engine->active = false;
    rig.engine->calls.clear();
    rig.run(rig.controller->setCrystalEnabled(true));
    EXPECT_EQ(rig.engine->methods(),
              (std::vector<std::string>{"configureWindowsDynamicEq", "enableWindowsSpectrumAnalyzer"}))
        << "switching on asks for the native path";
    rig.engine->calls.clear();
    rig.run(rig.controller->setCrystalEnabled(false));
    EXPECT_EQ(rig.engine->methods(), std::vector<std::string>{"configureWindowsDynamicEq"})
        << "switching off never starts it";
}

// Previews serve a value that is still changing, so they limit it like a commit does but neither
// send nor store it.
TEST(EqControllerEffects, PreviewsChangeOnlyTheState) {
    ControllerRig rig;
    // With bass on, a committed amount would go to the engine, so the unchanged call count below
    // says something about the preview.
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    rig.start();
    const std::size_t engineCalls = rig.engine->calls.size();
    EqController& c = *rig.controller;
    c.previewBassAmount(0.9);
    c.previewCrystalAmount(-3);
    c.previewReverbAmount(0.1);
    // NaN leaves the compressor at 0.5, its default. The fixed gain treats NaN differently when
    // committed: there it becomes 0.0.
    c.previewCompressorAmount(std::nan(""));
    c.previewDynamicEqAmount(0.25);
    c.previewFixedGainDb(8);
    EXPECT_EQ(rig.state().bassAmount(), 0.9);
    EXPECT_EQ(rig.state().crystalAmount(), 0.0);
    EXPECT_EQ(rig.state().reverbAmount(), 0.1);
    EXPECT_EQ(rig.state().compressorAmount(), 0.5);
    EXPECT_EQ(rig.state().dynamicEqAmount(), 0.25);
    EXPECT_EQ(rig.state().fixedGainDb(), 6.0);
    EXPECT_EQ(rig.engine->calls.size(), engineCalls);
    EXPECT_FALSE(rig.preferences->containsKey(QStringLiteral("bass_boost_gain")));
}

TEST(EqControllerEffects, TheSameHallLengthChangesNothing) {
    ControllerRig rig;
    rig.start();
    // A copy, not a reference to the live state; otherwise the comparison at the end would compare
    // the state with itself.
    const EqState before = rig.state();
    int published = 0;
    // The listener stays subscribed for the rest of the test. The expected count of 0 also relies
    // on `listen` not calling back at the moment of subscribing.
    const Subscription counting = rig.controller->listen([&](const EqState&) { ++published; });
    EXPECT_TRUE(rig.run(rig.controller->setReverbDecay(ReverbDecay::medium)).ok());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(rig.state(), before);
    EXPECT_FALSE(rig.preferences->containsKey(QStringLiteral("reverb_decay_scale")));
}

// Covers the two moments at which the store can fail: while the old scale is being written back,
// and at the first write of the new one.
TEST(EqControllerEffects, AHallLengthIsNeverHeldInTheStateApartFromTheStore) {
    // The engine refuses the new step and the old scale can no longer be written back: the state
    // keeps the new step that the store holds.
    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("reverb_enabled"), true);
    rig.start();
    // The delay holds the operation inside the engine call. By then the new scale is stored, and
    // the test gains the time to make the file unwritable before the refusal arrives.
    rig.engine->script("configureWindowsDynamicEq", {.delay = 100ms, .failure = "boom"});
    auto changing = probe(rig.controller->setReverbDecay(ReverbDecay::longDecay));
    QFile::remove(rig.preferences->filePath());
    ASSERT_TRUE(QDir().mkpath(rig.preferences->filePath()));  // a folder where the file was: no writes
    rig.clock.advance(100ms);
    ASSERT_TRUE(changing->done);
    EXPECT_EQ(rig.state().reverbDecay(), ReverbDecay::longDecay);
    // The file is gone by now, so this value comes from the store's memory. 2.0 is the scale of
    // `longDecay`, which is why the state must show that step and not go back to `medium`.
    EXPECT_EQ(rig.preferences->getDouble(QStringLiteral("reverb_decay_scale")), 2.0);
    EXPECT_EQ(rig.state().errorMessage(), QStringLiteral("Hall length not applied: boom"));

    // A store that refuses the new step from the start: nothing changes, and the call fails.
    ControllerRig refused;
    // With the reverb on, a hall length that was stored would go on to the engine. That makes the
    // unchanged call count at the end proof that the failed write stopped the operation early.
    refused.preferences->setBool(QStringLiteral("reverb_enabled"), true);
    refused.start();
    const std::size_t engineCalls = refused.engine->calls.size();
    QFile::remove(refused.preferences->filePath());
    ASSERT_TRUE(QDir().mkpath(refused.preferences->filePath()));
    const Result<void> refusal = refused.run(refused.controller->setReverbDecay(ReverbDecay::longDecay));
    ASSERT_FALSE(refusal.ok());
    EXPECT_EQ(refusal.errorMessage(), "Bad state: Preferences: reverb_decay_scale was not written");
    EXPECT_EQ(refused.state().reverbDecay(), ReverbDecay::medium);
    EXPECT_EQ(refused.engine->calls.size(), engineCalls) << "no graph change was tried";
}

// With the dynamic EQ off, both settings are stored without a call. They must not be lost for the
// engine, though: a later change of any other effect sends the complete inputs, with these two
// included.
TEST(EqControllerEffects, PeakGuardAndDynamicAmountWaitForTheDynamicEqOrTheNextChange) {
    ControllerRig rig;
    rig.start();
    rig.engine->calls.clear();
    EXPECT_TRUE(rig.run(rig.controller->setPeakGuardEnabled(false)).ok());
    EXPECT_TRUE(rig.run(rig.controller->commitDynamicEqAmount(0.8)).ok());
    EXPECT_TRUE(rig.engine->calls.empty());
    EXPECT_EQ(rig.preferences->getBool(QStringLiteral("windows_peak_guard_enabled")), false);
    rig.run(rig.controller->setBassEnabled(true));
    // The first call is examined because switching on an effect may be followed by a second one
    // that starts the native path.
    EXPECT_EQ(rig.engine->calls.front().inputs->plan.limiterPolicy, eq::EqLimiterPolicy::off)
        << "the next graph change carries the guard";
    EXPECT_EQ(rig.engine->calls.front().inputs->dynamic, native_audio::DynamicEqProfile::settingsFor(0.8));
}

// Two rigs: one without an engine, where the switch must stay off and unstored, and one where a
// restored dynamic EQ is switched off again.
TEST(EqControllerEffects, TheDynamicEqNeedsAnEngineAndItsSwitchOffForgetsTheReport) {
    ControllerRig none;
    // Has to be set before `start`, which builds the controller with or without the engine.
    none.withEngine = false;
    none.start();
    none.run(none.controller->setDynamicEqEnabled(true));
    EXPECT_FALSE(none.state().isDynamicEqEnabled());
    EXPECT_EQ(none.state().errorMessage(), QStringLiteral("Dynamic EQ audio engine is unavailable."));
    EXPECT_FALSE(none.preferences->containsKey(QStringLiteral("windows_dynamic_eq_enabled")));

    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("windows_dynamic_eq_enabled"), true);
    rig.start();
    EXPECT_EQ(rig.engine->methods().back(), "enableWindowsDynamicEq") << "restored at start";
    // Fills the state with a report first, so that its absence after the switch-off is caused by
    // the switch-off.
    rig.engine->report(48000, true);
    ASSERT_TRUE(rig.state().dynamicAudioState());
    rig.run(rig.controller->setDynamicEqEnabled(false));
    EXPECT_EQ(rig.engine->methods().back(), "disableWindowsDynamicEq");
    EXPECT_EQ(rig.state().dynamicAudioState(), nullptr);
    EXPECT_EQ(rig.preferences->getBool(QStringLiteral("windows_dynamic_eq_enabled")), false);
    rig.engine->report(48000);
    EXPECT_TRUE(rig.state().dynamicAudioState()) << "the next report fills it again";
}

// The transition can end in two ways, by the engine call returning or by an event from the engine.
// Here the event comes first, while the call is still held for 100 ms.
TEST(EqControllerEffects, AnEngineEventEndsTheGraphTransition) {
    ControllerRig rig;
    rig.start();
    rig.engine->script("configureWindowsDynamicEq", {.delay = 100ms});
    auto switching = probe(rig.controller->setBassEnabled(true));
    EXPECT_TRUE(rig.state().isDynamicEqTransitioning());
    rig.engine->report(48000, true);
    EXPECT_FALSE(rig.state().isDynamicEqTransitioning());
    // Lets the held call return, so that the operation finishes before the rig is torn down.
    rig.clock.advance(100ms);
    EXPECT_TRUE(switching->done);
}

}  // namespace
