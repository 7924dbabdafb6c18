// The EQ studio page offscreen: a drag on the parametric graph previews and commits once; a drag
// cut short by the page going away still commits what it previewed; the ticker runs only while
// the page is shown; a button in each corner closes the page, and only once; the crystal light
// lies under the graph while crystal runs in full visuals, and dims with it; the gravity field
// lies under both while the bass boost runs in full visuals.

#include "app/core/navigation/navigation_stack.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/smart_eq/presentation/pages/studio_cards.h"
#include "app/features/smart_eq/presentation/pages/studio_signal_badge.h"
#include "app/features/smart_eq/presentation/pages/studio_transport.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/features/smart_eq/presentation/widgets/corner_arrow_button.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "eq/smart_eq/studio_page_support.h"
#include "eq/smart_eq/studio_shots.h"
#include "platform/state/async_tasks.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;
using Geometry = ParametricEqGeometry;

// Each test gets its own page over a fresh container, temporary preferences, a recording engine
// and a hand-driven clock. Tests act on the page's widgets, then check three places: the live
// state, the calls the engine recorded, and what a new store reads back from the preferences.
class EqStudioPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the page opens, so tests start on the parametric graph and a single
        // toggle leads to the graphic bands.
        prefs->setString(prefs::eqSurfaceV1.key(), QStringLiteral("parametric"));
        page = smart_eq_testing::openStudioPage(container);
        ASSERT_NE(page, nullptr);
    }
    // The page reads the container, so it goes first, while the container and the engine are still
    // alive.
    void TearDown() override { page.reset(); }

    const ParametricEqState& state() { return container.read(parametricEqProvider); }
    // Counts only the calls made with smooth set. Opening the page or adding a node may already
    // have made some, so tests compare with a count taken beforehand rather than with a fixed
    // number.
    int smoothSubmissions() const {
        int n = 0;
        for (const auto& call : engine->documents) n += call.smooth ? 1 : 0;
        return n;
    }
    // Where the node is drawn on the graph.
    QPoint nodePoint(const QString& id) {
        // The x comes from the node's frequency, but the y comes from the curve's gain at that
        // node, not from the node's own gainDb. A press aimed with gainDb would miss wherever the
        // two differ.
        const QRectF rect = Geometry::graphRect(page->graph()->size());
        for (const eq::EqParametricNode& node : state().visualModel().corrections)
            if (node.id == id)
                return QPointF(Geometry::frequencyToX(rect, node.frequencyHz),
                               Geometry::gainY(rect, state().visualModel().nodeCurveGainsDb.at(id)))
                    .toPoint();
        // An id without a node gives the null point (0, 0).
        return {};
    }
    // Goes through the card as a user would, then drains the events so that the work the add has
    // queued is done before a test looks. The result is empty if the card adds nothing.
    std::optional<QString> addNode() {
        std::optional<QString> id = page->bandCard()->addNode();
        drainEvents();
        return id;
    }

    // What start-up hands over (the page also shows the player), with a recording engine side.
    std::vector<Override> overrides() {
        std::vector<Override> all = temp.overrides();
        // The container gets the engine as its interface while the fixture keeps the concrete
        // pointer, so a test can read the calls that the providers made.
        all.push_back(smartEqEngineProvider.overrideWithValue(std::shared_ptr<SmartEqEngine>(engine)));
        all.push_back(studioSoundLinkProvider.overrideWithValue(std::shared_ptr<StudioSoundLink>()));
        // Handed over as a bare pointer, so the clock must outlive the container.
        all.push_back(smartEqClockProvider.overrideWithValue(static_cast<Clock*>(&clock)));
        return all;
    }

    torvelina::testing::TempPreferences temp;
    std::shared_ptr<PreferencesStore> prefs = temp.store;
    // Stands still unless a test moves it, and none here does. Work that waits on this clock
    // therefore never comes due, which the counts of submissions rely on.
    ManualClock clock;
    std::shared_ptr<RecordingSmartEqEngine> engine = std::make_shared<RecordingSmartEqEngine>();
    // Members are built in the order they are declared, and overrides() reads temp, clock and
    // engine, so the container must stay below them. It must also stay above the page, which is
    // then destroyed before it.
    ProviderContainer container{overrides()};
    std::unique_ptr<ParametricEqPage> page;
};

