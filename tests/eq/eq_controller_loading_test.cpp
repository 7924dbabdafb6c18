// The equalizer controller's start: saved settings and their migration, the load of the stored
// document, edits that arrive while it loads, and following the stream's rate.

#include "app/features/eq/data/eq_preset_repository.h"
#include "app/features/eq/domain/bass_profile.h"
#include "app/features/eq/presentation/providers/eq_program_outputs.h"

#include "eq_test_documents.h"
#include "support/eq_controller_rig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using namespace eq_test;

// Gives the document a name of its own, so that a test can tell it from the default one, which is
// called "TORVELINA FLUID EQ". The other fields come from `parametric`.
EqDocument storedDocument(QList<EqParametricNode> nodes) {
    EqDocument::Fields f = parametric(std::move(nodes)).fields();
    f.presetId = QStringLiteral("torvelina_fluid_nodes_v2");
    f.name = QStringLiteral("Stored");
    return EqDocument(f);
}

TEST(EqControllerLoading, AFirstStartPlaysFlatWithDefaultEffectsAndWritesNothing) {
    ControllerRig rig;
    rig.withPreferences = false;
    rig.start();
    const EqState& s = rig.state();
    EXPECT_EQ(s.document(), EqState::defaultDocument());
    EXPECT_EQ(s.document().name(), QStringLiteral("TORVELINA FLUID EQ"));
    EXPECT_FALSE(s.document().enabled());
    EXPECT_TRUE(s.document().parametricNodes().isEmpty());
    // Only the peak guard differs from a plain `EqEffectValues`. Comparing the whole set also
    // catches a different effect that starts switched on.
    EqEffectValues defaults;
    defaults.isPeakGuardEnabled = true;
    EXPECT_EQ(s.effects(), defaults);
    EXPECT_EQ(s.dynamicEqAmount(), 0.5);
    EXPECT_EQ(s.compressorAmount(), 0.5);
    EXPECT_EQ(s.crystalAmount(), 0.7);
    EXPECT_EQ(s.bassAmount(), 0.5);
    EXPECT_EQ(s.reverbAmount(), 0.55);
    EXPECT_EQ(s.reverbPreset(), ReverbPreset::hall);
    EXPECT_EQ(s.reverbDecay(), ReverbDecay::medium);
    EXPECT_EQ(s.fixedGainDb(), 3.0);
    EXPECT_FALSE(s.isFixedGainEnabled());
    EXPECT_TRUE(s.isPeakGuardEnabled());
    EXPECT_FALSE(s.isLoading());
    EXPECT_FALSE(s.errorMessage());
    EXPECT_TRUE(rig.documents->saves.empty()) << "a first start writes no preset file";
    // The flat document still reaches both paths: no filter, and a plan for the native engine.
    ASSERT_EQ(rig.mediaPlayer->calls.size(), 1u);
    EXPECT_EQ(rig.mediaPlayer->calls[0].filter, QString());
    EXPECT_EQ(rig.mediaPlayer->calls[0].gainDb, 0.0);
    EXPECT_EQ(rig.engine->methods(), std::vector<std::string>{"configureWindowsDynamicEq"})
        << "no effect is on, so the native path is not asked for";
    // The plan must exist before it is read below. No rate has been reported yet, and the plan is
    // compiled for 48000 until one is.
    ASSERT_TRUE(s.appliedPlan());
    EXPECT_EQ(s.appliedPlan()->sampleRate, 48000.0);
}

