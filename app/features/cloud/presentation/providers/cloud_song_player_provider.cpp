/*
 * Builds the player that cloud plays share, with its queue calls forwarded to the container's
 * `playerProvider` and its address requests to a folder service the lambda keeps alive.
 */
#include "app/features/cloud/presentation/providers/cloud_song_player_provider.h"

#include "app/core/network/cloud_folder_service.h"
#include "app/features/playback/presentation/providers/player_providers.h"

namespace torvelina::cloud {

std::shared_ptr<CloudSongPlayer> cloudSongPlayerFor(Ref& ref) {
    // Kept as a plain pointer by the lambdas, so the container must outlive the player made here.
    ProviderContainer* container = &ref.container();
    auto folders = std::make_shared<CloudFolderService>();
    CloudPlayServices services;
    services.freshLink = [folders](QUrl link, QString path) { return folders->freshLink(std::move(link), std::move(path)); };
    // The notifier is looked up at each call, not held from the time of building.
    services.setPlaylist = [container](QList<playback::Track> tracks, int initialIndex) {
        return container->notifier(playback::playerProvider).setPlaylist(std::move(tracks), initialIndex);
    };
    services.addToQueue = [container](playback::Track track) {
        return container->notifier(playback::playerProvider).addToQueue(std::move(track));
    };
    return std::make_shared<CloudSongPlayer>(std::move(services));
}

const Provider<std::shared_ptr<CloudSongPlayer>> cloudSongPlayerProvider{"cloudSongPlayer",
                                                                         cloudSongPlayerFor};

}  // namespace torvelina::cloud
