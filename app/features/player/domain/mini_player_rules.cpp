/*
 * Chooses what the compact player draws from a player state or from ready-made flags. Nothing is
 * remembered between calls, and each choice tests its cases in order with the first match winning.
 */
#include "app/features/player/domain/mini_player_rules.h"

#include "app/features/player/domain/player_page_rules.h"

#include <algorithm>

namespace torvelina::player {

MiniProgress miniProgress(const playback::PlayerState& state, bool calm) {
    if (isRadioItem(state.currentTrack())) return {state.isPlaying() && !calm, 0, calm};
    // The clamp keeps an overshooting progress inside the line, so 1.02 is drawn as full.
    return {false, std::clamp(state.progress(), 0.0, 1.0), calm};
}

MiniSecondLine miniSecondLine(const playback::PlayerState& state) {
    if (state.isRadioBuffering()) return MiniSecondLine::buffering;
    if (state.isRadioFallback()) return MiniSecondLine::fallback;
    return MiniSecondLine::artist;
}

MiniStep miniStep(bool cyclableRadio, bool queueCanMove) {
    if (cyclableRadio) return MiniStep::station;
    return queueCanMove ? MiniStep::queue : MiniStep::disabled;
}

}  // namespace torvelina::player
