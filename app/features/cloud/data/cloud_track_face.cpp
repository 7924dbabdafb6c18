/*
 * Gets the embedded picture of a track that streams from the cloud. resolve rules out unsuitable
 * tracks without any input or output, then asks the cache, and reads from the address as a last
 * step. The set of tried ids belongs to the object, so a second instance would read the same song
 * again.
 */
#include "app/features/cloud/data/cloud_track_face.h"

#include "app/core/audio/embedded_artwork.h"
#include "app/core/logging/log.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/features/cloud/domain/cloud_track.h"

#include <exception>

namespace torvelina::cloud {

CloudTrackFace::CloudTrackFace()
    : CloudTrackFace(CloudArtworkCache(), [](const QUrl& url) {
          // No length is passed, so the source starts with an unknown one and learns it from an
          // answer.
          return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<HttpRangeSource>(url));
      }) {}

CloudTrackFace::CloudTrackFace(CloudArtworkCache cache, RangeSourceOpener open)
    : cache_(std::move(cache)), open_(std::move(open)) {}

bool CloudTrackFace::isCloudTrack(const playback::Track& track) {
    // Both tests are needed: a track with a cloud id but a local file path is not read over the
    // network.
    return track.id.startsWith(QLatin1String(kCloudTrackIdPrefix)) &&
           (track.filePath.startsWith(QLatin1String("http://")) || track.filePath.startsWith(QLatin1String("https://")));
}

QString CloudTrackFace::cacheKeyFor(const QString& trackId) { return trackId + QStringLiteral("#embedded"); }

QString CloudTrackFace::extensionOf(const QString& trackId) {
    // Without a separator both searches give -1, so cut + 1 is 0 and the whole id is taken.
    const qsizetype cut = std::max(trackId.lastIndexOf(QLatin1Char('/')), trackId.lastIndexOf(QLatin1Char('\\')));
    const QString last = trackId.mid(cut + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // "cloud:a/Song.FLAC" gives ".flac"; "cloud:a/.flac" has its dot at 0 and gives an empty
    // string.
    return dot > 0 ? last.mid(dot).toLower() : QString();
}

QCoro::Task<std::optional<QString>> CloudTrackFace::resolve(playback::Track track) {
    if (!isCloudTrack(track)) co_return std::nullopt;
    const QString extension = extensionOf(track.id);
    if (!audio::supportsEmbeddedArtwork(extension)) co_return std::nullopt;
    const QString key = cacheKeyFor(track.id);
    // Each step awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<std::optional<QString>> looking = cache_.lookup(key);
    if (std::optional<QString> kept = co_await std::move(looking)) co_return kept;
    // Marked before reading, so a song whose reading fails is not read again this run.
    if (tried_.contains(track.id)) co_return std::nullopt;
    // There is no await between the check and this insert, so of two overlapping calls for one
    // track a single one goes on to read; the other answers none without waiting. The cache is
    // asked before the check, so a picture stored earlier is still found for a tried track.
    tried_.insert(track.id);
    try {
        std::unique_ptr<audio::ByteRangeSource> source = open_ ? open_(QUrl(track.filePath)) : nullptr;
        if (!source) co_return std::nullopt;
        // The reader gets the source by reference; the unique_ptr in this frame keeps it alive
        // until the await ends.
        QCoro::Task<std::optional<audio::EmbeddedPicture>> reading = audio::readEmbeddedPicture(*source, extension);
        const std::optional<audio::EmbeddedPicture> picture = co_await std::move(reading);
        if (!picture) co_return std::nullopt;
        QCoro::Task<std::optional<QString>> storing = cache_.store(picture->bytes, key);
        co_return co_await std::move(storing);
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("CloudTrackFace: the picture of a cloud song could not be read"),
                     QString::fromUtf8(error.what()));
        // The id stays in the tried set, so the warning is not repeated for this track by the same
        // object.
        co_return std::nullopt;
    }
}

}  // namespace torvelina::cloud
