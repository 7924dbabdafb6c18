/*
 * Derives what the pane's buttons, chips and progress bar show from the radio state alone. The
 * functions keep nothing between calls, so equal states give equal answers.
 */
#include "app/features/radio/presentation/radio_pane_rules.h"

namespace torvelina {

using radio::RadioScanPhase;

RadioScanButtonRole radioScanButtonRole(RadioScanPhase phase, RadioScanPhase ownPhase) {
    // Past this test some phase is running, so the comparison below only has to tell the button's
    // own phase from the other one.
    if (!radio::isScanRunning(phase)) return RadioScanButtonRole::start;
    return phase == ownPhase ? RadioScanButtonRole::stop : RadioScanButtonRole::disabled;
}

bool radioOrderButtonEnabled(const radio::RadioState& state) {
    return !radio::isScanRunning(state.scanPhase) && !state.scanMeasurements.isEmpty();
}

bool radioExperienceButtonEnabled(const radio::RadioState& state) {
    // Builds on the order button's rule, so a running scan or missing measurements disable both
    // buttons.
    return radioOrderButtonEnabled(state) && state.useScanOrder;
}

std::optional<radio::RadioMode> radioPaneChipMode(RadioPaneChip chip) {
    switch (chip) {
        case RadioPaneChip::russia:
            return radio::RadioMode::russia;
        case RadioPaneChip::world:
            return radio::RadioMode::world;
        case RadioPaneChip::hiRes:
            return radio::RadioMode::hiRes;
        case RadioPaneChip::mine:
            return radio::RadioMode::favorites;
        case RadioPaneChip::artists:
            return std::nullopt;
    }
    return std::nullopt;
}

bool radioPaneChipSelected(RadioPaneChip chip, const radio::RadioState& state) {
    const bool artistShelf = state.selectedGenre == radio::RadioGenre::artist;
    if (chip == RadioPaneChip::artists) return artistShelf;
    // The optional compares equal only when it holds the same mode, so at most one catalog chip is
    // marked.
    return !artistShelf && radioPaneChipMode(chip) == state.mode;
}

RadioScanProgress radioScanProgress(const radio::RadioState& state) {
    RadioScanProgress progress;
    progress.qualityPhase = state.scanPhase == RadioScanPhase::quality;
    progress.completed = progress.qualityPhase ? state.scanQualityCompleted : state.scanFirstByteCompleted;
    progress.total = progress.qualityPhase ? state.scanQualityTotal : state.scanFirstByteTotal;
    // Requires a total of at least 1, or 0 of 0 before the roll call starts would count as
    // finished.
    progress.betweenPasses =
        !progress.qualityPhase && progress.total >= 1 && progress.completed >= progress.total;
    // 30 of 120 gives 0.25. At 120 of 120 in the roll call the fraction is left empty, while the
    // quality pass reaches 1.0.
    if (!progress.betweenPasses && progress.total >= 1)
        progress.fraction = double(progress.completed) / double(progress.total);
    if (progress.betweenPasses)
        progress.caption = RadioScanProgress::Caption::betweenPasses;
    else if (progress.total < 1)
        progress.caption = progress.qualityPhase ? RadioScanProgress::Caption::qualityStarting
                                                 : RadioScanProgress::Caption::rollCallStarting;
    return progress;
}

}  // namespace torvelina
