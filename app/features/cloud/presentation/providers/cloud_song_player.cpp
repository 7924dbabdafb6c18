/*
 * Starts a play in two stages: the chosen song's address is awaited and a first queue set, then a
 * detached fill looks for the remaining songs. The two are tied by a shared counter: a fill
 * remembers the value its play raised it to and stops once the counter differs.
 */
#include "app/features/cloud/presentation/providers/cloud_song_player.h"

#include "app/core/logging/log.h"
#include "platform/state/async_tasks.h"

#include <QElapsedTimer>

#include <algorithm>

namespace torvelina::cloud {

CloudSongPlayer::CloudSongPlayer(CloudPlayServices services) : services_(std::move(services)) {}

// Moves the counter past every fill under way without starting a new one.
void CloudSongPlayer::stopFilling() { ++*fillGeneration_; }

QCoro::Task<CloudPlayOutcome> CloudSongPlayer::play(CloudPlayRequest request) {
    // Copied before the first wait, since nothing after it may depend on this object still
    // existing.
    const CloudPlayServices services = services_;
    const std::shared_ptr<std::int64_t> fills = fillGeneration_;
    // Raised on every play, so an earlier fill stops before it touches the new queue.
    const std::int64_t generation = ++*fills;
    // The counter has already moved, so even an empty request ends an earlier fill.
    if (request.songs.isEmpty()) co_return CloudPlayOutcome::noLink;
    // With 5 songs, index 7 becomes 4 and -2 becomes 0.
    request.index = std::clamp<qsizetype>(request.index, 0, request.songs.size() - 1);
    const CloudItem chosen = request.songs[request.index];
    QElapsedTimer asked;
    asked.start();
    // Awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<Result<std::optional<QString>>> asking = cloudSongLink(services, request.context.link, chosen);
    const Result<std::optional<QString>> address = co_await std::move(asking);
    Log::info(QStringLiteral("Облако: адрес песни получен за ") + QString::number(asked.elapsed()) + QStringLiteral(" мс"));
    if (!address.ok() || !address.value() || address.value()->isEmpty()) {
        if (!address.ok())
            Log::warning(QStringLiteral("Облако: адрес песни не получен"), QString::fromStdString(address.error().message));
        co_return CloudPlayOutcome::noLink;
    }
    const QString chosenAddress = *address.value();
    QList<playback::Track> tracks;
    // Position in `tracks`, not in `songs`: if the first song has no address, the second has one
    // and the third is chosen, `tracks` holds two and `start` is 1.
    int start = -1;
    for (qsizetype i = 0; i < request.songs.size(); ++i) {
        const CloudItem& song = request.songs[i];
        const QString songAddress = i == request.index ? chosenAddress : song.file.value_or(QString());
        if (song.isFolder || songAddress.isEmpty()) continue;
        if (start < 0 && songAddress == chosenAddress) start = int(tracks.size());
        tracks << cloudTrackFor(song, songAddress, request.context);
    }
    QCoro::Task<> starting = services.setPlaylist(tracks, std::max(start, 0));
    co_await std::move(starting);
    // The counter may have moved while the playlist was being set; then no fill is started.
    if (*fills != generation) co_return CloudPlayOutcome::started;
    startDetached(fillCloudQueueBehind(services, std::move(request), [fills, generation] { return *fills == generation; }),
                  "filling the queue behind a cloud song");
    co_return CloudPlayOutcome::started;
}

}  // namespace torvelina::cloud
