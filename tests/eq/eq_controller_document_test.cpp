// The equalizer controller's application step and document operations: what each output path
// gets, the node editor's clamps, presets, and overlapping applications and preset saves.

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "eq_test_documents.h"
#include "support/eq_controller_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using namespace eq_test;

// Builds a parametric document under the id the controller keeps for the desktop equalizer. The
// defaults are the common case: switched on, automatic headroom, limiter protecting and no manual
// gain.
EqDocument desktopDocument(QList<EqParametricNode> nodes, bool enabled = true,
                           EqHeadroomPolicy headroom = EqHeadroomPolicy::automatic,
                           EqLimiterPolicy limiter = EqLimiterPolicy::protect, double manualPreampDb = 0.0) {
    return EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                       .name = QStringLiteral("Desk"),
                       .mode = EqMode::parametric24,
                       .enabled = enabled,
                       .parametricNodes = std::move(nodes),
                       .headroomPolicy = headroom,
                       .manualPreampDb = manualPreampDb,
                       .limiterPolicy = limiter});
}

// The expected gain is computed from the compiled plan, so each row checks which rule is chosen
// and not a fixed number. Only automatic headroom with a protecting limiter and a real boost
// reserves the boost plus 0.5 dB. The other enabled rows pass on the plan's own preamp, and a
// disabled document gives 0.
TEST(EqControllerApply, TheMediaPlayersGainFollowsHeadroomAndLimiter) {
    const auto boost6 = QList<EqParametricNode>{node(QStringLiteral("fluid_1"), 1000, 6)};
    const auto cutOnly = QList<EqParametricNode>{node(QStringLiteral("fluid_1"), 1000, -6)};
    using H = EqHeadroomPolicy;
    using L = EqLimiterPolicy;
    struct Row {
        const char* what;
        EqDocument document;
        // A function and not a number, because the expected gain depends on a plan that is
        // compiled only inside the loop.
        std::function<double(const EqPlan&)> expected;
    };
    const std::vector<Row> rows = {
        {"disabled", desktopDocument(boost6, false), [](const EqPlan&) { return 0.0; }},
        {"auto, limiter on, boost", desktopDocument(boost6, true, H::automatic, L::protect),
         [](const EqPlan& p) { return -(p.maximumBoostDb + 0.5); }},
        {"auto, limiter on, no boost", desktopDocument(cutOnly, true, H::automatic, L::protect),
         [](const EqPlan& p) { return p.preampDb; }},
        {"auto, limiter off", desktopDocument(boost6, true, H::automatic, L::off),
         [](const EqPlan& p) { return p.preampDb; }},
        {"manual", desktopDocument(boost6, true, H::manual, L::protect, -9.0),
         [](const EqPlan& p) { return p.preampDb; }},
    };
    for (const Row& row : rows) {
        const EqPlan plan = EqPlanCompiler().compile(row.document, 48000.0).value();
        EXPECT_DOUBLE_EQ(EqController::mediaPlayerGainDb(row.document, plan), row.expected(plan)) << row.what;
    }
    const EqDocument d = desktopDocument(boost6);
    // One 6 dB peak gives a maximum boost close to 6, so the gain is -(6 + 0.5) = -6.5. This pins
    // the number itself, which the table above leaves open.
    EXPECT_NEAR(EqController::mediaPlayerGainDb(d, EqPlanCompiler().compile(d, 48000.0).value()), -6.5, 1e-3);
    const EqDocument manual = desktopDocument(boost6, true, H::manual, L::protect, -9.0);
    EXPECT_DOUBLE_EQ(EqController::mediaPlayerGainDb(manual, EqPlanCompiler().compile(manual, 48000).value()),
                     -9.0);
}

// The runtime plan is derived from a compiled plan, the document's switch and the effect values,
// without compiling again.
TEST(EqControllerApply, TheRuntimePlanAddsFixedGainAndDropsTheGuardOrTheStaticEq) {
    const EqDocument d = desktopDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    const EqPlan plan = EqPlanCompiler().compile(d, 48000.0).value();
    EqEffectValues e;
    e.isFixedGainEnabled = true;
    e.fixedGainDb = 4.0;
    e.isPeakGuardEnabled = false;
    // With the peak guard off the limiter is dropped although the document itself asks for
    // protection. The fixed gain is added on top of the plan's preamp in either case.
    const EqPlan loose = EqController::runtimePlan(plan, d, e);
    EXPECT_DOUBLE_EQ(loose.preampDb, plan.preampDb + 4.0);
    EXPECT_EQ(loose.limiterPolicy, EqLimiterPolicy::off);
    EXPECT_FALSE(loose.forcePeakProtection);
    e.isPeakGuardEnabled = true;
    const EqPlan guarded = EqController::runtimePlan(plan, d, e);
    EXPECT_DOUBLE_EQ(guarded.preampDb, plan.preampDb + 4.0);
    EXPECT_TRUE(guarded.forcePeakProtection);
    // The plan passed in still has its section, so the empty result comes from the document's
    // switch alone.
    const EqPlan off = EqController::runtimePlan(plan, d.copyWith({.enabled = false}), {});
    EXPECT_TRUE(off.sections.isEmpty());
    EXPECT_EQ(off.preampDb, 0.0);
}

