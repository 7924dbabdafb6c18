// Queue edits, shuffle, loop, artwork and the sound settings.
#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/playback/domain/utils/track_queue_edits.h"
#include "app/features/playback/presentation/providers/player_notifier.h"

#include <QHash>

#include <algorithm>

namespace torvelina::playback {

// Carries out the listener's edits to the queue and the sound settings. Most edits hold a handle
// from keepAlive() while they run, wait for the restore to end, then ask the engine. The published
// state, the preferences and the media session generally follow only once the engine has accepted.
// Edits that reorder or reload the queue run between beginPlaylistReplacement and
// finishPlaylistReplacement. unshuffledOrder_ is shared by the queue edits and the artwork
// updates: it holds the order from before the shuffle and has to receive their changes too.
QCoro::Task<Result<void>> PlayerNotifier::toggleLoop() {
    auto alive = keepAlive();
    co_await restored();
    const PlayerLoopMode next = nextLoopMode(engine_.loopMode());
    TORVELINA_CO_TRY(co_await engine_.setLoopMode(next));
    publish({.isLoopEnabled = next != PlayerLoopMode::off, .loopMode = next});
    preferences_.setString(prefs::playerLoopMode.key(), playerLoopModeName(next));
    co_return {};
}

// The new flag is published only after setShuffleMode has succeeded, so a refusal leaves the old
// flag in place and adds an error text. Saving comes last, when both the order and the flag are in
// the state.
QCoro::Task<> PlayerNotifier::toggleShuffle() {
    auto alive = keepAlive();
    co_await restored();
    const bool on = !state().isShuffleEnabled();
    const Result<void> switched = co_await setShuffleMode(on ? ShuffleSwitch::on : ShuffleSwitch::off);
    if (!switched) {
        publish({.isLoading = false,
                 .errorMessage = errorWithDetails(L10n::current().errShuffle(), switched.error())});
        co_return;
    }
    publish({.isShuffleEnabled = on, .isLoading = false, .errorMessage = kClearError});
    co_await savePlaybackState();
}

// Without a current track, or with fewer than two tracks, there is nothing to reorder and the call
// succeeds at once; toggleShuffle still flips its flag then.
QCoro::Task<Result<void>> PlayerNotifier::setShuffleMode(ShuffleSwitch to) {
    const QList<Track> queue = state().playlist();
    if (!state().currentTrack() || queue.size() < 2) co_return {};
    // The order has to be kept before the shuffle replaces it. Switching off passes it to
    // reorderForShuffle, or the present queue when none was kept.
    if (to == ShuffleSwitch::on) unshuffledOrder_ = queue;
    // The callback draws evenly from 0 to n - 1, both ends included: n = 5 gives 0 to 4. It must
    // not be called with n below 1, because the distribution needs a lower bound that does not
    // exceed the upper.
    const ShuffleReorder reorder = reorderForShuffle(
        queue, int(state().currentIndex()), to, unshuffledOrder_.value_or(queue),
        [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(shuffleRandom_); });
    // The number t ties this replacement to its finish call. The code in between has no early
    // return, so the finish is also reached when the engine refuses.
    const int t = beginPlaylistReplacement();
    Result<void> reordered;
    // When the order stays as it is, the engine is not called and the default result counts as
    // success.
    if (reorder.changesOrder()) {
        // The order is a complete permutation by construction, so the engine's argument check
        // cannot refuse it.
        auto reorderEngine = engine_.reorderPlaylist(reorder.order);
        reordered = co_await reorderEngine;
    }
    if (reordered)
        publish(
            {.playlist = reorder.queue, .currentIndex = reorder.currentIndex, .errorMessage = kClearError});
    finishPlaylistReplacement(t);
    co_return reordered;
}

// The engine takes the track first; if it refuses, the published queue and the kept order stay
// without it.
QCoro::Task<> PlayerNotifier::addToQueue(Track track) {
    auto alive = keepAlive();
    co_await restored();
    auto add = engine_.addPlaylistItem(toAudioItem(track));
    if (const Result<void> added = co_await add; !added) {
        publish({.errorMessage = errorWithDetails(L10n::current().errAddToQueue(), added.error())});
        co_return;
    }
    // The queue is read after the wait, so changes published in the meantime are not overwritten
    // by an older copy.
    QList<Track> queue = state().playlist();
    queue.push_back(track);
    publish({.playlist = queue});
    // Without this the new track would be missing from the order that switching shuffle off goes
    // back to.
    if (unshuffledOrder_) unshuffledOrder_->push_back(track);
    co_await savePlaybackState();
}

// Places the track directly behind the current one, in the engine first and then in the published
// queue.
QCoro::Task<> PlayerNotifier::insertNext(Track track) {
    auto alive = keepAlive();
    co_await restored();
    // With the current track at index 2 the new one goes to 3, and what stood there moves back.
    // The same number serves the engine and the published list, so both put the track in the same
    // place.
    const int i = int(state().currentIndex()) + 1;
    auto insert = engine_.insertPlaylistItem(i, toAudioItem(track));
    if (const Result<void> inserted = co_await insert; !inserted) {
        publish({.errorMessage = errorWithDetails(L10n::current().errPlayNext(), inserted.error())});
        co_return;
    }
    publish({.playlist = withTrackAt(state().playlist(), i, track)});
    // The index i counts in the queue as it plays now. In the unshuffled order the current track
    // may stand elsewhere, so the place is found by its id.
    if (unshuffledOrder_) unshuffledOrder_ = withTrackAfter(*unshuffledOrder_, currentTrackId(), track);
    co_await savePlaybackState();
}

// Shortens the queue by loading what is left into the engine again. A running crossfade is
// cancelled first, before the queue and the current index are read.
QCoro::Task<> PlayerNotifier::removeTrackFromQueue(QString trackId) {
    auto alive = keepAlive();
    co_await restored();
    co_await cancelCrossfade();
    const std::optional<QueueRemoval> removal =
        removeTrack(state().playlist(), trackId, int(state().currentIndex()), currentTrackId());
    // No removal result means the queue is left as it is, and nothing is reloaded.
    if (!removal) co_return;
    // Takes out each entry with this id, so switching shuffle off cannot bring the track back.
    if (unshuffledOrder_) unshuffledOrder_->removeIf([&](const Track& t) { return t.id == trackId; });
    // An emptied queue has no index to load at, so it goes through setPlaylist instead of
    // loadShortenedQueue, which reads queue[index].
    if (removal->queue.isEmpty()) {
        auto empty = setPlaylist({});
        co_await empty;
        co_return;
    }
    // Removing another track at 80 seconds reloads the current one at 80 seconds; removing the
    // current track starts its successor at 0.
    const Duration start = removal->removedCurrent ? Duration(0) : state().position();
    invalidateTrackPublication();
    const int t = beginPlaylistReplacement();
    // The state is passed by value, so the method judges whether to play by the state from before
    // the load, whatever is published while it waits.
    const Result<void> loaded =
        co_await loadShortenedQueue(removal->queue, removal->currentIndex, start, state());
    if (!loaded)
        publish({.isLoading = false,
                 .errorMessage = errorWithDetails(L10n::current().errQueueAfterDelete(), loaded.error())});
    finishPlaylistReplacement(t);
}

// The queue without the removed track goes to the engine where it was, playing when it played.
QCoro::Task<Result<void>> PlayerNotifier::loadShortenedQueue(QList<Track> queue, int index, Duration start,
                                                             PlayerState before) {
    // The index must lie within the queue: it is used below to read the track and its duration. A
    // failed step returns at once, leaving the error to be published by removeTrackFromQueue.
    auto load = engine_.loadPlaylistWithMetadata(audioItems(queue), index, start);
    TORVELINA_CO_TRY(co_await load);
    TORVELINA_CO_TRY(co_await engine_.setShuffleMode());
    const bool playing = before.isPlaying();
    if (playing) TORVELINA_CO_TRY(co_await engine_.play());
    const Duration duration = std::chrono::seconds(queue[index].durationInSeconds);
    // Track, queue, index and position change in one publication, so listeners do not see the new
    // queue with the old index.
    publish({.currentTrack = queue[index],
             .isPlaying = playing,
             .position = start,
             .duration = std::optional<Duration>(duration),
             .playlist = queue,
             .currentIndex = index,
             .bufferedPosition = Duration(0),
             .isLoading = false,
             .errorMessage = kClearError});
    media_->announceTrack(queue[index], duration);
    media_->announcePlayback(playing, start, duration, state().playbackSpeed());
    co_await savePlaybackState();
    co_return {};
}

// Gives one picture to a set of tracks and publishes only when a track in the queue or the current
// track really changes.
void PlayerNotifier::updateAlbumArtwork(const QString& artworkPath, const QSet<QString>& trackIds) {
    if (trackIds.isEmpty() || artworkPath.isEmpty()) return;
    applyArtwork(
        [&](const QString& id) { return trackIds.contains(id) ? std::optional(artworkPath) : std::nullopt; },
        ArtworkPublication::whenChanged);
}

// Gives each listed track its own picture. It publishes even when the paths are equal to the old
// ones.
void PlayerNotifier::refreshArtwork(const QMap<QString, QString>& artworkByTrackId) {
    if (artworkByTrackId.isEmpty()) return;
    applyArtwork(
        [&](const QString& id) {
            // An id that is not in the map yields no value, which differs from an empty path.
            const auto found = artworkByTrackId.constFind(id);
            return found == artworkByTrackId.constEnd() ? std::nullopt : std::optional(*found);
        },
        ArtworkPublication::always);
}

// Carries the pictures now on show over to another list of tracks, matched by id. It publishes
// nothing and leaves the state untouched.
QList<Track> PlayerNotifier::withShownArtwork(const QList<Track>& tracks) const {
    QHash<QString, QString> shown;
    for (const Track& track : state().playlist())
        if (track.albumArtPath) shown.insert(track.id, *track.albumArtPath);
    // Inserted after the queue's pictures, so for the same id the current track's own path wins.
    if (const auto& track = state().currentTrack(); track && track->albumArtPath)
        shown.insert(track->id, *track->albumArtPath);
    return withArtwork(tracks, [&shown](const QString& id) {
               const auto found = shown.constFind(id);
               return found == shown.constEnd() ? std::nullopt : std::optional(*found);
           }).tracks;
}

// The common path of both artwork updates: queue, current track and kept order go through the same
// lookup, so they agree on the picture.
void PlayerNotifier::applyArtwork(const ArtworkOf& artworkOf, ArtworkPublication publication) {
    const ArtworkUpdate queue = withArtwork(state().playlist(), artworkOf);
    std::optional<Track> currentTrack = state().currentTrack();
    bool currentChanged = false;
    if (currentTrack) {
        // The current track is a separate copy in the state, so it is run through as a list of one
        // and taken out again with front().
        const ArtworkUpdate current = withArtwork({*currentTrack}, artworkOf);
        currentTrack = current.tracks.front();
        currentChanged = current.changed;
    }
    if (publication == ArtworkPublication::whenChanged && !queue.changed && !currentChanged) return;
    publish({.currentTrack = currentTrack, .playlist = queue.tracks});
    if (unshuffledOrder_) unshuffledOrder_ = withArtwork(*unshuffledOrder_, artworkOf).tracks;
    // The media session hears of it only when the current track's picture changed, even if the
    // publication was forced. An unknown duration is announced as zero.
    if (currentChanged) media_->announceTrack(*currentTrack, state().duration().value_or(Duration(0)));
}

// Limits the volume to 0.0 to 1.0, so 1.4 becomes 1.0, and stores it only after the use case has
// succeeded. The crossfade is cancelled before the new volume is set.
QCoro::Task<Result<void>> PlayerNotifier::setVolume(double volume) {
    auto alive = keepAlive();
    co_await restored();
    co_await cancelCrossfade();
    volume = std::clamp(volume, 0.0, 1.0);
    TORVELINA_CO_TRY(co_await deps_.setVolume->call(volume));
    preferences_.setDouble(prefs::playerVolume.key(), volume);
    co_return {};
}

// Limits the balance to 6 dB either way, so 9 becomes 6. The value is published before the engine
// answers, but stored only once the engine has taken it.
QCoro::Task<Result<void>> PlayerNotifier::setStereoBalanceDb(double balanceDb) {
    auto alive = keepAlive();
    co_await restored();
    balanceDb = std::clamp(balanceDb, -6.0, 6.0);
    publish({.stereoBalanceDb = balanceDb});
    TORVELINA_CO_TRY(co_await engine_.setStereoBalanceDb(balanceDb));
    preferences_.setDouble(prefs::playerStereoBalanceDb.key(), balanceDb);
    co_return {};
}

// Both choices are stored before the engine is called, so they are kept whatever comes of that
// call.
QCoro::Task<> PlayerNotifier::setPhaseInvert(bool left, bool right) {
    auto alive = keepAlive();
    preferences_.setBool(prefs::playerPhaseInvertLeft.key(), left);
    preferences_.setBool(prefs::playerPhaseInvertRight.key(), right);
    co_await engine_.setPhaseInvert(left, right);
}

// Limits the speed to 0.25 to 3.0, so 4.0 becomes 3.0. A refused speed is not stored, and the next
// start uses the earlier one.
QCoro::Task<Result<void>> PlayerNotifier::setPlaybackSpeed(double speed) {
    auto alive = keepAlive();
    co_await restored();
    speed = std::clamp(speed, 0.25, 3.0);
    TORVELINA_CO_TRY(co_await engine_.setSpeed(speed));
    preferences_.setDouble(prefs::playerSpeed.key(), speed);
    co_return {};
}

}  // namespace torvelina::playback
