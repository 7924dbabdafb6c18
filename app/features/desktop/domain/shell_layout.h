#pragma once
// How the desktop home divides the window's width: a compact navigation pane (icons only) below
// 1080 logical pixels, and the 288-pixel side pane from 1280 pixels on for the sections that
// have something to show beside them.

#include "app/core/navigation/desktop_section.h"

namespace torvelina {

struct ShellLayout {
    static constexpr int kCompactBelowWidth = 1080;
    static constexpr int kSidePaneFromWidth = 1280;
    static constexpr int kSidePaneWidth = 288;
    static constexpr int kNavigationWidth = 208;
    static constexpr int kCompactNavigationWidth = 72;

    bool compactNavigation = false;
    bool sidePaneShown = false;

    static ShellLayout forWidth(int width, DesktopSection section);
    int navigationWidth() const { return compactNavigation ? kCompactNavigationWidth : kNavigationWidth; }
    bool operator==(const ShellLayout&) const = default;
};

}  // namespace torvelina
