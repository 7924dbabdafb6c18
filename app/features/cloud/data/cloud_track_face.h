#pragma once
// The picture in the tags of a playing cloud song, for the root view: read by byte ranges from the
// song's address (never the whole file) and kept in the cloud artwork cache, where later runs find
// it. Each cloud track is read at most once per run, whatever the outcome.

#include "app/core/audio/byte_range_source.h"
#include "app/core/network/cloud_artwork_cache.h"
#include "app/features/playback/domain/entities/track.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::cloud {

class CloudTrackFace {
public:
    using RangeSourceOpener = std::function<std::unique_ptr<audio::ByteRangeSource>(const QUrl& url)>;

    // Over the shared client, the user's cache folder and HTTP range reads.
    CloudTrackFace();
    CloudTrackFace(CloudArtworkCache cache, RangeSourceOpener open);

    // The id starts with "cloud:" and the address with "http://" or "https://".
    static bool isCloudTrack(const playback::Track& track);
    // The artwork cache key of the picture in a cloud song's tags: the id and "#embedded".
    static QString cacheKeyFor(const QString& trackId);
    // The lower-cased extension of the id's last path part (from its last dot, not a leading one).
    static QString extensionOf(const QString& trackId);

    // The picture's local path, or none (not a cloud track, a format without tag pictures, no
    // picture, tried already this run, failed). Never fails.
    QCoro::Task<std::optional<QString>> resolve(playback::Track track);

private:
    CloudArtworkCache cache_;
    RangeSourceOpener open_;
    QSet<QString> tried_;
};

}  // namespace torvelina::cloud