TEST(EqControllerApply, SwitchingTheEqOffSilencesTheFilterButKeepsTheEffects) {
    ControllerRig rig;
    // Stored before the start, so that the controller finds the effect switched on when it loads.
    rig.preferences->setBool(QStringLiteral("bass_boost_enabled"), true);
    rig.documents->stored = desktopDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    rig.start();
    rig.run(rig.controller->setEnabled(false));
    EXPECT_EQ(rig.mediaPlayer->calls.back().filter, QString());
    EXPECT_EQ(rig.mediaPlayer->calls.back().gainDb, 0.0);
    const auto& native = rig.engine->lastInputs();
    // The engine still has to be configured with the equalizer off, because the bass runs there.
    // Its plan is empty while the bass keeps its sections.
    EXPECT_EQ(rig.engine->calls.back().method, "configureWindowsDynamicEq");
    EXPECT_TRUE(native.plan.sections.isEmpty());
    EXPECT_TRUE(native.bass.enabled);
    EXPECT_FALSE(native.bass.sections.isEmpty());
    // A single save in total also shows that starting up writes nothing back.
    ASSERT_EQ(rig.documents->saves.size(), 1u);
    EXPECT_FALSE(rig.documents->saves[0].enabled());
}

TEST(EqControllerApply, AFailedApplicationKeepsThePreviousPlanAndSaysSo) {
    ControllerRig rig;
    rig.documents->stored = desktopDocument({node(QStringLiteral("fluid_1"), 1000, 6)});
    rig.start();
    // A copy, taken before the failing edit, so the later comparison is not made against the
    // controller's own changed state.
    const EqPlan before = *rig.state().appliedPlan();
    // Scripted only after the start, so that the first application succeeds and there is a
    // previous plan to keep.
    rig.engine->script("configureWindowsDynamicEq", {.failure = "engine gone"});
    rig.run(rig.controller->deleteNode(QStringLiteral("fluid_1")));
    EXPECT_EQ(rig.state().errorMessage(), QStringLiteral("Equalizer not applied: engine gone"));
    EXPECT_EQ(*rig.state().appliedPlan(), before);
    EXPECT_TRUE(rig.state().document().parametricNodes().isEmpty()) << "the edit stays on screen";
    EXPECT_FALSE(rig.state().isApplying());
    // The document is saved only after it was applied, so a failed application leaves the stored
    // one as it was.
    EXPECT_TRUE(rig.documents->saves.empty());
}

