#pragma once
// How the player page arranges itself in the area the shell gives it: side by side (artwork
// left, controls right) when the area is at least 600 wide and wider than high, else one column,
// compact below 700 high.

#include <QSize>

namespace torvelina::player {

struct PlayerPageLayout {
    bool tablet = false;
    bool compact = false;  // the column layout in a low area
    int spectrumHeight = 40;
    int gapAboveControls = 12;

    static PlayerPageLayout forArea(QSize area);
    bool operator==(const PlayerPageLayout&) const = default;
};

}  // namespace torvelina::player