TEST_F(EqStudioPageTest, AddingANodePutsItAt1kHzOnTheCurveSelectedAndCommitted) {
    EXPECT_TRUE(page->bandCard()->hint()->isVisible());
    const int before = smoothSubmissions();
    const std::optional<QString> id = addNode();
    ASSERT_TRUE(id);
    EXPECT_EQ(page->graph()->selectedNodeId(), id);
    ASSERT_EQ(state().visualModel().corrections.size(), 1);
    EXPECT_DOUBLE_EQ(state().visualModel().corrections[0].frequencyHz, 1000.0);
    // It is the only node, so the curve it was put on is flat and its gain starts at 0 dB.
    EXPECT_NEAR(state().visualModel().corrections[0].gainDb, 0.0, 1e-9);
    EXPECT_GT(smoothSubmissions(), before);
    // A new store over the same preferences sees only what was written, so this proves the commit
    // and not just the live state.
    EXPECT_EQ(ParametricEqStore(prefs).loadOrMigrate().parametricNodes().size(), 1) << "committed";
    EXPECT_FALSE(page->bandCard()->hint()->isVisible()) << "the card shows the node";
    EXPECT_EQ(page->graph()->inputs().title, state().document().name().toUpper() + QStringLiteral("  ·  1"));
}

TEST_F(EqStudioPageTest, ADragPreviewsUnderThePointerAndCommitsOnceOnRelease) {
    const QString id = *addNode();
    ParametricEqGraph* graph = page->graph();
    const QRectF rect = Geometry::graphRect(graph->size());
    const QPoint start = nodePoint(id);
    // Taken after the add, whose own submissions must not count towards the drag.
    const int committedBefore = smoothSubmissions();
    QTest::mousePress(graph, Qt::LeftButton, {}, start);
    // The pixel distance of 6 dB on this graph's scale, negative because a higher gain lies higher
    // up. The loop covers it in six moves of about 1 dB each, so step 3 stands at half of dy.
    const double dy = Geometry::gainY(rect, 6.0) - Geometry::gainY(rect, 0.0);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(graph, start + QPoint(0, static_cast<int>(std::lround(dy * step / 6.0))));
    EXPECT_TRUE(graph->gestureUnderWay());
    EXPECT_EQ(graph->gestureCommits(), 0) << "previews only while dragging";
    smart_eq_testing::saveShotIfAsked(*page, QStringLiteral("eq_studio_dragging"));
    // Released at the point of the last move, so the release brings no further change of gain and
    // only ends the gesture.
    QTest::mouseRelease(graph, Qt::LeftButton, {}, start + QPoint(0, static_cast<int>(std::lround(dy))));
    drainEvents();
    EXPECT_EQ(graph->gestureCommits(), 1);
    EXPECT_FALSE(graph->gestureUnderWay());
    // The pointer moves in whole pixels, so the gain can miss 6 dB by a fraction; hence 0.1 and
    // not an exact match.
    EXPECT_NEAR(state().visualModel().nodeCurveGainsDb.at(id), 6.0, 0.1) << "the node stays under the pointer";
    const eq::EqDocument stored = ParametricEqStore(prefs).loadOrMigrate();
    ASSERT_EQ(stored.parametricNodes().size(), 1);
    // Here the node's own gain is compared on both sides, because that is what the document
    // stores; the curve's gain above is derived from it.
    EXPECT_NEAR(stored.parametricNodes()[0].gainDb, state().document().parametricNodes()[0].gainDb, 1e-9)
        << "the commit stored what was dragged";
    // Within 80 ms of the add's push every preview waits for the trailing push, which the still
    // clock never reaches: the one submission is the release's commit.
    EXPECT_EQ(smoothSubmissions() - committedBefore, 1);
}

