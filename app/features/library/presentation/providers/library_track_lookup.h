#pragma once
// The library's track box as the player's lookup of a stored track by id, which start-up hands to
// the player for restoring its saved queue.

#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/playback/presentation/providers/player_service_providers.h"

namespace torvelina::library {

inline playback::TrackLookup trackLookupFromBox(Ref& ref) {
    return [box = ref.watch(trackBoxProvider)](const QString& id) -> std::optional<playback::Track> {
        const auto record = box->get(id);
        if (!record || !*record) return std::nullopt;
        return (*record)->toEntity();
    };
}

}  // namespace torvelina::library
