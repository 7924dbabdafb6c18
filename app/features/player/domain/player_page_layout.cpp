/*
 * Picks the page arrangement from the area's size alone; the heights and gaps follow from the
 * compact choice, which a side-by-side area never gets.
 */
#include "app/features/player/domain/player_page_layout.h"

namespace torvelina::player {

PlayerPageLayout PlayerPageLayout::forArea(QSize area) {
    PlayerPageLayout layout;
    layout.tablet = area.width() >= 600 && area.width() > area.height();
    layout.compact = !layout.tablet && area.height() < 700;
    layout.spectrumHeight = layout.compact ? 28 : 40;
    layout.gapAboveControls = layout.compact ? 4 : 12;
    return layout;
}

}  // namespace torvelina::player
