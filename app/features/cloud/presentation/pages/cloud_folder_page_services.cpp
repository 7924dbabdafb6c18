/*
 * Fills the page's table of callbacks with lambdas over real objects. `cloudFolderPageServices`
 * wires listings, manifest, cover and pictures to one HTTP client and leaves the two player-facing
 * callbacks inert; `cloudFolderPageServicesFor` starts from that table and swaps in the
 * container's player, artwork update and track following. The client and the container are
 * captured as plain pointers, so both must outlive the returned services and their copies.
 */
#include "app/features/cloud/presentation/pages/cloud_folder_page_services.h"

#include "app/core/network/cloud_artwork_cache.h"
#include "app/core/network/cloud_folder_service.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/features/cloud/presentation/providers/cloud_song_player_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "platform/state/provider_container.h"

namespace torvelina::cloud {

CloudFolderPageServices cloudFolderPageServices(CloudHttpClient& client, const CloudHosts& hosts,
                                                const QString& supportDirectory, CloudPlayServices play) {
    // Shared by the `read` and `freshLink` lambdas, which keep the folder service alive after this
    // function returns.
    auto folders = std::make_shared<CloudFolderService>(client, hosts);
    CloudArtworkCache cache(client, supportDirectory);
    CloudHttpClient* http = &client;
    CloudFolderPageServices services;
    services.read = [folders](QUrl link, QString path) { return folders->read(std::move(link), std::move(path)); };
    services.freshLink = [folders](QUrl link, QString path) { return folders->freshLink(std::move(link), std::move(path)); };
    services.manifest = [http](QUrl address) { return CloudAlbumManifest::download(*http, std::move(address)); };
    services.fetchCover = [cache](QString key, QString name, std::int64_t size, QUrl address) {
        return cache.fetch(std::move(key), std::move(name), size, std::move(address));
    };
    services.pictures = std::make_shared<CloudSongPictures>(
        cache, [http](const QUrl& url, std::optional<std::int64_t> knownLength) {
            return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<HttpRangeSource>(*http, url, knownLength));
        });
    // A `freshLink` set by the caller wins; otherwise plays ask the same folder service as the
    // listing. This has to come before `play` is moved into the player.
    if (!play.freshLink) play.freshLink = services.freshLink;
    services.player = std::make_shared<CloudSongPlayer>(std::move(play));
    services.updateArtwork = [](QString, QSet<QString>) {};
    services.followCurrentTrack = [](std::function<void(const QString&)>) { return Subscription(); };
    return services;
}

CloudFolderPageServices cloudFolderPageServicesFor(ProviderContainer& container) {
    ProviderContainer* owner = &container;
    // The empty `CloudPlayServices` gives a player without `setPlaylist` or `addToQueue`, and
    // calling an empty `std::function` throws, so that player must be replaced before anything
    // plays.
    CloudFolderPageServices services =
        cloudFolderPageServices(CloudHttpClient::shared(), CloudHosts::current(),
                                container.read(appDirectoriesProvider).supportDirectory, CloudPlayServices{});
    // Plays go through the program's one cloud player, so a newer play anywhere stops an older fill.
    services.player = container.read(cloudSongPlayerProvider);
    services.updateArtwork = [owner](QString picture, QSet<QString> trackIds) {
        owner->notifier(playback::playerProvider).updateAlbumArtwork(picture, trackIds);
    };
    services.followCurrentTrack = [owner](std::function<void(const QString&)> onChange) {
        const auto idOf = [](const playback::PlayerState& state) {
            const std::optional<playback::Track> track = state.currentTrack();
            return track ? track->id : QString();
        };
        // Reports the id before the listener is registered, so the follower has a value even if
        // the track never changes. This first call runs before the caller holds the subscription,
        // and nothing here filters out a repeated id.
        onChange(idOf(owner->read(playback::playerProvider)));
        return owner->listen(playback::playerProvider,
                             [onChange, idOf](const playback::PlayerState& state) { onChange(idOf(state)); });
    };
    return services;
}

}  // namespace torvelina::cloud
