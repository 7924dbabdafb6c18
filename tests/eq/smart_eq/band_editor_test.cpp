// The graphic band editor: which band a position hits, the gain a height means, the readout, and
// a press, drag and release on the widget (one commit, the band where the drag began).

#include "app/core/storage/preference_keys.h"
#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/count_chip.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "eq/smart_eq/studio_shots.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;

// Covers the band editor at two levels. The geometry tests call the pure functions that map a
// position to a band and a height to a gain, and that format the readout. The widget tests send
// real mouse and key events to the editor, then read the outcome from the provider container, the
// recording engine and the widget itself. Time comes from a manual clock, so delayed pushes need
// the clock to be advanced and the event queue to be drained.
TEST(BandEditorGeometryTest, APositionHitsTheBandOfItsSlotAndTheEdgesAreKept) {
    const QRectF plot = bandEditorPlot(QSizeF(526, 224));
    ASSERT_EQ(plot, QRectF(26, 9, 500, 191));
    struct Case {
        double x;
        std::optional<int> band;
    };
    // Ten bands over 500 pixels give slots of 50 starting at x = 26, so 75 is still band 0 and 76
    // opens band 1. The right edge, 526, would compute as index 10 and is kept in band 9.
    for (const Case c : {Case{25.9, std::nullopt}, Case{26, 0}, Case{75, 0}, Case{76, 1}, Case{525.9, 9},
                         Case{526, 9}, Case{526.1, std::nullopt}, Case{-3, std::nullopt}})
        EXPECT_EQ(bandEditorBandAt(plot, 10, c.x), c.band) << c.x;
    EXPECT_EQ(bandEditorBandAt(plot, 0, 100), std::nullopt);
    // A plot without width has no slots to divide into, so it hits nothing.
    EXPECT_EQ(bandEditorBandAt(QRectF(26, 9, 0, 100), 10, 26), std::nullopt);
}

TEST(BandEditorGeometryTest, HeightsMapToGainsWithinTwelveDecibels) {
    const QRectF plot(26, 9, 500, 200);
    EXPECT_DOUBLE_EQ(*bandEditorGainAt(plot, 9), 12.0);
    EXPECT_DOUBLE_EQ(*bandEditorGainAt(plot, 109), 0.0);
    EXPECT_DOUBLE_EQ(*bandEditorGainAt(plot, 209), -12.0);
    EXPECT_DOUBLE_EQ(*bandEditorGainAt(plot, -50), 12.0) << "above the top stays at +12";
    // 24 dB over 200 pixels is 0.12 dB per pixel, and y = 59 lies 50 pixels below the top: 12 - 6
    // = 6.
    EXPECT_DOUBLE_EQ(*bandEditorGainAt(plot, 59), 6.0);
    EXPECT_EQ(bandEditorGainAt(QRectF(0, 0, 10, 0), 0), std::nullopt);
    EXPECT_DOUBLE_EQ(bandEditorYOf(plot, 6.0), 59.0);
}

TEST(BandEditorGeometryTest, TheReadoutNamesTheBandAndItsSignedGain) {
    EXPECT_EQ(bandEditorReadout(1000, 3.5), QStringLiteral("1k · +3.5 dB"));
    EXPECT_EQ(bandEditorReadout(250, -4), QStringLiteral("250 · -4.0 dB"));
    EXPECT_EQ(bandEditorReadout(31.5, 0), QStringLiteral("32 · +0.0 dB"));
    EXPECT_EQ(formatBandHz(12500), QStringLiteral("12.5k"));
    EXPECT_EQ(formatBandHz(16000), QStringLiteral("16k"));
    // With 15 bands the first one is labelled; with 31 the labels are thinned, and indices 2 and 5
    // keep theirs while 0 does not.
    EXPECT_TRUE(bandEditorShowsLabel(15, 0));
    EXPECT_FALSE(bandEditorShowsLabel(31, 0));
    EXPECT_TRUE(bandEditorShowsLabel(31, 2));
    EXPECT_TRUE(bandEditorShowsLabel(31, 5));
}