TEST(EqControllerNodes, NewNodesAreClampedPlacedOnTheCurveAndCappedByTheMode) {
    ControllerRig rig;
    rig.documents->stored = desktopDocument({node(QStringLiteral("fluid_0"), 1000, 4)});
    rig.start();
    EqController& c = *rig.controller;

    // 10 Hz lies below the lowest frequency and is raised to 20. The returned id is the one the
    // new node carries.
    const QString low = c.addNode(10, 1.5);
    const EqParametricNode& added = rig.state().document().parametricNodes().last();
    EXPECT_EQ(added.id, low);
    EXPECT_TRUE(low.startsWith(QStringLiteral("fluid_0_")))
        << "the manual clock's epoch: " << low.toStdString();
    EXPECT_EQ(added.frequencyHz, 20.0);
    EXPECT_EQ(added.type, EqFilterType::peak);

    // 20 dB above the curve is more than a node may add.
    const double curveAt1k = rig.state().visualModel().nodeCurveGainDb.value(QStringLiteral("fluid_0"));
    // The gain asked for is where the curve should pass, so the node has to supply the difference
    // from the present curve. That difference is 20 dB here and is limited to 12, and the quality
    // of 40 is limited to 18.
    c.addNode(1000, curveAt1k + 20, 40);
    const EqParametricNode& steep = rig.state().document().parametricNodes().last();
    EXPECT_EQ(steep.gainDb, 12.0);
    EXPECT_EQ(steep.quality, 18.0);

    // An ordinary one: the whole curve then passes through the asked gain.
    const QString middle = c.addNode(5000, 3.0);
    // Compared on the summed curve and not on the node's own gain, because the neighbouring nodes
    // add their share at 5000 Hz.
    EXPECT_NEAR(rig.state().visualModel().nodeCurveGainDb.value(middle), 3.0, 0.15);
    // The manual clock has not moved between these calls, so the time part of the ids is the same
    // and only the serial can keep them apart.
    EXPECT_NE(c.addNode(6000, 1.0), middle) << "ids differ by their serial";

    while (rig.state().document().parametricNodes().size() < 24) c.addNode(8000, 1.0);
    const EqDocument full = rig.state().document();
    // Five nodes exist before the loop, which fills up to the limit of 24. One more request then
    // adds nothing and returns the id of the last node, so a caller still gets the id of an
    // existing node.
    EXPECT_EQ(c.addNode(9000, 2.0), full.parametricNodes().last().id);
    EXPECT_EQ(rig.state().document(), full);
    EXPECT_TRUE(rig.documents->saves.empty()) << "nothing is applied before the commit";
}

TEST(EqControllerNodes, PreviewsClampAndDraggingFollowsThePointer) {
    ControllerRig rig;
    rig.documents->stored =
        desktopDocument({node(QStringLiteral("builtin_rock_3"), 250, 4),
                         node(QStringLiteral("fluid_1"), 1000, 2), node(QStringLiteral("fluid_2"), 1200, 3)});
    rig.start();
    EqController& c = *rig.controller;
    // A preview sets only the fields it names, and each is limited to its own range: quality to at
    // most 18, the shelf slope to at least 0.1.
    c.previewNode({.id = QStringLiteral("fluid_2"), .quality = 40.0, .shelfSlope = 0.0});
    EXPECT_EQ(rig.state().document().parametricNodes()[2].quality, 18.0);
    EXPECT_EQ(rig.state().document().parametricNodes()[2].shelfSlope, 0.1);
    // Here the gain is the node's own, limited to -12 dB. It is not the height of the curve, as it
    // is for the graph preview further down.
    c.previewNode({.id = QStringLiteral("fluid_1"), .frequencyHz = 30000.0, .gainDb = -30.0});
    EXPECT_EQ(rig.state().document().parametricNodes()[1].frequencyHz, 20000.0);
    EXPECT_EQ(rig.state().document().parametricNodes()[1].gainDb, -12.0);

    const EqDocument before = rig.state().document();
    // The first node has a preset id. Dragging it on the graph is ignored without an error, and
    // the whole document stays equal.
    c.previewGraphNode(QStringLiteral("builtin_rock_3"), 300, 9);
    EXPECT_EQ(rig.state().document(), before) << "preset targets are not dragged";

    // The pointer's 5 dB is the height of the whole curve. The node at 1200 Hz already adds some
    // gain at 2000 Hz, so the dragged node's own gain need not be 5, and the curve is what gets
    // checked.
    c.previewGraphNode(QStringLiteral("fluid_1"), 2000, 5);
    EXPECT_EQ(rig.state().document().parametricNodes()[1].frequencyHz, 2000.0);
    EXPECT_NEAR(rig.state().visualModel().nodeCurveGainDb.value(QStringLiteral("fluid_1")), 5.0, 0.15);
    EXPECT_TRUE(rig.documents->saves.empty());
    // The one call comes from the start. Neither the previews nor the drag may add another.
    EXPECT_EQ(rig.mediaPlayer->calls.size(), 1u) << "previews send nothing";
}

TEST(EqControllerNodes, OnlyTheCommitMakesANewNodeHeardAndItWritesOnce) {
    ControllerRig rig;
    rig.documents->stored = desktopDocument({});
    rig.start();
    // Counted after the start, which already sends once, so the checks below see only what the new
    // node causes.
    const std::size_t filters = rig.mediaPlayer->calls.size();
    const std::size_t engineCalls = rig.engine->calls.size();
    rig.controller->addNode(2000, 4);
    EXPECT_EQ(rig.mediaPlayer->calls.size(), filters);
    EXPECT_EQ(rig.engine->calls.size(), engineCalls);
    // The commit sends the current document once to the media player and once to the engine, and
    // then saves it once, however many previews came before.
    rig.run(rig.controller->commitNodes());
    ASSERT_EQ(rig.mediaPlayer->calls.size(), filters + 1);
    EXPECT_TRUE(rig.mediaPlayer->calls.back().filter.contains(QStringLiteral("equalizer=f=2000:")));
    EXPECT_EQ(rig.engine->lastInputs().plan.sections.size(), 1);
    EXPECT_EQ(rig.documents->saves.size(), 1u);
}

