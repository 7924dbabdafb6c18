#pragma once
// What the cloud folder page asks of the rest of the program: listings and fresh addresses, the
// album manifest, the folder cover, song pictures, playing, the player's pictures and the playing
// track. The running program's come from `cloudFolderPageServicesFor`; tests build theirs over a
// stand-in's client and hosts table.

#include "app/core/network/cloud_album_manifest.h"
#include "app/core/network/cloud_folder.h"
#include "app/core/network/cloud_hosts.h"
#include "app/features/cloud/data/cloud_song_pictures.h"
#include "app/features/cloud/presentation/providers/cloud_song_player.h"
#include "platform/state/subscription.h"

#include <QSet>

#include <functional>
#include <memory>

namespace torvelina {
class CloudHttpClient;
class ProviderContainer;
}  // namespace torvelina

namespace torvelina::cloud {

struct CloudFolderPageServices {
    std::function<QCoro::Task<Result<CloudFolder>>(QUrl link, QString path)> read;
    std::function<QCoro::Task<Result<QString>>(QUrl link, QString path)> freshLink;
    std::function<QCoro::Task<std::optional<CloudAlbumManifest>>(QUrl address)> manifest;
    std::function<QCoro::Task<std::optional<QString>>(QString key, QString name, std::int64_t size, QUrl address)> fetchCover;
    std::shared_ptr<CloudSongPictures> pictures;
    std::shared_ptr<CloudSongPlayer> player;
    std::function<void(QString picture, QSet<QString> trackIds)> updateArtwork;
    // Calls back with the playing track's id (empty without one) now and at every change, while
    // the subscription lives.
    std::function<Subscription(std::function<void(const QString&)>)> followCurrentTrack;
};

// Over `client`, the hosts table and the artwork cache in `supportDirectory`; playing through
// `play`. No player pictures and no playing track unless the caller sets them.
CloudFolderPageServices cloudFolderPageServices(CloudHttpClient& client, const CloudHosts& hosts,
                                                const QString& supportDirectory, CloudPlayServices play);
// The running program's: the shared client, the current hosts table and the container's player.
CloudFolderPageServices cloudFolderPageServicesFor(ProviderContainer& container);

}  // namespace torvelina::cloud
