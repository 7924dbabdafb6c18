#pragma once
// What the tabbed main page uses of the screens and services around it. Every member may be
// left empty: an empty page builder gives a placeholder page, an empty service does nothing.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/settings/domain/startup_section.h"

#include <functional>

class QWidget;

namespace torvelina {

struct MainPageServices {
    // The page of a tab (0 library, 1 player, 3 alarms, 4 hearing test, 5 radio).
    std::function<QWidget*(int tabIndex)> buildTab;
    std::function<QWidget*()> buildMiniPlayer;

    std::function<StartupSection()> startupSection;
    std::function<int()> lastVisitedIndex;
    std::function<void(int)> rememberVisited;

    std::function<playback::PlayerState()> playerState;
    std::function<void()> persistPlaybackNow;
    std::function<bool()> playOnLaunch;
    std::function<void()> resume;
};

}  // namespace torvelina