TEST_F(EqStudioPageTest, ADragCutShortByThePageGoingAwayCommitsWhatItPreviewed) {
    const QString id = *addNode();
    ParametricEqGraph* graph = page->graph();
    const QPoint start = nodePoint(id);
    QTest::mousePress(graph, Qt::LeftButton, {}, start);
    QTest::mouseMove(graph, start + QPoint(0, -40));
    QTest::mouseMove(graph, start + QPoint(0, -80));
    // Read before the page hides, so the stored value is later compared with what the drag showed
    // and not with a state the hiding may have changed.
    const double previewed = state().document().parametricNodes()[0].gainDb;
    // Without a real change of gain the test would prove nothing: a node still at 0 dB would match
    // the store even if no commit came.
    ASSERT_GT(previewed, 1.0);
    page->hide();  // popped in mid-drag: no release ever comes
    drainEvents();
    EXPECT_EQ(graph->gestureCommits(), 1);
    EXPECT_NEAR(ParametricEqStore(prefs).loadOrMigrate().parametricNodes()[0].gainDb, previewed, 1e-9);
}

TEST_F(EqStudioPageTest, AClickSelectsANodeAndAClickOnEmptyGraphClearsTheSelection) {
    const QString id = *addNode();
    ParametricEqGraph* graph = page->graph();
    // Adding a node leaves it selected, so the selection is cleared first; otherwise the click
    // could do nothing and the check would still pass.
    graph->setSelectedNodeId(std::nullopt);
    QTest::mouseClick(graph, Qt::LeftButton, {}, nodePoint(id));
    EXPECT_EQ(graph->selectedNodeId(), id);
    EXPECT_EQ(graph->gestureCommits(), 0) << "a click commits nothing";
    QTest::mouseClick(graph, Qt::LeftButton, {}, nodePoint(id) + QPoint(200, 100));
    EXPECT_EQ(graph->selectedNodeId(), std::nullopt);
}

