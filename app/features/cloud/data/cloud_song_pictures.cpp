/*
 * Finds the picture embedded in one song, trying the cheapest source first: the set of known
 * misses, then the cache, then the network. The song's address is asked for just before reading,
 * so a cached picture costs no request to the cloud. The task uses the object's cache and opener
 * after suspending, so the object must outlive it.
 */
#include "app/features/cloud/data/cloud_song_pictures.h"

#include "app/core/audio/embedded_artwork.h"
#include "app/core/logging/log.h"

#include <exception>

namespace torvelina::cloud {

CloudSongPictures::CloudSongPictures(CloudArtworkCache cache, SourceOpener open)
    : cache_(std::move(cache)), open_(std::move(open)) {}

QSet<QString>& CloudSongPictures::misses() {
    // One set for all instances, kept in memory and without a lock, so its users must share a
    // thread.
    static QSet<QString> keys;
    return keys;
}

QCoro::Task<std::optional<QString>> CloudSongPictures::pictureFor(QString trackId, CloudItem song,
                                                                  AddressOf addressOf) const {
    // CloudTrackFace builds the same key, so over one cache either class finds what the other
    // stored.
    const QString key = CloudTrackFace::cacheKeyFor(trackId);
    if (misses().contains(key)) co_return std::nullopt;
    // Each step awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<std::optional<QString>> looking = cache_.lookup(key);
    if (std::optional<QString> kept = co_await std::move(looking)) co_return kept;
    try {
        QCoro::Task<Result<std::optional<QString>>> asking = addressOf(song);
        const Result<std::optional<QString>> address = co_await std::move(asking);
        if (!address.ok() || !address.value() || address.value()->isEmpty()) co_return std::nullopt;
        // A listed size of 0 is passed on as unknown, not as an empty file.
        std::unique_ptr<audio::ByteRangeSource> source = open_ ? open_(QUrl(*address.value()), song.size > 0 ? std::optional(song.size) : std::nullopt) : nullptr;
        if (!source) co_return std::nullopt;
        QCoro::Task<std::optional<audio::EmbeddedPicture>> reading = audio::readEmbeddedPicture(*source, song.extension());
        const std::optional<audio::EmbeddedPicture> picture = co_await std::move(reading);
        if (!picture) {
            // Marked when the reader answers none; a missing address, no source or an exception
            // leaves no mark, and a later call tries again.
            misses().insert(key);
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<QString>> storing = cache_.store(picture->bytes, key);
        co_return co_await std::move(storing);
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("Облако: картинка песни не прочитана"), QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

}  // namespace torvelina::cloud
