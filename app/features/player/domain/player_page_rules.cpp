/*
 * Answers small questions about tracks and skins without state, and filters repeated error
 * messages with one remembered value.
 */
#include "app/features/player/domain/player_page_rules.h"

#include "app/features/library/domain/sort_order.h"

namespace torvelina::player {

bool isRadioItem(const std::optional<playback::Track>& track) {
    return track && track->id.startsWith(QLatin1String("radio_"));
}

std::optional<QString> albumToOpen(const std::optional<playback::Track>& track) {
    if (!track || isRadioItem(track) || track->album.trimmed().isEmpty()) return std::nullopt;
    return library::albumKeyOf(*track);
}

playback::PlayerButtonRing effectiveRing(const QString& skinId, playback::PlayerButtonRing chosen) {
    return skinId == QLatin1String("bench") ? playback::PlayerButtonRing::none : chosen;
}

bool ErrorOnce::tell(const std::optional<QString>& message) {
    // The comparison must run before the new value is stored. An absent message is stored too, so
    // an error that clears and comes back is told again.
    const bool fresh = message && message != last_;
    last_ = message;
    return fresh;
}

}  // namespace torvelina::player