TEST_F(EqStudioPageTest, CtrlWheelChangesTheSelectedPeaksQAndCommitsOnceWhenItPauses) {
    const QString id = *addNode();
    ParametricEqGraph* graph = page->graph();
    const double q = state().document().parametricNodes()[0].quality;
    const QPoint at = nodePoint(id);
    for (int notch = 0; notch < 3; ++notch) {
        // An angle delta of 120 is one notch of a common wheel. The event carries the Ctrl
        // modifier itself, so no key press has to be simulated.
        QWheelEvent wheel(QPointF(at), QPointF(graph->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(graph, &wheel);
    }
    // Each notch divides Q by 1.1. A new node has Q 1.0, so three notches give 1 / 1.331, about
    // 0.751.
    EXPECT_NEAR(state().document().parametricNodes()[0].quality, q / std::pow(1.1, 3), 1e-9) << "spread: a wider bell";
    EXPECT_EQ(graph->gestureCommits(), 0);
    // The pause is waited out in real time, since the manual clock stands still. The extra 150 ms
    // leave room for a late timer.
    QTest::qWait(ParametricEqGraph::kWheelGestureEndMs + 150);
    EXPECT_EQ(graph->gestureCommits(), 1);
}

TEST_F(EqStudioPageTest, TheTickerRunsOnlyWhileThePageIsShown) {
    EXPECT_TRUE(page->ticker().isRunning());
    EXPECT_EQ(page->ticker().timer().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(page->ticker().timer().interval(), 16);
    page->hide();
    // Counted after hide(), so a tick that came before it cannot fail the check.
    const long long ticks = page->ticker().ticks();
    // At 16 ms a running ticker would come round about 125 times in this span, so one that failed
    // to stop shows clearly.
    QTest::qWait(2000);
    EXPECT_EQ(page->ticker().ticks(), ticks) << "no callback while hidden";
    page->show();
    drainEvents();
    // Showing the page paints the graph, so the count is taken once those paints are through; only
    // paints caused by the ticker could raise it from here.
    const long long paints = page->graph()->paints();
    QTest::qWait(300);
    EXPECT_GT(page->ticker().ticks(), ticks);
    EXPECT_EQ(page->ticker().frames(), 0) << "without sound the frame stays empty: nothing to repaint";
    EXPECT_EQ(page->graph()->paints(), paints) << "an idle page is not repainted by its ticker";
}

TEST_F(EqStudioPageTest, TheGraphicSurfaceShowsTheBandsAndItsCard) {
    // toggle() gives a task that is started without being awaited; draining the events lets it
    // finish before the checks.
    startDetached(container.notifier(eqSurfaceProvider).toggle(), "switching");
    drainEvents();
    EXPECT_TRUE(page->simpleBands()->isVisible());
    EXPECT_FALSE(page->graph()->isVisible());
    smart_eq_testing::saveShotIfAsked(*page, QStringLiteral("eq_studio_graphic"));
}

TEST_F(EqStudioPageTest, TheSeekBarIsDisabledWhileTheLengthIsUnknown) {
    TorvelinaSlider* seek = page->transport()->seekSlider();
    EXPECT_FALSE(seek->isInteractive()) << "nothing plays: no length";
    EXPECT_EQ(seek->params().value, 0.0);
    EXPECT_FALSE(page->transport()->positionText()->isVisible());
}

TEST_F(EqStudioPageTest, TheVolumeAndStrengthSlidersAreGlassTubesAndTheBalanceASunGlow) {
    for (const char* name : {"studioVolume", "reverbStrength", "studioBalanceSlider"}) {
        // Looked up by object name and type together, so a renamed slider or one of another class
        // gives null and ends the test here.
        const auto* slider = page->findChild<TorvelinaSlider*>(QLatin1String(name));
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_TRUE(slider->hasTrackPainter()) << name << " draws the studio's own track";
    }
}

TEST_F(EqStudioPageTest, PresetsAndReverbTakeTurnsAndTheBalanceBarStandsApart) {
    page->setPresetPanelOpen(true);
    EXPECT_TRUE(page->presetPanelOpen());
    page->setReverbStageOpen(true);
    EXPECT_FALSE(page->presetPanelOpen()) << "the reverb stage closes the presets";
    EXPECT_FALSE(page->signalBadge()->isVisible()) << "no badge over the reverb stage";
    // Opened during the reverb stage and then left alone: it must close neither the stage nor
    // itself, and must still be open after the presets have taken the stage's place.
    page->setBalanceBarOpen(true);
    EXPECT_TRUE(page->reverbStageOpen());
    page->setPresetPanelOpen(true);
    EXPECT_FALSE(page->reverbStageOpen());
    EXPECT_TRUE(page->balanceBarOpen());
    EXPECT_TRUE(page->graph()->isVisible()) << "the graph is back";
}

TEST_F(EqStudioPageTest, APointerHeldOnThePageHoldsThePollsBack) {
    EXPECT_EQ(page->pointersDown(), 0);
    QTest::mousePress(page->graph(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(page->pointersDown(), 1) << "counted once, though the press passes through its parents";
    QTest::mouseRelease(page->graph(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(page->pointersDown(), 0);
    // A release without a press before it, which must leave the count at 0. A negative count would
    // make the next press look like no pointer at all.
    QTest::mouseRelease(page->graph(), Qt::LeftButton, {}, QPoint(300, 201));
    EXPECT_EQ(page->pointersDown(), 0) << "never below 0";
}

TEST_F(EqStudioPageTest, BackRequestsAreConsumedByTheStudioAndCloseItOnce) {
    // True means the request was consumed. Only the answers are checked here; that the page is
    // popped just once needs a real stack and is checked further down.
    EXPECT_TRUE(page->handleBackPress());
    EXPECT_TRUE(page->handleBackPress()) << "a second request does not reach the page below";
}

TEST_F(EqStudioPageTest, TheNodeRailSetsTheSelectedPeaksQAndCommitsOnRelease) {
    EXPECT_FALSE(page->nodeRail()->isVisible()) << "no node selected";
    const QString id = *addNode();
    StudioRail* rail = page->nodeRail();
    ASSERT_TRUE(rail->isVisible());
    EXPECT_TRUE(rail->labelText().startsWith(QStringLiteral("Q ")));
    const int before = smoothSubmissions();
    // A press alone already sets the value, with no move needed: y 0 is the top end of the rail.
    QTest::mousePress(rail, Qt::LeftButton, {}, QPoint(rail->width() / 2, 0));
    EXPECT_NEAR(state().document().parametricNodes()[0].quality, 0.1, 1e-9) << "the top is Q 0.1";
    // Widget rows run from 0 to height() - 1, so this point lies just past the last one and
    // reaches the bottom end in full.
    QTest::mouseMove(rail, QPoint(rail->width() / 2, rail->height()));
    EXPECT_NEAR(state().document().parametricNodes()[0].quality, 18.0, 1e-9) << "the bottom is Q 18";
    EXPECT_EQ(ParametricEqStore(prefs).loadOrMigrate().parametricNodes()[0].quality, 1.0) << "not stored while moving";
    QTest::mouseRelease(rail, Qt::LeftButton, {}, QPoint(rail->width() / 2, rail->height()));
    drainEvents();
    // The moves between press and release submit nothing while the clock stands still, so the
    // single new call is the commit.
    EXPECT_EQ(smoothSubmissions(), before + 1);
    EXPECT_NEAR(ParametricEqStore(prefs).loadOrMigrate().parametricNodes()[0].quality, 18.0, 1e-9);
    page->graph()->setSelectedNodeId(std::nullopt);
    EXPECT_FALSE(rail->isVisible());
    (void)id;
}

TEST_F(EqStudioPageTest, EachCornerHoldsAButtonAboveThePageWhoseArrowPointsIntoThatCorner) {
    const QSize size = page->size();
    for (int i = 0; i < 4; ++i) {
        CornerArrowButton* button = page->cornerButtons()[std::size_t(i)];
        ASSERT_NE(button, nullptr);
        // Buttons run row by row: 0 top left, 1 top right, 2 bottom left, 3 bottom right. Odd
        // numbers are on the right, 2 and 3 at the bottom.
        const bool right = i % 2 == 1, bottom = i >= 2;
        const QRect at = button->geometry();
        EXPECT_GE(at.width(), 34);
        EXPECT_GE(at.height(), 34);
        // QRect::right() is the last column inside the rectangle, hence the extra 1. On a page
        // 1000 wide, a button 34 wide at x 960 has right() 993, and 1000 - 1 - 993 leaves the gap
        // of 6.
        EXPECT_EQ(right ? size.width() - 1 - at.right() : at.left(), 6) << "corner " << i;
        EXPECT_EQ(bottom ? size.height() - 1 - at.bottom() : at.top(), 6) << "corner " << i;
        EXPECT_EQ(page->childAt(at.center()), button) << "nothing lies over corner " << i;
        EXPECT_EQ(button->toolTip(), AppLocalizations::of(page.get()).collapse());
        EXPECT_FALSE(button->toolTip().isEmpty());
        // The shaft runs towards the corner and ends near it, in the 24-unit icon box.
        const QPainterPath arrow = cornerArrowPath(button->corner());
        ASSERT_GE(arrow.elementCount(), 2);
        const QPointF from = arrow.elementAt(0), tip = arrow.elementAt(1);
        const QPointF corner(right ? 24 : 0, bottom ? 24 : 0);
        // The box's centre is 12, so corner.x() - 12 is 12 on the right and -12 on the left. The
        // product is positive only if the shaft runs to the same side; the next check does this
        // for y.
        EXPECT_GT((tip.x() - from.x()) * (corner.x() - 12), 0) << "corner " << i;
        EXPECT_GT((tip.y() - from.y()) * (corner.y() - 12), 0) << "corner " << i;
        // A tip at (6, 6), for example, is about 8.5 units from the corner (0, 0) and passes.
        EXPECT_LT(QLineF(tip, corner).length(), 9.0) << "corner " << i;
    }
}

// However the page is asked to close while its slide out runs, the page below it stays.
TEST_F(EqStudioPageTest, TwoCornerButtonsInARowOrACornerButtonAndBackPopTheStudioOnce) {
    for (const bool thenBack : {false, true}) {
        NavigationStack stack;
        stack.resize(1200, 700);
        stack.setHome(new QWidget);
        // A page between home and studio makes a double pop visible: depth would fall from 3 to 1
        // instead of 2, and this page would be gone from the top.
        auto* below = new QWidget;
        stack.push(below);
        auto* studio = new ParametricEqPage(container);
        stack.push(SlideRoute{studio, SlideDirection::right});
        stack.show();
        // Ends the slide in, so that the animation seen after the click can only be the slide out.
        stack.finishTransition();
        drainEvents();
        ASSERT_EQ(stack.depth(), 3);
        QTest::mouseClick(studio->cornerButtons()[0], Qt::LeftButton);
        ASSERT_TRUE(stack.isAnimating()) << "the studio slides out and can still be pressed";
        if (thenBack)
            EXPECT_TRUE(studio->handleBackPress());
        else
            QTest::mouseClick(studio->cornerButtons()[3], Qt::LeftButton);
        stack.finishTransition();
        drainEvents();
        EXPECT_EQ(stack.depth(), 2) << (thenBack ? "corner, then back" : "two corners");
        EXPECT_EQ(stack.top(), below);
    }
}

TEST_F(EqStudioPageTest, TheCrystalLightLiesUnderTheGraphOnlyWhileCrystalRunsInFullVisuals) {
    // The field is made only when it is first needed, so it is null here and not merely hidden.
    EXPECT_EQ(page->crystalField(), nullptr) << "crystal is off";
    auto& crystal = container.notifier(crystalSoundProvider);
    startDetached(crystal.toggle(), "switching crystal on");
    drainEvents();
    ASSERT_TRUE(container.read(crystalSoundProvider).isEnabled);
    CrystalLightField* field = page->crystalField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->parentWidget(), page->graph()->parentWidget());
    EXPECT_EQ(QRectF(field->geometry()), Geometry::graphRect(page->graph()->size()))
        << "inside the graph's scales";
    EXPECT_TRUE(field->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Qt paints sibling widgets in the order of their parent's child list, so an earlier index
    // means lying underneath.
    const QList<QObject*> order = page->graph()->parentWidget()->children();
    EXPECT_LT(order.indexOf(field), order.indexOf(page->graph())) << "painted before the graph: under it";
    // The light follows the amount raised to 0.6, which lifts low settings: 0.5 becomes about
    // 0.66.
    EXPECT_NEAR(field->motion().frame().visual.amount, std::pow(container.read(crystalSoundProvider).amount, 0.6),
                1e-9);
    // What the field looks like over the graph with treble in every sample (no spectrum reaches the
    // page here).
    field->setInputs(0.8, 0.6, 0.4, QList<double>(21, 0.5));
    field->onTick(0us);
    field->onTick(100ms);
    smart_eq_testing::saveShotIfAsked(*page, QStringLiteral("eq_studio_crystal"));
    // The light dims with the graph over it while the document is off, and comes back with it.
    std::vector<bool> dimmed;
    // Two switches cover both directions without assuming whether the document starts on or off;
    // what to expect is read from the graph each time.
    for (int i = 0; i < 2; ++i) {
        startDetached(toggleActiveEq(container), "switching the document");
        drainEvents();
        dimmed.push_back(page->graph()->dimmed());
        const double wanted = dimmed.back() ? ParametricEqGraph::kDimmedOpacity : 1.0;
        // Both opacities fade over time, so the check waits until field and graph have reached the
        // same end value.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::abs(field->opacity() - wanted) < 1e-9 &&
                       std::abs(page->graph()->contentOpacity() - wanted) < 1e-9;
            },
            1000))
            << "dimmed " << dimmed.back() << ": field " << field->opacity();
    }
    EXPECT_NE(dimmed[0], dimmed[1]) << "one switch dims, the other lights";
    container.notifier(eqVisualModeProvider).cycle();  // full to eco
    drainEvents();
    EXPECT_FALSE(field->isVisible()) << "eco draws no light field";
    // The modes go round in threes, so after the one step to eco it takes two more to reach full
    // again.
    container.notifier(eqVisualModeProvider).cycle();
    container.notifier(eqVisualModeProvider).cycle();  // back to full
    drainEvents();
    EXPECT_TRUE(field->isVisible());
    page->setReverbStageOpen(true);
    EXPECT_FALSE(field->isVisible()) << "no light over the reverb stage";
}

// The gravity field shows under the parametric graph only in full visuals while the bass boost
// runs with some gain, and never over the graphic bands or the reverb stage.
TEST_F(EqStudioPageTest, TheGravityFieldLiesUnderTheGraphOnlyWhileTheBassBoostRunsInFullVisuals) {
    EXPECT_EQ(page->gravityField(), nullptr) << "the bass boost is off";
    auto& bass = container.notifier(bassBoostProvider);
    auto& mode = container.notifier(eqVisualModeProvider);
    // A row names the complete setting, and the loop changes only what differs from the row
    // before. Rows may thus be reordered, but the last one decides the state in which the checks
    // after the loop begin.
    struct Case {
        const char* what;
        bool on;
        double gain;
        EqVisualMode visuals;
        EqSurface surface;
        bool reverbStage;
        bool shown;
    };
    const EqSurface peq = EqSurface::parametric;
    for (const Case& c : {Case{"off", false, 0.5, EqVisualMode::full, peq, false, false},
                          Case{"on", true, 0.5, EqVisualMode::full, peq, false, true},
                          Case{"on, full gain", true, 1.0, EqVisualMode::full, peq, false, true},
                          Case{"on, no gain", true, 0.0, EqVisualMode::full, peq, false, false},
                          Case{"on, eco", true, 0.5, EqVisualMode::eco, peq, false, false},
                          Case{"on, visuals off", true, 0.5, EqVisualMode::off, peq, false, false},
                          Case{"on, graphic bands", true, 0.5, EqVisualMode::full, EqSurface::simple, false, false},
                          Case{"on, reverb stage", true, 0.5, EqVisualMode::full, peq, true, false}}) {
        if (container.read(bassBoostProvider).isEnabled != c.on) startDetached(bass.toggle(), "switching the bass");
        bass.setGain(c.gain);
        while (container.read(eqVisualModeProvider) != c.visuals) mode.cycle();
        // Switches to the bands for their row and back to the graph for the next, since the
        // surface can only be toggled here.
        if (container.read(eqSurfaceProvider) != c.surface)
            startDetached(container.notifier(eqSurfaceProvider).toggle(), "switching the surface");
        drainEvents();
        page->setReverbStageOpen(c.reverbStage);
        drainEvents();
        // Fetched anew for each row, because the field does not exist until the bass boost first
        // needs it. A missing field counts as not shown.
        GravityField* field = page->gravityField();
        EXPECT_EQ(field && field->isVisible(), c.shown) << c.what;
        // Leaves before the field is used, as it may still be null in rows that do not show it.
        if (!c.shown) continue;
        EXPECT_EQ(QRectF(field->geometry()), Geometry::graphRect(page->graph()->size())) << "inside the scales";
        EXPECT_TRUE(field->testAttribute(Qt::WA_TransparentForMouseEvents));
        // A change of amount reaches the field's frame on its next step.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(field->motion().frame().amount - std::pow(c.gain, 0.65)) < 1e-9; }, 1000))
            << c.what << ": " << field->motion().frame().amount;
    }
    // The last row left the bass on at gain 0.5 in full visuals on the parametric surface, with
    // the reverb stage open; closing the stage is enough to bring the field back.
    page->setReverbStageOpen(false);
    startDetached(container.notifier(crystalSoundProvider).toggle(), "switching crystal on");
    drainEvents();
    ASSERT_TRUE(page->gravityField()->isVisible());
    ASSERT_TRUE(page->crystalField()->isVisible());
    // The gravity field was made first here, then the crystal one, and the graph must still come
    // after both.
    const QList<QObject*> order = page->graph()->parentWidget()->children();
    EXPECT_LT(order.indexOf(page->gravityField()), order.indexOf(page->crystalField())) << "under the crystal light";
    EXPECT_LT(order.indexOf(page->crystalField()), order.indexOf(page->graph())) << "both under the graph";
    // What the two fields look like under the graph with bass and treble in the spectrum (no
    // spectrum reaches the page here).
    page->gravityField()->setInputs(0.8, QList<double>(192, 0.6));
    page->crystalField()->setInputs(0.8, 0.6, 0.4, QList<double>(21, 0.5));
    // The two fields have different classes, so they share a QWidget pointer in the list and are
    // cast to FieldLayer for stepping. The cast is unchecked: only FieldLayer widgets may go in
    // this list.
    for (QWidget* field : {static_cast<QWidget*>(page->gravityField()), static_cast<QWidget*>(page->crystalField())}) {
        static_cast<FieldLayer*>(field)->onTick(0us);
        static_cast<FieldLayer*>(field)->onTick(100ms);
    }
    smart_eq_testing::saveShotIfAsked(*page, QStringLiteral("eq_studio_gravity"));
    startDetached(toggleActiveEq(container), "switching the document");
    drainEvents();
    // After a single switch the document may be on or off, so the graph tells which opacity the
    // field must reach.
    const double wanted = page->graph()->dimmed() ? ParametricEqGraph::kDimmedOpacity : 1.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(page->gravityField()->opacity() - wanted) < 1e-9; }, 1000))
        << "it fades with the graph";
}

}  // namespace
