#pragma once
// What the desktop radio pane shows for a radio state, without widgets: the scan buttons, the
// catalog chips, and the scan's progress.

#include "app/features/radio/presentation/providers/radio_state.h"

#include <array>
#include <optional>

namespace torvelina {

// What a scan button offers.
enum class RadioScanButtonRole { start, stop, disabled };

// The poll button's own phase is the roll call, the quality button's the quality pass: a button
// stops the scan running in its own phase, is disabled while the other phase runs, and starts a
// scan otherwise.
RadioScanButtonRole radioScanButtonRole(radio::RadioScanPhase phase, radio::RadioScanPhase ownPhase);

// The order button needs a finished scan's measurements; the experience button also the scan
// order.
bool radioOrderButtonEnabled(const radio::RadioState& state);
bool radioExperienceButtonEnabled(const radio::RadioState& state);

// The five chips, left to right.
enum class RadioPaneChip { russia, world, hiRes, mine, artists };
inline constexpr std::array<RadioPaneChip, 5> kRadioPaneChips{RadioPaneChip::russia, RadioPaneChip::world,
                                                              RadioPaneChip::hiRes, RadioPaneChip::mine,
                                                              RadioPaneChip::artists};
// The catalog mode a chip shows; none for the artist shelf.
std::optional<radio::RadioMode> radioPaneChipMode(RadioPaneChip chip);
// On the artist shelf only its chip is marked; else the chip of the mode shown.
bool radioPaneChipSelected(RadioPaneChip chip, const radio::RadioState& state);

struct RadioScanProgress {
    enum class Caption { betweenPasses, rollCallStarting, qualityStarting, counts };
    bool qualityPhase = false;
    int completed = 0;
    int total = 0;
    // A deep scan's roll call is done and its quality pass has not begun.
    bool betweenPasses = false;
    std::optional<double> fraction;  // none: the bar moves without a value
    Caption caption = Caption::counts;
    bool operator==(const RadioScanProgress&) const = default;
};
RadioScanProgress radioScanProgress(const radio::RadioState& state);

}  // namespace torvelina
