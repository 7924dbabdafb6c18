/*
 * Builds the default slider settings afresh on each call; the disabled colours and the overlay
 * radius stay unset, which leaves them to the slider's fallbacks.
 */
#include "app/core/widgets/slider_theme_data.h"

#include "app/core/theme/torvelina_theme.h"

namespace torvelina {

SliderThemeData SliderThemeData::application() {
    SliderThemeData t;
    t.thumbShape = RoundThumbShape{8};
    t.trackHeight = 4;
    t.activeTrackColor = QColor::fromRgba(TorvelinaColors::gold);
    t.inactiveTrackColor = QColor::fromRgba(TorvelinaColors::darkTrack);
    t.thumbColor = QColor::fromRgba(TorvelinaColors::gold);
    t.overlayColor = QColor(Qt::transparent);
    return t;
}

}  // namespace torvelina
