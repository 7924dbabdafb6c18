// The studio's surface controllers and router with a hand-driven clock and a recording engine:
// throttled live pushes, commits, limits, correction slots, loading, and which surface's document
// reaches the engine.

#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/smart_eq/data/stored_eq_document.h"
#include "app/features/smart_eq/presentation/providers/eq_surface_controller.h"
#include "app/features/smart_eq/presentation/providers/parametric_eq_controller.h"
#include "app/features/smart_eq/presentation/providers/simple_eq_controller.h"

#include "eq/eq_test_documents.h"
#include "platform/state/manual_clock.h"
#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "support/drain_events.h"
#include "support/run_task.h"
#include "support/succeeded.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using eq::EqDocument;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;
using testing_support::runTask;
using testing_support::succeeded;

// Runs the two surface controllers and the router between them and the engine, with an engine that
// records each document it is given. An edit changes the controller's state at once; the router
// then passes the document on only if its surface is the active one. Live edits are pushed at once
// or held back until they pause, while a commit submits and then saves. The helpers load a
// controller and clear the record, so a test counts only its own pushes.
class SmartEqControllersTest : public ::testing::Test {
protected:
    // Loading submits the stored document through the event queue, so the events are drained
    // before the record is cleared; otherwise that submission would be counted as the test's first
    // push.
    std::shared_ptr<ParametricEqController> parametric() {
        auto controller =
            std::make_shared<ParametricEqController>(router, std::make_shared<ParametricEqStore>(prefs), clock);
        controller->startLoading();
        drainEvents();
        engine->documents.clear();
        return controller;
    }
    // The graphic controller also takes the parametric store, because a missing graphic document
    // is seeded from the parametric one. It uses the router in place at the time of the call, so a
    // test that wants another active surface replaces the router first.
    std::shared_ptr<SimpleEqController> simple() {
        auto controller = std::make_shared<SimpleEqController>(router, std::make_shared<ParametricEqStore>(prefs),
                                                               std::make_shared<SimpleEqStore>(prefs), clock);
        controller->startLoading();
        drainEvents();
        engine->documents.clear();
        return controller;
    }
    // Collects one node's gain from the recorded documents in push order. A document without that
    // node adds nothing, so the list can be shorter than the number of pushes.
    QList<double> pushedGainsOf(const QString& id) const {
        QList<double> gains;
        for (const auto& call : engine->documents)
            for (const auto& node : call.document->parametricNodes())
                if (node.id == id) gains << node.gainDb;
        return gains;
    }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    std::shared_ptr<RecordingSmartEqEngine> engine = std::make_shared<RecordingSmartEqEngine>();
    std::shared_ptr<EqOutputRouter> router = std::make_shared<EqOutputRouter>(engine, EqSurface::parametric);
};

TEST_F(SmartEqControllersTest, LoadingSubmitsTheStoredDocumentOnceWithoutATransition) {
    auto controller = std::make_shared<ParametricEqController>(router, std::make_shared<ParametricEqStore>(prefs), clock);
    controller->startLoading();
    // The state is ready when startLoading() returns; only the submission to the engine waits for
    // the event queue.
    EXPECT_FALSE(controller->state().isLoading());
    drainEvents();
    ASSERT_EQ(engine->documents.size(), 1);
    EXPECT_FALSE(engine->documents[0].smooth);
    EXPECT_TRUE(prefs->containsKey(prefs::parametricEqDocumentV1.key())) << "migrated and written";
}

TEST_F(SmartEqControllersTest, TheStoredDocumentIsInPlaceBeforeTheFirstEdit) {
    ASSERT_TRUE(ParametricEqStore(prefs).save(eq_test::parametric({eq_test::node(QStringLiteral("stored"), 300, 3)})).ok());
    auto controller = std::make_shared<ParametricEqController>(router, std::make_shared<ParametricEqStore>(prefs), clock);
    controller->startLoading();
    EXPECT_FALSE(controller->state().isLoading());
    // The edit is made without draining events first, which proves that no later step of the load
    // replaces the edited document.
    const std::optional<QString> added = controller->addNodeAt(1000, 4);
    ASSERT_TRUE(added);
    drainEvents();
    ASSERT_EQ(controller->state().document().parametricNodes().size(), 2) << "the edit goes onto the stored curve";
    EXPECT_EQ(controller->state().document().parametricNodes()[0].id, QStringLiteral("stored"));
}

