#pragma once
// The library's track box as the player's lookup of a stored track by id, which start-up hands to
// the player for restoring its saved queue.

#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/playback/presentation/providers/player_service_providers.h"

namespace torvelina::library {

// The box is asked for at the first look-up: start-up may still be reading it when the player is
// made, and a player with no saved queue never looks.
inline playback::TrackLookup trackLookupFromBox(Ref& ref) {
    return [c = &ref.container()](const QString& id) -> std::optional<playback::Track> {
        const auto record = c->read(trackBoxProvider)->get(id);
        if (!record || !*record) return std::nullopt;
        return (*record)->toEntity();
    };
}

}  // namespace torvelina::library