// Unlike previews, these edits apply and save on their own, without a commit. Each runs to its end
// before the next starts, which gives exactly three saves.
TEST(EqControllerNodes, NodeEditsApplyAndSave) {
    ControllerRig rig;
    rig.documents->stored =
        desktopDocument({node(QStringLiteral("fluid_1"), 500, 3), node(QStringLiteral("fluid_2"), 4000, -2)});
    rig.start();
    EqController& c = *rig.controller;
    rig.run(c.toggleNodeBypass(QStringLiteral("fluid_2")));
    EXPECT_FALSE(rig.documents->saves.back().parametricNodes()[1].enabled);
    rig.run(c.changeNodeType(QStringLiteral("fluid_1"), EqFilterType::lowShelf));
    EXPECT_EQ(rig.documents->saves.back().parametricNodes()[0].type, EqFilterType::lowShelf);
    rig.run(c.deleteNode(QStringLiteral("fluid_1")));
    EXPECT_EQ(rig.documents->saves.back().parametricNodes().size(), 1);
    EXPECT_EQ(rig.documents->saves.size(), 3u);
    // The bypassed node stays in the document but yields no section, so a document with one node
    // can have an empty plan.
    EXPECT_EQ(rig.state().appliedPlan()->sections.size(), 0) << "the one node left is bypassed";
}

TEST(EqControllerNodes, NodeEditsOfAGraphicDocumentFailAndChangeNothing) {
    ControllerRig rig;
    EqDocument::Fields graphic = pointCurve(EqMode::graphic10, [](double, int) { return 2.0; }).fields();
    // The document gets the desktop equalizer's id, so its graphic mode is what makes the edit
    // fail.
    graphic.presetId = QStringLiteral("torvelina_fluid_nodes_v2");
    rig.documents->stored = EqDocument(graphic);
    rig.start();
    const EqState before = rig.state();
    // The exception must come before any change to the state, which the comparison with the
    // earlier copy checks in full.
    EXPECT_THROW(rig.controller->addNode(1000, 3), ArgumentError);
    EXPECT_EQ(rig.state(), before);
}

TEST(EqControllerPresets, PresetsReplaceNodesAndNameButKeepTheDocumentsIdAndSwitch) {
    ControllerRig rig;
    // Switched off on purpose: applying a preset must not turn the equalizer on.
    rig.documents->stored = desktopDocument({node(QStringLiteral("fluid_1"), 500, 3)}, /*enabled=*/false);
    rig.start();
    EqController& c = *rig.controller;

    rig.run(c.applyBuiltinPreset(QStringLiteral("builtin_rock")));
    EXPECT_EQ(rig.state().document().name(), QStringLiteral("Rock"));
    EXPECT_EQ(rig.state().document().presetId(), QStringLiteral("torvelina_fluid_nodes_v2"));
    EXPECT_FALSE(rig.state().document().enabled());
    EXPECT_EQ(rig.state().document().parametricNodes().size(), 10);

    const std::size_t saves = rig.documents->saves.size();
    // Finishes without an error and without a save, so the preset applied before remains.
    rig.run(c.applyBuiltinPreset(QStringLiteral("builtin_nothing")));
    EXPECT_EQ(rig.documents->saves.size(), saves) << "an unknown id does nothing at all";

    const EqDocument mine = desktopDocument({node(QStringLiteral("fluid_9"), 60, 5)});
    EqDocument::Fields f = mine.fields();
    f.presetId = QStringLiteral("user_mine");
    f.name = QStringLiteral("Mine");
    // The user preset has its own id, but only its name and nodes are taken over. Keeping the
    // document's id means that later saves still go to the same document.
    rig.run(c.applyUserPreset(EqDocument(f)));
    EXPECT_EQ(rig.state().document().presetId(), QStringLiteral("torvelina_fluid_nodes_v2"));
    EXPECT_EQ(rig.state().document().name(), QStringLiteral("Mine"));
    EXPECT_EQ(rig.state().document().parametricNodes(), mine.parametricNodes());

    rig.run(c.setEnabled(true));
    // A reset restores the default name and nodes but leaves the switch alone, so the expected
    // document is the default one switched on.
    rig.run(c.reset());
    EXPECT_EQ(rig.state().document(), EqState::defaultDocument().copyWith({.enabled = true}));
    EXPECT_EQ(rig.documents->saves.back(), rig.state().document());
}

