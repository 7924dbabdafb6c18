/*
 * Derives the layout flags from width and section; the two thresholds are independent, so from
 * 1080 to 1279 pixels navigation is full and the pane hidden.
 */
#include "app/features/desktop/domain/shell_layout.h"

namespace torvelina {

ShellLayout ShellLayout::forWidth(int width, DesktopSection section) {
    ShellLayout layout;
    layout.compactNavigation = width < kCompactBelowWidth;
    const bool paneSection = section == DesktopSection::library || section == DesktopSection::player ||
                             section == DesktopSection::radio;
    layout.sidePaneShown = width >= kSidePaneFromWidth && paneSection;
    return layout;
}

}  // namespace torvelina