// Integer amounts are old hundredths: 70 is read as 0.7 and rewritten as the double 0.7. The range
// is applied after the division, so 250 becomes 2.5 and then 1.0, and -20 becomes 0.0. The fixed
// gain is still kept in hundredths, so 900 reads as 6.0 dB but stays 900 in the file.
TEST(EqControllerLoading, SavedSettingsAreReadWithTheirUnitsAndOldHundredthsRewritten) {
    struct Row {
        const char* key;
        PreferencesStore::Value stored;
        // Returns a double for each setting so that one table can hold them all. For the hall
        // length it gives 1.0 when the expected step was chosen, which is how 2.005 is shown to
        // count as `longDecay`.
        std::function<double(const EqState&)> read;
        double expected;
        // Without a value here, the key must still hold the original value in its original type.
        // This covers settings of the wrong type too: "loud" gives the default 0.7 and is left as
        // it was.
        std::optional<double> rewrittenAs;  // the double now stored under the key
    };
    const auto crystal = [](const EqState& s) { return s.crystalAmount(); };
    const auto bass = [](const EqState& s) { return s.bassAmount(); };
    const auto reverb = [](const EqState& s) { return s.reverbAmount(); };
    const std::vector<Row> rows = {
        {"crystal_sound_intensity", std::int64_t{70}, crystal, 0.7, 0.7},
        {"crystal_sound_intensity", std::int64_t{250}, crystal, 1.0, 1.0},
        {"crystal_sound_intensity", 0.4, crystal, 0.4, 0.4},
        {"crystal_sound_intensity", QStringLiteral("loud"), crystal, 0.7, std::nullopt},
        {"bass_boost_gain", std::int64_t{35}, bass, 0.35, 0.35},
        {"bass_boost_gain", true, bass, 0.5, std::nullopt},
        {"reverb_intensity", std::int64_t{-20}, reverb, 0.0, 0.0},
        {"loudness_norm_gain", std::int64_t{900}, [](const EqState& s) { return s.fixedGainDb(); }, 6.0,
         std::nullopt},
        {"loudness_norm_gain", std::int64_t{125}, [](const EqState& s) { return s.fixedGainDb(); }, 1.25,
         std::nullopt},
        {"windows_dynamic_eq_amount", 3.0, [](const EqState& s) { return s.dynamicEqAmount(); }, 1.0,
         std::nullopt},
        {"reverb_decay_scale", 2.005,
         [](const EqState& s) { return double(s.reverbDecay() == ReverbDecay::longDecay); }, 1.0,
         std::nullopt},
    };
    for (const Row& row : rows) {
        ControllerRig rig;
        const QString key = QString::fromLatin1(row.key);
        // Writes the value with the setter of its own type, because the type decides how the
        // setting is read: the integer 70 is hundredths, while the double 0.4 is already a
        // fraction. `if constexpr` is needed since a string, for one, would not compile as an
        // argument of `setBool`.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) rig.preferences->setBool(key, v);
                if constexpr (std::is_same_v<V, std::int64_t>) rig.preferences->setInt(key, v);
                if constexpr (std::is_same_v<V, double>) rig.preferences->setDouble(key, v);
                if constexpr (std::is_same_v<V, QString>) rig.preferences->setString(key, v);
            },
            row.stored);
        rig.start();
        // Allows for the last-digit error that turning hundredths into a fraction can bring.
        EXPECT_DOUBLE_EQ(row.read(rig.state()), row.expected) << row.key;
        // What the next start reads from the file.
        const auto reread = PreferencesStore::load(rig.preferences->filePath());
        // A rewritten key is read as a double, so an integer left in place would not pass for its
        // migrated form.
        if (row.rewrittenAs)
            EXPECT_EQ(reread->getDouble(key), row.rewrittenAs) << row.key;
        else
            EXPECT_EQ(reread->get(key), std::optional<PreferencesStore::Value>(row.stored)) << row.key;
    }
}

// "cathedral" is the name of a hall length, not of a room, so the room falls back to the hall. The
// second rig reads "stadium" to show that a known name is followed and the hall is not simply the
// constant answer.
TEST(EqControllerLoading, AnUnknownReverbRoomIsTheHall) {
    ControllerRig rig;
    rig.preferences->setString(QStringLiteral("reverb_preset"), QStringLiteral("cathedral"));
    rig.start();
    EXPECT_EQ(rig.state().reverbPreset(), ReverbPreset::hall);
    ControllerRig stadium;
    stadium.preferences->setString(QStringLiteral("reverb_preset"), QStringLiteral("stadium"));
    stadium.start();
    EXPECT_EQ(stadium.state().reverbPreset(), ReverbPreset::stadium);
}

