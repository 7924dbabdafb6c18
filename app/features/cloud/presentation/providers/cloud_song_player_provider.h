#pragma once
// `cloudSongPlayerProvider`: plays from cloud folders through the folder service and the player.

#include "app/features/cloud/presentation/providers/cloud_song_player.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::cloud {

// Over a folder service of its own (on the shared client) and the container's player.
std::shared_ptr<CloudSongPlayer> cloudSongPlayerFor(Ref& ref);

extern const Provider<std::shared_ptr<CloudSongPlayer>> cloudSongPlayerProvider;

}  // namespace torvelina::cloud
