#pragma once
// The tab the tabbed main page opens on, from the start-up section and what is playing.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/settings/domain/startup_section.h"

namespace torvelina {

int startTabFor(StartupSection section, const playback::PlayerState& player, int lastVisitedIndex);

}  // namespace torvelina