TEST(EqControllerPresets, UserPresetsTakeFreeNamesOnly) {
    ControllerRig rig;
    rig.documents->stored = desktopDocument({node(QStringLiteral("fluid_1"), 500, 3)});
    rig.start();
    EqController& c = *rig.controller;
    // Names are trimmed and compared without regard to case, so "  flat " clashes with the
    // built-in "Flat". A refused name is a successful result holding false, which keeps it apart
    // from a save that failed.
    for (const char* taken : {"  flat ", "", "   ", "torvelina eq", "HEAVY METAL"}) {
        const Result<bool> refused = rig.run(c.saveUserPreset(QString::fromLatin1(taken)));
        ASSERT_TRUE(refused.ok()) << taken;
        EXPECT_FALSE(refused.value()) << taken;
    }
    EXPECT_TRUE(c.userPresets().isEmpty());
    EXPECT_TRUE(rig.documents->saves.empty());

    // Read before the first save. The revision has to grow afterwards, so that a view comparing it
    // can tell that the list has changed.
    const std::int64_t revision = rig.state().userPresetsRevision();
    EXPECT_TRUE(rig.run(c.saveUserPreset(QStringLiteral(" TORVELINA FLUID EQ "))).value())
        << "the desktop default name is not reserved";
    // The name is stored trimmed, and the id is made from its lower-case form with a "user_"
    // prefix. It is the second entry because the save just before it succeeded too.
    EXPECT_TRUE(rig.run(c.saveUserPreset(QStringLiteral("  Evening  "))).value());
    ASSERT_EQ(c.userPresets().size(), 2);
    EXPECT_EQ(c.userPresets()[1].name(), QStringLiteral("Evening"));
    EXPECT_EQ(c.userPresets()[1].presetId(), QStringLiteral("user_evening"));
    // Saving a preset also renames the current document and saves it, but the document keeps its
    // own id.
    EXPECT_EQ(rig.state().document().name(), QStringLiteral("Evening"));
    EXPECT_EQ(rig.state().document().presetId(), QStringLiteral("torvelina_fluid_nodes_v2"));
    EXPECT_EQ(rig.documents->saves.back(), rig.state().document());
    EXPECT_GT(rig.state().userPresetsRevision(), revision);

    // The name to delete is matched without regard to case as well, so "EVENING" removes
    // "Evening".
    rig.run(c.deleteUserPreset(QStringLiteral("EVENING")));
    ASSERT_EQ(c.userPresets().size(), 1);

    ControllerRig noPreferences;
    // Has to be set before the start, where the rig builds the controller with or without a store.
    noPreferences.withPreferences = false;
    noPreferences.start();
    // No store: not a taken name, but a save that cannot happen, with the reason.
    const Result<bool> unsaved =
        noPreferences.run(noPreferences.controller->saveUserPreset(QStringLiteral("Night")));
    ASSERT_FALSE(unsaved.ok());
    EXPECT_EQ(unsaved.errorMessage(), EqController::kNoUserPresetStore);
    EXPECT_TRUE(noPreferences.controller->userPresets().isEmpty());
    EXPECT_EQ(noPreferences.state().document().name(), EqState::defaultDocument().name());
}

// Two saves that overlap both reach the stored list: they share one store and its write queue.
TEST(EqControllerPresets, TwoOverlappingUserPresetSavesBothPersist) {
    ControllerRig rig;
    // A slow preferences write: the list reaches the store 100 ms after it was handed over.
    rig.userPresets = std::make_shared<eq::UserEqPresetsStore>(
        rig.preferences, [&rig](QString key, QString text) -> QCoro::Task<Result<void>> {
            // The inner coroutine takes everything as parameters, because those live in its frame
            // across the wait. Captures would belong to the lambda object, which is gone after the
            // first suspension. The clock is passed by reference and outlives the coroutine with
            // the rig.
            return [](ManualClock& clock, std::shared_ptr<PreferencesStore> prefs, QString k,
                      QString t) -> QCoro::Task<Result<void>> {
                co_await clock.delay(100ms);
                prefs->setString(k, t);
                co_return Result<void>::success();
            }(rig.clock, rig.preferences, std::move(key), std::move(text));
        });
    rig.start();
    // Both saves are started without waiting, so the second begins while the first one's write is
    // still pending.
    auto first = probe(rig.controller->saveUserPreset(QStringLiteral("Morning")));
    auto second = probe(rig.controller->saveUserPreset(QStringLiteral("Night")));
    // The writes are queued, so one step of the clock finishes the first write and lets the second
    // begin, and the next step finishes that one. The two steps take 200 ms in all.
    rig.clock.advance(100ms);
    rig.clock.advance(100ms);
    ASSERT_TRUE(first->done && second->done);
    EXPECT_TRUE(first->value->value() && second->value->value());
    // A new store reads from the same preferences, so only what was really written counts and not
    // a list held in memory. Had the second save started from the old list, "Morning" would be
    // lost.
    const QList<EqDocument> stored = eq::UserEqPresetsStore(rig.preferences).load();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].name(), QStringLiteral("Morning"));
    EXPECT_EQ(stored[1].name(), QStringLiteral("Night"));
}