// Loading must not count as an edit: the document reaches the media player once, and no save
// follows.
TEST(EqControllerLoading, AStoredDocumentIsAppliedWithoutBeingWrittenBack) {
    ControllerRig rig;
    rig.documents->stored = storedDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    rig.start();
    EXPECT_EQ(rig.state().document(), *rig.documents->stored);
    EXPECT_TRUE(rig.documents->saves.empty());
    ASSERT_EQ(rig.mediaPlayer->calls.size(), 1u);
    EXPECT_TRUE(rig.mediaPlayer->calls[0].filter.startsWith(QStringLiteral("lavfi=[equalizer=f=1000:")));
    // The 6 dB node is answered with a gain of -(6 + 0.5) = -6.5 dB, which leaves room for the
    // boosted band.
    EXPECT_NEAR(rig.mediaPlayer->calls[0].gainDb, -6.5, 0.01) << "the boost plus half a decibel";
}

// The conversion changes only the filter type. Frequency, gain and the remaining node values stay
// as stored, and the order of the nodes is kept.
TEST(EqControllerLoading, StoredShelvesBecomePeaksAndTheDocumentIsSavedBackOnce) {
    ControllerRig rig;
    rig.documents->stored =
        storedDocument({node(QStringLiteral("fluid_1"), 120, 4, EqFilterType::lowShelf, 0.8, 0.6),
                        node(QStringLiteral("fluid_2"), 3000, -2)});
    rig.start();
    const QList<EqParametricNode>& nodes = rig.state().document().parametricNodes();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0], node(QStringLiteral("fluid_1"), 120, 4, EqFilterType::peak, 0.8, 0.6));
    // Unlike an ordinary load, a converted one is saved, since otherwise each start would convert
    // the same shelves again.
    ASSERT_EQ(rig.documents->saves.size(), 1u);
    EXPECT_EQ(rig.documents->saves[0], rig.state().document());
}

// The rig's controller over the program's own document store on `repository`, loaded.
void startOverRepository(ControllerRig& rig, Result<std::shared_ptr<EqPresetRepository>> repository) {
    EqController::Dependencies deps;
    // The store accepts a failed `Result` as well as a repository, so a repository that could not
    // be created shows up as a failed load and not as a crash.
    deps.documents = std::make_shared<RepositoryEqDocumentStore>(std::move(repository));
    deps.mediaPlayer = rig.mediaPlayer;
    deps.engine = rig.engine;
    deps.preferences = rig.preferences;
    // Passed by address, so the rig has to outlive the controller that is built here.
    deps.clock = &rig.clock;
    rig.controller = EqController::create(std::move(deps));
    // Returns only after the load has ended, whether it succeeded or not, so that callers can
    // check the state at once.
    rig.run(rig.controller->loaded());
}