TEST_F(SmartEqControllersTest, ThreeChangesThirtyMsApartGiveOnePushAtOnceAndOneAfterTheLast) {
    auto controller = parametric();
    const QString id = *controller->addNodeAt(1000, 1);  // pushed at once: the first push
    ASSERT_EQ(pushedGainsOf(id), QList<double>{1.0});
    for (const double gain : {2.0, 3.0}) {
        clock.advance(30ms);
        controller->previewNode(id, std::nullopt, gain);
    }
    EXPECT_EQ(engine->documents.size(), 1) << "30 and 60 ms after the first push: none";
    clock.advance(149ms);
    EXPECT_EQ(engine->documents.size(), 1);
    // Each preview restarts the wait. The last one came at 60 ms, so nothing is pushed at 209 ms
    // and the push comes at 210 ms, 150 ms after it. The gain 2.0 is never sent.
    clock.advance(1ms);
    EXPECT_EQ(pushedGainsOf(id), (QList<double>{1.0, 3.0}));
    EXPECT_TRUE(engine->documents.last().smooth);
    // The id is absent although addNodeAt() created the node, so adding a node does not save it
    // either; a commit does that.
    EXPECT_FALSE(prefs->getString(prefs::parametricEqDocumentV1.key())->contains(id)) << "previews save nothing";
}

TEST_F(SmartEqControllersTest, ACommitCancelsTheTrailingPushAndSavesAfterSubmitting) {
    auto controller = parametric();
    const QString id = *controller->addNodeAt(1000, 1);
    clock.advance(10ms);
    controller->previewNode(id, std::nullopt, 5.0);
    EXPECT_TRUE(succeeded(runTask(controller->commit())));
    clock.advance(500ms);
    // The 1.0 comes from addNodeAt() and the 5.0 from the commit. If the preview's waiting push
    // were not cancelled, a second 5.0 would appear during the 500 ms.
    EXPECT_EQ(pushedGainsOf(id), (QList<double>{1.0, 5.0})) << "the preview's own push, then the commit";
    EXPECT_TRUE(prefs->getString(prefs::parametricEqDocumentV1.key())->contains(id));
}

TEST_F(SmartEqControllersTest, PreviewsAndAddsStayWithinTheirLimits) {
    auto controller = parametric();
    EXPECT_EQ(controller->state().document().parametricNodes().size(), 0);
    // 10 Hz is raised to 20 Hz, the lowest frequency a node can have here.
    const QString low = *controller->addNodeAt(10, 0);
    EXPECT_EQ(controller->state().document().parametricNodes()[0].frequencyHz, 20.0);
    const QString loud = *controller->addNodeAt(5000, 20);
    EXPECT_EQ(controller->state().document().parametricNodes()[1].gainDb, 12.0);
    // A gain of 20 is limited to 12 and a quality of 40 to 18, while the empty frequency leaves 20
    // Hz alone.
    controller->previewNode(low, std::nullopt, 20.0, 40.0);
    const eq::EqParametricNode& node = controller->state().document().parametricNodes()[0];
    EXPECT_EQ(node.gainDb, 12.0);
    EXPECT_EQ(node.quality, 18.0);
    EXPECT_EQ(node.frequencyHz, 20.0) << "a value not given stays";
    (void)loud;
}

TEST_F(SmartEqControllersTest, CorrectionSlotsCountCorrectionsAndCapacityNeverBelowZero) {
    const EqDocument rock = eq::EqBuiltinPresets::fromGenre(eq::Genre::rock);
    const auto corrections = [](int count) {
        QList<eq::EqParametricNode> nodes;
        for (int i = 0; i < count; ++i) nodes << eq_test::node(QStringLiteral("fluid_%1").arg(i), 100 + 50 * i, 1);
        return nodes;
    };
    struct Case {
        int targets;
        int corrections;
        int remaining;
    };
    // The figures fit the smaller of 16 less the corrections and 24 less all nodes, with zero as
    // the floor. Ten targets alone leave 24 - 10 = 14, three corrections alone leave 16 - 3 = 13,
    // and twenty give -4 and so 0.
    for (const Case& c : {Case{10, 0, 14}, Case{10, 14, 0}, Case{0, 16, 0}, Case{0, 20, 0}, Case{0, 3, 13}}) {
        QList<eq::EqParametricNode> nodes = c.targets ? rock.parametricNodes() : QList<eq::EqParametricNode>{};
        nodes += corrections(c.corrections);
        EXPECT_EQ(ParametricEqState(eq_test::parametric(nodes), false).remainingCorrectionSlots(), c.remaining)
            << c.targets << " targets, " << c.corrections << " corrections";
    }
}