// A store that cannot write tells why; the document keeps its name and nothing is applied.
TEST(EqControllerPresets, ASaveTheStoreRefusesFailsWithTheStoresReason) {
    // The write always fails here, so the save gets past the name check and fails only in the
    // store.
    ControllerRig rig;
    rig.userPresets = std::make_shared<eq::UserEqPresetsStore>(
        rig.preferences, [](QString, QString) -> QCoro::Task<Result<void>> {
            co_return Result<void>::failure("Preferences: the disk is full");
        });
    rig.start();
    const QString before = rig.state().document().name();
    const std::size_t saves = rig.documents->saves.size();
    const Result<bool> saved = rig.run(rig.controller->saveUserPreset(QStringLiteral("Mine")));
    ASSERT_FALSE(saved.ok());
    // The store's text arrives unchanged and is not turned into a refused name, which would be a
    // successful result holding false.
    EXPECT_EQ(saved.errorMessage(), "Preferences: the disk is full");
    EXPECT_EQ(rig.state().document().name(), before);
    EXPECT_EQ(rig.documents->saves.size(), saves);
}

// Of two applications that overlap, the later one wins even when the earlier one finishes last.
TEST(EqControllerApply, ASlowOlderApplicationLosesToANewerOne) {
    ControllerRig rig;
    rig.documents->stored =
        desktopDocument({node(QStringLiteral("fluid_1"), 500, 3), node(QStringLiteral("fluid_2"), 4000, -2)});
    rig.start();
    const std::size_t filtersBefore = rig.mediaPlayer->calls.size();
    const std::size_t engineBefore = rig.engine->calls.size();
    rig.mediaPlayer->script("setAudioFilter", {.delay = 300ms});  // the older one's filter is slow

    // Stops at the slow filter call, after the document on screen has already lost the first node.
    auto older = probe(rig.controller->deleteNode(QStringLiteral("fluid_1")));
    // Starts from the document without the first node, so its result is empty. Only the older call
    // was scripted to be slow, and this one finishes without the clock moving, which shows that it
    // does not wait for the older one.
    auto newer = probe(rig.controller->deleteNode(QStringLiteral("fluid_2")));
    ASSERT_TRUE(newer->done);
    const EqDocument onScreen = rig.state().document();
    EXPECT_TRUE(onScreen.parametricNodes().isEmpty());
    const EqPlan newest = *rig.state().appliedPlan();

    rig.clock.advance(300ms);
    ASSERT_TRUE(older->done);
    EXPECT_FALSE(older->error);
    EXPECT_EQ(rig.state().document(), onScreen);
    EXPECT_EQ(*rig.state().appliedPlan(), newest) << "the older plan does not come back";
    EXPECT_TRUE(rig.state().appliedPlan()->sections.isEmpty());
    // Both applications reached the media player, because the older one had sent its filter before
    // it was overtaken. After its wait it has to notice the newer one and stop before the engine
    // and the save.
    EXPECT_EQ(rig.mediaPlayer->calls.size(), filtersBefore + 2);
    ASSERT_EQ(rig.engine->calls.size(), engineBefore + 1) << "the older one sends no native graph";
    EXPECT_TRUE(rig.engine->lastInputs().plan.sections.isEmpty());
    ASSERT_EQ(rig.documents->saves.size(), 1u);
    EXPECT_EQ(rig.documents->saves[0], onScreen);
    // The older application ends last, and it must not leave the state marked as busy.
    EXPECT_FALSE(rig.state().isApplying());
}

}  // namespace
