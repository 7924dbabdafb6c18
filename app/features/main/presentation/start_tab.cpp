/*
 * Maps the start-up section to a tab index, using the numbering of MainPageServices::buildTab.
 */
#include "app/features/main/presentation/start_tab.h"

namespace torvelina {

int startTabFor(StartupSection section, const playback::PlayerState& player, int lastVisitedIndex) {
    switch (section) {
        case StartupSection::library:
            return 0;
        case StartupSection::player:
            return 1;
        case StartupSection::radio:
            return 5;
        case StartupSection::followSound: {
            // A playing track with id "radio_7" gives 5, any other playing state gives 1, and a
            // paused station gives 0.
            const auto& track = player.currentTrack();
            if (track && player.isPlaying() && track->id.startsWith(QLatin1String("radio_"))) return 5;
            if (player.isPlaying()) return 1;
            return 0;
        }
        case StartupSection::lastVisited:
            return lastVisitedIndex;
    }
    return 0;
}

}  // namespace torvelina