// Builds the editor on a container whose preferences, engine and clock are replaced by ones the
// test holds.
class BandEditorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the provider is first read, so that the loaded state already sees it.
        prefs->setString(prefs::eqSurfaceV1.key(), QStringLiteral("simple"));
        container.read(simpleEqProvider);
        drainEvents();
        editor = std::make_unique<SimpleEqBands>(&container);
        editor->resize(560, 280);
        editor->show();
        // A fatal failure in the set-up makes the framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        drainEvents();
        // Drops what loading pushed, so each test counts only the pushes it causes.
        engine->documents.clear();
    }
    int bands() { return static_cast<int>(container.read(simpleEqProvider).document().graphicPoints().size()); }
    double gainOf(int band) { return container.read(simpleEqProvider).document().graphicPoints()[band].gainDb; }
    // The horizontal centre of the band's slot at mid-height, which is the 0 dB line, so a press
    // there starts from a flat gain.
    QPoint centreOf(int band) {
        const QRectF plot = editor->bandArea()->plot();
        return QPoint(static_cast<int>(plot.left() + plot.width() / bands() * (band + 0.5)),
                      static_cast<int>(plot.center().y()));
    }

    // Members are destroyed in reverse order: the editor goes before the container it points to,
    // and the container before the clock it holds by raw pointer. Keep the editor last.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    std::shared_ptr<RecordingSmartEqEngine> engine = std::make_shared<RecordingSmartEqEngine>();
    ProviderContainer container{{sharedPreferencesProvider.overrideWithValue(prefs),
                                 smartEqEngineProvider.overrideWithValue(std::shared_ptr<SmartEqEngine>(engine)),
                                 smartEqClockProvider.overrideWithValue(static_cast<Clock*>(&clock))}};
    std::unique_ptr<SimpleEqBands> editor;
};

TEST_F(BandEditorWidgetTest, ADiagonalPressDragReleaseEditsItsOwnBandAndCommitsOnce) {
    SimpleEqBandArea* area = editor->bandArea();
    const QPoint start = centreOf(3);
    QTest::mousePress(area, Qt::LeftButton, {}, start);
    EXPECT_EQ(area->highlighted(), 3);
    EXPECT_EQ(container.read(selectedSimpleBandProvider), 3);
    // The pointer ends 150 pixels to the right, outside the slot of band 3, and 60 pixels up. Only
    // the height may count, as the band is fixed at the press.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(area, start + QPoint(step * 30, -step * 12));
    smart_eq_testing::saveShotIfAsked(*editor, QStringLiteral("band_editor_dragging"));
    QTest::mouseRelease(area, Qt::LeftButton, {}, start + QPoint(150, -60));
    drainEvents();
    // The clock stood still during the drag, so the later moves were held back; advancing it lets
    // pending work run, and the second drain delivers the result.
    clock.advance(500ms);
    drainEvents();
    const double expected = *bandEditorGainAt(area->plot(), start.y() - 60);
    EXPECT_NEAR(gainOf(3), expected, 1e-9);
    // Any gain here would mean the drag spilled into the slots it crossed.
    for (int band = 0; band < bands(); ++band)
        if (band != 3) {
            EXPECT_EQ(gainOf(band), 0.0) << band;
        }
    ASSERT_EQ(engine->documents.size(), 2) << "the first live push and the one commit";
    EXPECT_NEAR(engine->documents.last().document->graphicPoints()[3].gainDb, expected, 1e-9);
    EXPECT_FALSE(area->highlighted());
    EXPECT_EQ(container.read(selectedSimpleBandProvider), 3) << "the selection stays for the readout";
    EXPECT_TRUE(editor->readoutText().contains(QStringLiteral(" dB")));
}

TEST_F(BandEditorWidgetTest, APressInTheScaleMarginSelectsNothingAndTheResetChipFollowsFlatness) {
    auto* reset = editor->findChild<CountChip*>(QStringLiteral("simpleEqReset"));
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->isMuted()) << "a flat curve: nothing to reset";
    // x = 10 lies in the scale margin left of the plot, so the press hits no band.
    QTest::mouseClick(editor->bandArea(), Qt::LeftButton, {}, QPoint(10, 100));
    drainEvents();
    EXPECT_EQ(container.read(selectedSimpleBandProvider), std::nullopt);
    EXPECT_TRUE(engine->documents.isEmpty());
    // With nothing selected, Right lands on band 1, as if it had moved on from band 0; PageUp then
    // adds 3 dB. Both keys go straight to the band area.
    QTest::keyClick(editor->bandArea(), Qt::Key_Right);
    QTest::keyClick(editor->bandArea(), Qt::Key_PageUp);
    drainEvents();
    EXPECT_EQ(gainOf(1), 3.0) << "the keyboard edits the selected band";
    EXPECT_FALSE(reset->isMuted());
    auto* count31 = editor->findChild<CountChip*>(QStringLiteral("simpleEqCount31"));
    ASSERT_TRUE(count31);
    QTest::mouseClick(count31, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(bands(), 31);
    EXPECT_EQ(container.read(selectedSimpleBandProvider), std::nullopt) << "a new count clears the selection";
    EXPECT_TRUE(count31->isSelected());
    smart_eq_testing::saveShotIfAsked(*editor, QStringLiteral("band_editor_31"));
}

}  // namespace
