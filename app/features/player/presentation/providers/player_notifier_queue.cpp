// Queue edits, shuffle, loop, artwork and the sound settings.
#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/player/domain/utils/queue_edits.h"
#include "app/features/player/domain/utils/shuffle_orders.h"
#include "app/features/player/presentation/providers/player_error_text.h"
#include "app/features/player/presentation/providers/player_notifier.h"

#include <algorithm>

namespace torvelina::player {

// Cycles off, one, all and back to off, starting from the engine's mode. Waiting for the restore
// first keeps the saved mode from being applied over the user's choice.
QCoro::Task<> PlayerNotifier::toggleLoop() {
    auto alive = keepAlive();
    co_await restored();
    PlayerLoopMode next = PlayerLoopMode::off;
    switch (engine_.loopMode()) {
        case PlayerLoopMode::off:
            next = PlayerLoopMode::one;
            break;
        case PlayerLoopMode::one:
            next = PlayerLoopMode::all;
            break;
        case PlayerLoopMode::all:
            next = PlayerLoopMode::off;
            break;
    }
    // The engine is changed first: if it throws, neither the published state nor the stored mode
    // changes.
    co_await engine_.setLoopMode(next);
    publish({.isLoopEnabled = next != PlayerLoopMode::off, .loopMode = next});
    preferences_.setString(prefs::playerLoopMode.key(), playerLoopModeName(next));
}

QCoro::Task<> PlayerNotifier::toggleShuffle() {
    auto alive = keepAlive();
    co_await restored();
    const bool on = !state().isShuffleEnabled();
    try {
        // The order is changed before the flag is published, so a failure leaves the shuffle flag
        // as it was and only reports the error.
        co_await setWindowsShuffleMode(on);
        publish({.isShuffleEnabled = on, .isLoading = false, .errorMessage = kClearError});
        co_await savePlaybackState();
    } catch (...) {
        publish({.isLoading = false,
                 .errorMessage = errorWithDetails(L10n::current().errShuffle(), currentErrorText())});
    }
}

QCoro::Task<> PlayerNotifier::setWindowsShuffleMode(bool on) {
    const QList<Track> queue = state().playlist();
    // With no current track or fewer than two items there is nothing to reorder. This is a normal
    // return, so toggleShuffle still flips and saves the flag.
    if (!state().currentTrack() || queue.size() < 2) co_return;
    const int length = int(queue.size());
    const int c = std::clamp(int(state().currentIndex()), 0, length - 1);
    QList<int> order;
    if (on) {
        // Remembers the order before shuffling, which is what switching shuffle off later works
        // back to.
        unshuffledOrder_ = queue;
        // The callback draws a number from 0 to n - 1 inclusive, so n must be at least 1.
        order = buildStableFutureShuffleOrder(c, length, [this](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(shuffleRandom_);
        });
    } else {
        // Without a remembered order the present queue stands in for it.
        order = buildStableFutureRestoreOrder(
            queue, c, [](const Track& track) { return track.id; }, unshuffledOrder_.value_or(queue));
    }
    QList<Track> reordered;
    reordered.reserve(length);
    // order[k] is the old index of the item that lands at position k: queue A B C D with order 0 2
    // 3 1 becomes A C D B. The index published below stays c, so the order has to leave the
    // current item in its place.
    for (int k = 0; k < length; ++k) reordered.push_back(queue[order[k]]);

    // An order that moves nothing skips the engine call, while the state is still published.
    bool identity = true;
    for (int k = 0; k < length; ++k) identity = identity && order[k] == k;
    // Must be matched by finishPlaylistReplacement on every way out, which is why the catch block
    // finishes before rethrowing to toggleShuffle.
    const int t = beginPlaylistReplacement();
    try {
        if (!identity) {
            auto reorder = engine_.reorderPlaylist(order);
            co_await reorder;
        }
    } catch (...) {
        finishPlaylistReplacement(t);
        throw;
    }
    publish({.playlist = reordered, .currentIndex = c, .errorMessage = kClearError});
    finishPlaylistReplacement(t);
}

QCoro::Task<> PlayerNotifier::addToQueue(Track track) {
    auto alive = keepAlive();
    co_await restored();
    try {
        // The engine takes the item first, so a refused item never shows up in the published
        // queue.
        auto add = engine_.addPlaylistItem(toAudioItem(track));
        co_await add;
        // Read after the await, so queue changes published in the meantime are kept.
        QList<Track> queue = state().playlist();
        queue.push_back(track);
        publish({.playlist = queue});
        // The remembered order must gain the track too, or it would be unknown when shuffle is
        // switched off.
        if (unshuffledOrder_) unshuffledOrder_->push_back(track);
        co_await savePlaybackState();
    } catch (...) {
        publish({.errorMessage = errorWithDetails(L10n::current().errAddToQueue(), currentErrorText())});
    }
}

QCoro::Task<> PlayerNotifier::insertNext(Track track) {
    auto alive = keepAlive();
    co_await restored();
    try {
        // The slot is fixed before the await: with current index 2 the engine gets the track at 3.
        const int i = int(state().currentIndex()) + 1;
        auto insert = engine_.insertPlaylistItem(i, toAudioItem(track));
        co_await insert;
        QList<Track> queue = state().playlist();
        // The queue may have become shorter during the await, and inserting past its end is not
        // allowed, so the slot is clamped to the present size.
        queue.insert(std::clamp(i, 0, int(queue.size())), track);
        publish({.playlist = queue});
        if (unshuffledOrder_) {
            // In the remembered order the track goes after the current one, found by id because
            // its index differs there. With queue C A B, current C and remembered order A B C,
            // inserting X gives C X A B and A B C X. If no current track is found, it goes to the
            // front.
            int at = 0;
            if (const auto& currentTrack = state().currentTrack()) {
                const auto found = std::find_if(unshuffledOrder_->begin(), unshuffledOrder_->end(),
                                                [&](const Track& t) { return t.id == currentTrack->id; });
                if (found != unshuffledOrder_->end()) at = int(found - unshuffledOrder_->begin()) + 1;
            }
            unshuffledOrder_->insert(std::clamp(at, 0, int(unshuffledOrder_->size())), track);
        }
        co_await savePlaybackState();
    } catch (...) {
        publish({.errorMessage = errorWithDetails(L10n::current().errPlayNext(), currentErrorText())});
    }
}

QCoro::Task<> PlayerNotifier::removeTrackFromQueue(QString trackId) {
    auto alive = keepAlive();
    co_await restored();
    // Ends a running fade before the queue is reloaded: its switch step would otherwise use
    // indexes of the old queue, and the reloaded item could start at a lowered volume.
    co_await cancelCrossfade();
    const QList<Track> present = state().playlist();
    const auto found =
        std::find_if(present.begin(), present.end(), [&](const Track& t) { return t.id == trackId; });
    // An id that is not in the queue changes nothing in it, though the crossfade has already been
    // cancelled.
    if (found == present.end()) co_return;
    const int a = int(found - present.begin());
    QList<Track> queue = present;
    queue.removeAt(a);
    if (unshuffledOrder_) unshuffledOrder_->removeIf([&](const Track& t) { return t.id == trackId; });
    // An empty queue has no valid index to load, so it takes the ordinary path for setting a
    // playlist.
    if (queue.isEmpty()) {
        auto empty = setPlaylist({});
        co_await empty;
        co_return;
    }
    const bool removedCurrent = state().currentTrack() && state().currentTrack()->id == trackId;
    const int i = currentIndexAfterRemoval(int(state().currentIndex()), a, removedCurrent, int(queue.size()));
    // The whole playlist is loaded again, so a surviving current track has to be given its present
    // position. A removed one hands over to another track, which starts at zero.
    const Duration start = removedCurrent ? Duration(0) : state().position();
    // Taken before the load, which may change the playing state.
    const bool wasPlaying = state().isPlaying();

    invalidateTrackPublication();
    const int t = beginPlaylistReplacement();
    try {
        auto load = engine_.loadPlaylistWithMetadata(audioItems(queue), i, start);
        co_await load;
        co_await engine_.setShuffleMode();
        if (wasPlaying) co_await engine_.play();
        const Duration duration = std::chrono::seconds(queue[i].durationInSeconds);
        publish({.currentTrack = queue[i],
                 .isPlaying = wasPlaying,
                 .position = start,
                 .duration = std::optional<Duration>(duration),
                 .playlist = queue,
                 .currentIndex = i,
                 .bufferedPosition = Duration(0),
                 .isLoading = false,
                 .errorMessage = kClearError});
        // The system media display is told only after the engine has accepted the new playlist.
        media_->announceTrack(queue[i], duration);
        media_->announcePlayback(wasPlaying, start, duration, state().playbackSpeed());
        co_await savePlaybackState();
    } catch (...) {
        publish(
            {.isLoading = false,
             .errorMessage = errorWithDetails(L10n::current().errQueueAfterDelete(), currentErrorText())});
    }
    // Reached after success and failure alike, since the catch block reports the error and does
    // not rethrow.
    finishPlaylistReplacement(t);
}

// Gives one artwork path to all the listed tracks. Tracks that already have it do not count as
// changed, so a repeated call publishes nothing.
void PlayerNotifier::updateAlbumArtwork(const QString& artworkPath, const QSet<QString>& trackIds) {
    if (trackIds.isEmpty() || artworkPath.isEmpty()) return;
    auto replace = [&](const Track& track, bool& changed) {
        if (!trackIds.contains(track.id) || track.albumArtPath == artworkPath) return track;
        changed = true;
        return track.copyWith({.albumArtPath = artworkPath});
    };
    bool queueChanged = false;
    QList<Track> queue;
    for (const Track& track : state().playlist()) queue.push_back(replace(track, queueChanged));
    bool currentChanged = false;
    std::optional<Track> currentTrack = state().currentTrack();
    // The current track is a separate copy from the one in the playlist, so it is replaced and
    // tracked on its own.
    if (currentTrack) currentTrack = replace(*currentTrack, currentChanged);
    if (!queueChanged && !currentChanged) return;
    publish({.currentTrack = currentTrack, .playlist = queue});
    if (unshuffledOrder_) {
        bool ignored = false;
        // The remembered order holds further copies of the tracks, kept in step here. It is not
        // published, so its change flag is not needed.
        for (Track& track : *unshuffledOrder_) track = replace(track, ignored);
    }
    if (currentChanged) media_->announceTrack(*currentTrack, state().duration().value_or(Duration(0)));
}

// Differs from updateAlbumArtwork in that each track gets its own path from the map, an empty
// mapped path is not filtered out, and the state is published even when no track changed.
void PlayerNotifier::refreshArtwork(const QMap<QString, QString>& artworkByTrackId) {
    if (artworkByTrackId.isEmpty()) return;
    auto replace = [&](const Track& track, bool& changed) {
        const auto found = artworkByTrackId.constFind(track.id);
        if (found == artworkByTrackId.constEnd() || track.albumArtPath == *found) return track;
        changed = true;
        return track.copyWith({.albumArtPath = *found});
    };
    bool ignored = false;
    QList<Track> queue;
    for (const Track& track : state().playlist()) queue.push_back(replace(track, ignored));
    bool currentChanged = false;
    std::optional<Track> currentTrack = state().currentTrack();
    if (currentTrack) currentTrack = replace(*currentTrack, currentChanged);
    publish({.currentTrack = currentTrack, .playlist = queue});
    if (unshuffledOrder_)
        for (Track& track : *unshuffledOrder_) track = replace(track, ignored);
    if (currentChanged) media_->announceTrack(*currentTrack, state().duration().value_or(Duration(0)));
}

QCoro::Task<> PlayerNotifier::setVolume(double volume) {
    auto alive = keepAlive();
    co_await restored();
    // Has to finish before the new volume is set: a running fade would overwrite it at the next
    // step, and cancelling itself writes the old volume.
    co_await cancelCrossfade();
    volume = std::clamp(volume, 0.0, 1.0);
    co_await deps_.setVolume->call(volume);
    preferences_.setDouble(prefs::playerVolume.key(), volume);
}

QCoro::Task<> PlayerNotifier::setStereoBalanceDb(double balanceDb) {
    auto alive = keepAlive();
    co_await restored();
    balanceDb = std::clamp(balanceDb, -6.0, 6.0);
    // Published before the engine call, so the control follows at once. The value is stored only
    // if the engine accepts it.
    publish({.stereoBalanceDb = balanceDb});
    co_await engine_.setStereoBalanceDb(balanceDb);
    preferences_.setDouble(prefs::playerStereoBalanceDb.key(), balanceDb);
}

QCoro::Task<> PlayerNotifier::setPhaseInvert(bool left, bool right) {
    auto alive = keepAlive();
    // Stored before the engine call, so the choice is kept for the next start even if the engine
    // refuses it now.
    preferences_.setBool(prefs::playerPhaseInvertLeft.key(), left);
    preferences_.setBool(prefs::playerPhaseInvertRight.key(), right);
    co_await engine_.setPhaseInvert(left, right);
}

QCoro::Task<> PlayerNotifier::setPlaybackSpeed(double speed) {
    auto alive = keepAlive();
    co_await restored();
    // The same limits are applied to the stored speed at restore.
    speed = std::clamp(speed, 0.25, 3.0);
    co_await engine_.setSpeed(speed);
    preferences_.setDouble(prefs::playerSpeed.key(), speed);
}

}  // namespace torvelina::player