// A file that cannot be parsed must not be replaced by the default document. The controller shows
// the default but applies nothing and moves the file away from its place.
TEST(EqControllerLoading, ADamagedPresetFileGivesTheDefaultDocumentAndAnError) {
    ControllerRig rig;
    QTemporaryDir presets;
    const QString folder = presets.path() + QStringLiteral("/presets/eq");
    QDir().mkpath(folder);
    QFile damaged(folder + QStringLiteral("/torvelina_fluid_nodes_v2.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The JSON breaks off after the "mode" key, so it cannot be parsed although its id matches the
    // file name.
    damaged.write("{\"schemaVersion\": 1, \"id\": \"torvelina_fluid_nodes_v2\", \"mode\": ");
    // Closing flushes the text to disk before the repository reads the file.
    damaged.close();
    rig.documents = nullptr;
    startOverRepository(
        rig, EqPresetRepository::create(folder, std::make_shared<PosixPresetFileSystem>(), utcNow));

    const EqState& s = rig.state();
    EXPECT_FALSE(s.isLoading());
    EXPECT_EQ(s.document(), EqState::defaultDocument());
    ASSERT_TRUE(s.errorMessage());
    EXPECT_TRUE(s.errorMessage()->startsWith(QStringLiteral("Couldn't open the saved preset: ")))
        << s.errorMessage()->toStdString();
    EXPECT_TRUE(s.errorMessage()->contains(QStringLiteral("quarantined"))) << s.errorMessage()->toStdString();
    EXPECT_TRUE(rig.mediaPlayer->calls.empty()) << "nothing is applied after a failed load";
    EXPECT_TRUE(rig.engine->calls.empty());
    EXPECT_FALSE(QFile::exists(damaged.fileName())) << "the damaged file was set aside, not overwritten";
}

// Here the repository itself could not be created. The message joins the controller's prefix with
// the error's own text, and the equalizer still leaves its loading state.
TEST(EqControllerLoading, WithoutAnXdgDataFolderTheEqualizerStartsAndSaysWhy) {
    ControllerRig rig;
    startOverRepository(rig, Error("Bad state: The XDG data folder is unavailable for EQ presets"));

    EXPECT_FALSE(rig.state().isLoading());
    EXPECT_EQ(rig.state().document(), EqState::defaultDocument());
    EXPECT_EQ(
        rig.state().errorMessage(),
        QStringLiteral("Couldn't open the saved preset: Bad state: The XDG data folder is unavailable for EQ "
                       "presets"));
}

// A refusal at the start is handled differently from one during a switch: the effect stays on in
// the state, so the saved choice survives a device that is missing for now.
TEST(EqControllerLoading, SavedEffectsThatCannotStartLeaveANoteAndTheirSettings) {
    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    // Only the call that starts the native path is made to fail, not the configuration call.
    rig.engine->script("enableWindowsSpectrumAnalyzer", {.failure = "no device"});
    rig.start();
    EXPECT_EQ(rig.state().errorMessage(), QStringLiteral("Saved effects are not started yet: no device"));
    EXPECT_TRUE(rig.state().isBassEnabled());
    EXPECT_FALSE(rig.state().isLoading());
}

// An edit made while the stored document is still being read is made to that document: it is
// neither lost under it nor saved over it on a default document.
TEST(EqControllerLoading, AnEditDuringTheLoadIsMadeToTheStoredDocument) {
    ControllerRig rig;
    rig.documents->stored = storedDocument({node(QStringLiteral("fluid_1"), 100, 3)});
    rig.documents->script("readIfExists", {.delay = 200ms});
    // The rig returns while the read is still held for 200 ms, which opens the window in which the
    // edits below arrive.
    rig.start(/*waitForLoad=*/false);
    ASSERT_TRUE(rig.state().isLoading());

    // The id is handed out at once although the node is not in the document yet. The check below
    // finds the node under this same id, so a caller can use it before the load ends.
    const QString added = rig.controller->addNode(4000, 5);
    // `probe` starts the operation without waiting for it; waiting here would block on the load
    // that the test itself has to let go on.
    auto enabling = probe(rig.controller->setEnabled(true));
    auto committing = probe(rig.controller->commitNodes());
    EXPECT_TRUE(rig.state().document().parametricNodes().isEmpty()) << "held until the load ends";
    EXPECT_TRUE(rig.documents->saves.empty());

    rig.clock.advance(200ms);
    rig.run(rig.controller->loaded());
    ASSERT_TRUE(enabling->done && committing->done);
    const EqDocument& d = rig.state().document();
    // The stored node comes first and the added one after it, which shows that the edit was
    // replayed on top of the stored document.
    ASSERT_EQ(d.parametricNodes().size(), 2);
    EXPECT_EQ(d.parametricNodes()[0].id, QStringLiteral("fluid_1"));
    EXPECT_EQ(d.parametricNodes()[1].id, added);
    EXPECT_NEAR(d.parametricNodes()[1].gainDb, 5.0, 0.05);
    EXPECT_TRUE(d.enabled());
    EXPECT_EQ(d.name(), QStringLiteral("Stored"));
    ASSERT_FALSE(rig.documents->saves.empty());
    // Only the last save is compared, because enabling and committing may each cause one.
    EXPECT_EQ(rig.documents->saves.back(), d);
}

// The native plan and the bass sections depend on the sample rate, so a new rate has to rebuild
// them. It is not an edit, so nothing is saved.
TEST(EqControllerLoading, EachNewStreamRateRecompilesOnceAndLeavesTheMediaPlayerAlone) {
    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    rig.documents->stored = storedDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    rig.start();
    // Reports the rate the plan already has, so that the counts taken next do not include a
    // recompilation.
    rig.engine->report(48000);
    ASSERT_EQ(rig.state().appliedPlan()->sampleRate, 48000.0);
    const std::size_t filters = rig.mediaPlayer->calls.size();
    const std::size_t engineCalls = rig.engine->calls.size();

    rig.engine->report(44100);
    EXPECT_EQ(rig.state().appliedPlan()->sampleRate, 44100.0);
    ASSERT_EQ(rig.engine->calls.size(), engineCalls + 1) << "one recompilation";
    EXPECT_EQ(rig.engine->calls.back().method, "enableWindowsSpectrumAnalyzer");
    const auto& sent = rig.engine->lastInputs();
    EXPECT_EQ(sent.plan.sampleRate, 44100.0);
    EXPECT_EQ(sent.bass, native_audio::BassProfile.settingsFor(true, 0.5, 44100.0))
        << "bass sections designed at the new rate";
    EXPECT_EQ(rig.mediaPlayer->calls.size(), filters)
        << "the media player's filter does not depend on the rate";
    EXPECT_TRUE(rig.documents->saves.empty());

    // Neither a repeated rate nor a rate of 0 may recompile; 0 is not taken as a new stream rate.
    for (std::optional<qint64> same : {std::optional<qint64>(44100), std::optional<qint64>(0)}) {
        rig.engine->report(same);
        EXPECT_EQ(rig.engine->calls.size(), engineCalls + 1) << same.value_or(-1);
    }
    rig.engine->report(44100);
    // A report without a rate clears the audio state but leaves the plan alone, as the unchanged
    // call count shows.
    rig.engine->report(std::nullopt);
    EXPECT_EQ(rig.state().dynamicAudioState(), nullptr);
    EXPECT_EQ(rig.engine->calls.size(), engineCalls + 1);
}

// Recompilations do not overlap. The second rate waits until the first has come back from the
// engine, and must not be dropped.
TEST(EqControllerLoading, ARateReportedDuringARecompilationIsFollowedAfterIt) {
    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    rig.start();
    rig.engine->script("enableWindowsSpectrumAnalyzer", {.delay = 100ms});
    rig.engine->report(44100);  // recompiles, held in the engine
    rig.engine->report(96000);  // arrives while that runs
    // The plan is already in the state while the engine call is still held, so this value shows
    // which recompilation is running.
    EXPECT_EQ(rig.state().appliedPlan()->sampleRate, 44100.0);
    rig.clock.advance(100ms);
    EXPECT_EQ(rig.state().appliedPlan()->sampleRate, 96000.0);
    EXPECT_EQ(rig.engine->lastInputs().plan.sampleRate, 96000.0);
}

// A rate of 4000 is refused by the compiler. The report itself passes quietly and the old plan
// stays, but the rate is remembered, so the next application compiles for it and shows the error.
TEST(EqControllerLoading, ARateTheCompilerCannotTakeKeepsThePlanAndFailsTheNextApplication) {
    ControllerRig rig;
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    rig.start();
    rig.engine->report(48000);
    const std::size_t engineCalls = rig.engine->calls.size();
    rig.engine->report(4000);
    EXPECT_EQ(rig.state().appliedPlan()->sampleRate, 48000.0);
    EXPECT_EQ(rig.engine->calls.size(), engineCalls) << "nothing is sent for that rate";
    EXPECT_FALSE(rig.state().errorMessage());

    // Any edit that applies the document would do here; this one compiles at 4000 and therefore
    // fails before the engine is reached.
    rig.run(rig.controller->setEnabled(false));
    EXPECT_EQ(rig.state().errorMessage(),
              QStringLiteral("Equalizer not applied: Invalid argument (sampleRate): 4000.0"));
    EXPECT_FALSE(rig.state().isApplying());
    EXPECT_EQ(rig.engine->calls.size(), engineCalls);
}

// The two outputs are independent: with no native engine the media player still gets its filter,
// no error is shown, and later edits are still saved.
TEST(EqControllerLoading, WithoutAnEngineTheMediaPlayerStillGetsTheStoredDocument) {
    ControllerRig rig;
    rig.withEngine = false;
    rig.documents->stored = storedDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    rig.start();
    EXPECT_EQ(rig.mediaPlayer->calls.size(), 1u);
    EXPECT_FALSE(rig.state().errorMessage());
    rig.run(rig.controller->setEnabled(false));
    EXPECT_EQ(rig.documents->saves.size(), 1u);
}

}  // namespace
