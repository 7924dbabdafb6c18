// The radio pane's decisions: the scan buttons in every phase, the chips, and the scan progress
// with the state between the two passes of a deep scan.

#include "app/features/radio/presentation/radio_pane_rules.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using radio::RadioGenre;
using radio::RadioMode;
using radio::RadioScanPhase;
using radio::RadioState;
using Role = RadioScanButtonRole;

// A button's role follows from the current phase and the pass that the button starts. The button
// of the running pass becomes Stop and the other is disabled, so a second pass cannot be started
// beside the first. Idle, completed and stopped all allow a new start.
TEST(RadioPaneScanButtons, EachPhaseGivesThePollAndQualityButtonsTheirRoles) {
    const struct {
        RadioScanPhase phase;
        Role poll;
        Role quality;
    } cases[] = {
        {RadioScanPhase::idle, Role::start, Role::start},
        {RadioScanPhase::completed, Role::start, Role::start},
        {RadioScanPhase::stopped, Role::start, Role::start},
        {RadioScanPhase::firstByte, Role::stop, Role::disabled},
        {RadioScanPhase::quality, Role::disabled, Role::stop},
    };
    for (const auto& c : cases) {
        // The number of the phase in the message tells which row of the table failed.
        EXPECT_EQ(radioScanButtonRole(c.phase, RadioScanPhase::firstByte), c.poll) << int(c.phase);
        EXPECT_EQ(radioScanButtonRole(c.phase, RadioScanPhase::quality), c.quality) << int(c.phase);
    }
}

TEST(RadioPaneScanButtons, OrderAndExperienceNeedFinishedMeasurements) {
    RadioState state;
    // Nothing has been measured yet, so there is no order to offer. Measurements alone are not
    // enough either: while a pass is running, as in the next step, both buttons stay off.
    EXPECT_FALSE(radioOrderButtonEnabled(state));
    state.scanMeasurements.insert(QStringLiteral("http://a"), radio::RadioScanMeasurement{});
    state.scanPhase = RadioScanPhase::firstByte;
    state.useScanOrder = true;
    EXPECT_FALSE(radioOrderButtonEnabled(state));
    EXPECT_FALSE(radioExperienceButtonEnabled(state));
    state.scanPhase = RadioScanPhase::completed;
    EXPECT_TRUE(radioOrderButtonEnabled(state));
    EXPECT_TRUE(radioExperienceButtonEnabled(state));
    // Sorting by experience works only on top of the scan order, so it goes off with it. The order
    // button stays on, as it is the way back to that order.
    state.useScanOrder = false;
    EXPECT_TRUE(radioOrderButtonEnabled(state));
    EXPECT_FALSE(radioExperienceButtonEnabled(state));
}

TEST(RadioPaneChips, OnTheArtistShelfOnlyItsChipIsMarked) {
    RadioState state;
    state.mode = RadioMode::world;
    // Checking every chip also proves that exactly one is marked, not just that the right one is.
    for (RadioPaneChip chip : kRadioPaneChips)
        EXPECT_EQ(radioPaneChipSelected(chip, state), chip == RadioPaneChip::world) << int(chip);
    // The mode is still world here, but the artist genre takes precedence and the world chip loses
    // its mark.
    state.selectedGenre = RadioGenre::artist;
    for (RadioPaneChip chip : kRadioPaneChips)
        EXPECT_EQ(radioPaneChipSelected(chip, state), chip == RadioPaneChip::artists) << int(chip);
    state.selectedGenre = RadioGenre::all;
    state.mode = RadioMode::favorites;
    EXPECT_TRUE(radioPaneChipSelected(RadioPaneChip::mine, state));
    EXPECT_EQ(radioPaneChipMode(RadioPaneChip::hiRes), RadioMode::hiRes);
    // The artist shelf is chosen through the genre, so its chip has no mode to give. Callers must
    // handle the empty result.
    EXPECT_EQ(radioPaneChipMode(RadioPaneChip::artists), std::nullopt);
}

TEST(RadioPaneScanProgress, CountsTheRunningPassAndMovesWithoutAValueBetweenPasses) {
    using Caption = RadioScanProgress::Caption;
    RadioState state;
    state.scanPhase = RadioScanPhase::firstByte;
    // With a total of 0 there is nothing to divide by, so the caption says that the pass is
    // starting and the fraction is left out.
    EXPECT_EQ(radioScanProgress(state).caption, Caption::rollCallStarting);
    EXPECT_EQ(radioScanProgress(state).fraction, std::nullopt);

    state.scanFirstByteTotal = 40;
    state.scanFirstByteCompleted = 10;
    auto progress = radioScanProgress(state);
    EXPECT_EQ(progress.caption, Caption::counts);
    // 10 of 40 is 0.25, which a double holds exactly, so a plain comparison works.
    EXPECT_EQ(progress.fraction, 0.25);
    EXPECT_FALSE(progress.betweenPasses);

    // The roll call of a deep scan is done; the quality pass has not begun.
    state.scanFirstByteCompleted = 40;
    // The phase is still firstByte, but 40 of 40 are done. The bar then moves without a value,
    // because a full bar would look like the end of the whole scan.
    progress = radioScanProgress(state);
    EXPECT_TRUE(progress.betweenPasses);
    EXPECT_EQ(progress.caption, Caption::betweenPasses);
    EXPECT_EQ(progress.fraction, std::nullopt);

    // The counts of the first pass are still 40 of 40 and no longer matter. The quality pass has
    // its own total, which is 0 for now.
    state.scanPhase = RadioScanPhase::quality;
    EXPECT_EQ(radioScanProgress(state).caption, Caption::qualityStarting);
    state.scanQualityTotal = 8;
    state.scanQualityCompleted = 2;
    // 2 of 8 comes from the quality counts. Taking the first pass's counts by mistake would give
    // 1.
    progress = radioScanProgress(state);
    EXPECT_TRUE(progress.qualityPhase);
    EXPECT_FALSE(progress.betweenPasses);
    EXPECT_EQ(progress.completed, 2);
    EXPECT_EQ(progress.fraction, 0.25);
}

}  // namespace
}  // namespace torvelina