TEST_F(SmartEqControllersTest, NoSlotLeftAddsNothingAndAPresetTargetIsNotDraggedOnTheGraph) {
    auto controller = parametric();
    ASSERT_TRUE(succeeded(runTask(controller->applyBuiltinPreset(QStringLiteral("builtin_rock")))));
    EXPECT_EQ(controller->state().document().name(), QStringLiteral("Rock"));
    // With nothing stored the document starts switched off, so applying a preset also switches it
    // on.
    EXPECT_TRUE(controller->state().document().enabled());
    const EqDocument before = controller->state().document();
    // The whole document is compared afterwards, so neither the frequency nor the gain of a
    // preset's node may move through the graph.
    controller->previewGraphNode(QStringLiteral("builtin_rock_0"), 100, 5);
    EXPECT_EQ(controller->state().document(), before);
    // Rock brings ten nodes, so fourteen additions reach 24 and the next returns no id.
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(controller->addNodeAt(100 + i * 100, 1)) << i;
    EXPECT_FALSE(controller->addNodeAt(5000, 1));
    EXPECT_EQ(controller->state().document().parametricNodes().size(), 24);
}

TEST_F(SmartEqControllersTest, TheGraphicSurfaceIgnoresOutOfRangeAndUnchangedBands) {
    // The graphic surface must be the active one here, or its pushes would be recorded by the
    // router and never reach the engine.
    router = std::make_shared<EqOutputRouter>(engine, EqSurface::simple);
    auto controller = simple();
    controller->previewBandGain(-1, 3);
    // The fresh document is flat, so setting band 2 to 0 changes nothing and must not cause a
    // push.
    controller->previewBandGain(2, 0);
    EXPECT_TRUE(engine->documents.isEmpty());
    controller->previewBandGain(2, 30);
    EXPECT_EQ(controller->state().document().graphicPoints()[2].gainDb, 12.0);
    EXPECT_EQ(engine->documents.size(), 1);
    ASSERT_TRUE(succeeded(runTask(controller->applyBuiltinPreset(QStringLiteral("builtin_rock")))));
    EXPECT_EQ(controller->state().document().name(), QStringLiteral("Rock"));
    EXPECT_EQ(controller->state().document().mode(), eq::EqMode::graphic15);
    EXPECT_GT(controller->state().document().graphicPoints()[0].gainDb, 0.5);
    // Changing the band count carries the curve over to 31 points and keeps the preset's name.
    ASSERT_TRUE(succeeded(runTask(controller->setMode(eq::EqMode::graphic31))));
    EXPECT_EQ(controller->state().document().graphicPoints().size(), 31);
    EXPECT_EQ(controller->state().document().name(), QStringLiteral("Rock"));
    // Resetting flattens the curve and also drops the preset's name for the default one.
    ASSERT_TRUE(succeeded(runTask(controller->reset())));
    EXPECT_TRUE(controller->state().isFlat());
    EXPECT_EQ(controller->state().document().name(), QStringLiteral("TORVELINA EQ"));
}

TEST_F(SmartEqControllersTest, OnlyTheActiveSurfacesDocumentReachesTheEngine) {
    auto graphic = simple();  // the router's active surface is parametric
    ASSERT_TRUE(succeeded(runTask(graphic->setEnabled(true))));
    EXPECT_TRUE(engine->documents.isEmpty()) << "the inactive surface is only recorded";
    ASSERT_TRUE(succeeded(runTask(router->setActive(EqSurface::parametric))));
    EXPECT_TRUE(engine->documents.isEmpty()) << "the same surface again does nothing";
    // With no stored name the start surface would be the graphic one. Storing parametric makes
    // select() a real change and matches the surface the router was built with.
    prefs->setString(prefs::eqSurfaceV1.key(), QStringLiteral("parametric"));
    auto surfaces = std::make_shared<EqSurfaceController>(prefs, router);
    ASSERT_TRUE(succeeded(runTask(surfaces->select(EqSurface::simple))));
    // Switching sends the document the router recorded earlier, including the switch set while the
    // surface was inactive.
    ASSERT_EQ(engine->documents.size(), 1);
    EXPECT_EQ(engine->documents[0].document, graphic->state().document());
    EXPECT_TRUE(engine->documents[0].smooth);
    EXPECT_EQ(prefs->getString(prefs::eqSurfaceV1.key()), QStringLiteral("simple"));
}

TEST_F(SmartEqControllersTest, DisposalCancelsTheTrailingPush) {
    auto controller = parametric();
    (void)controller->addNodeAt(1000, 1);
    controller->dispose();
    // 200 ms is longer than the 150 ms wait, so a push still pending would show up; the one
    // document is the add's immediate push.
    clock.advance(200ms);
    EXPECT_EQ(engine->documents.size(), 1);
}

}  // namespace
