// The playback state kept across runs: when it is saved, and the restore at creation.
#include "app/core/logging/ignored_failure.h"
#include "app/core/logging/log.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::playback {

namespace {

using namespace std::chrono_literals;

// Saves the playback state and brings it back when the notifier is created. restorePlaybackState
// runs restoreSteps and then, whether that succeeded or not, marks the restore as done and resumes
// the coroutines waiting for it. The steps set the sound settings first and the queue after them.
// A queue of one radio station takes another path: it is replayed by a detached task, so the
// waiting coroutines are not held up by the station search.
constexpr auto kStationLookupPause = 500ms;
// Thirty rounds with a pause of 500 ms make 15 seconds of pauses, plus the time the lookups
// themselves take.
constexpr int kStationLookupAttempts = 30;

}  // namespace

// A failed save is logged and not returned, so the edits that end with a save do not fail because
// of it.
QCoro::Task<> PlayerNotifier::savePlaybackState() {
    if (const Result<void> saved = saved_->save(state()); !saved) {
        Log::warning(QStringLiteral("Player: saving the playback state stopped"),
                     QString::fromStdString(saved.errorMessage()));
    }
    // Nothing here awaits; this statement is what makes the function a coroutine.
    co_return;
}

// savePlaybackState takes no handle of its own, so this entry point holds one while it runs.
QCoro::Task<> PlayerNotifier::persistPlaybackNow() {
    auto alive = keepAlive();
    co_await savePlaybackState();
}

QCoro::Task<> PlayerNotifier::restorePlaybackState([[maybe_unused]] std::shared_ptr<void> alive) {
    auto restoring = restoreSteps();
    if (const Result<void> restored = co_await restoring; !restored)
        logIgnoredFailure(QStringLiteral("Player: restoring the saved playback state"),
                          QStringLiteral("what was restored before the failure stays"), restored.error());
    *restoreDone_ = true;
    // The list is emptied before the first waiter resumes, so a waiter that registers again cannot
    // change the list being walked. The done flag is already set by then.
    for (auto waiter : std::exchange(restoreWaiters_, {})) waiter.resume();
}

// Runs in order and stops at the first refusal: if the engine refuses the volume, for instance,
// the queue is not restored either.
QCoro::Task<Result<void>> PlayerNotifier::restoreSteps() {
    const SavedPlayerSettings settings = saved_->readSettings();
    TORVELINA_CO_TRY(co_await engine_.setVolume(settings.volume));
    TORVELINA_CO_TRY(co_await engine_.setStereoBalanceDb(settings.stereoBalanceDb));
    if (settings.phaseInvertLeft || settings.phaseInvertRight)
        co_await engine_.setPhaseInvert(settings.phaseInvertLeft, settings.phaseInvertRight);
    TORVELINA_CO_TRY(co_await engine_.setSpeed(settings.playbackSpeed));
    TORVELINA_CO_TRY(co_await engine_.setLoopMode(settings.loopMode));
    // The notifier may have been disposed during the waits above; nothing is announced or
    // published after that.
    if (disposed()) co_return {};
    media_->announceVolume(settings.volume);
    publish({.volume = settings.volume,
             .stereoBalanceDb = settings.stereoBalanceDb,
             .playbackSpeed = settings.playbackSpeed,
             .isLoopEnabled = settings.loopMode != PlayerLoopMode::off,
             .loopMode = settings.loopMode,
             .isShuffleEnabled = settings.shuffle});

    const std::optional<SavedQueue> queue = saved_->readQueue();
    if (!queue) co_return {};
    const QStringList& ids = queue->trackIds;
    // A lone radio id is not looked up among the tracks. Without playOnLaunch the restore ends
    // here with the settings alone.
    if (ids.size() == 1 && ids.front().startsWith(QStringLiteral("radio_"))) {
        if (queue->playOnLaunch)
            startDetached(resumeLastRadioStation(keepAlive(), ids.front()), "replaying the last station");
        co_return {};
    }

    // Ids that are no longer found are dropped, so the list can be shorter than the saved one and
    // the saved index may point to another track.
    QList<Track> restored;
    for (const QString& id : ids)
        if (auto track = deps_.trackById(id)) restored.push_back(*track);
    if (restored.isEmpty()) co_return {};

    int cur = std::clamp(int(queue->index), 0, int(restored.size()) - 1);
    // The id outranks the index. Saved A, B, C, D with C current at index 2: if B is gone, index 2
    // would be D, while the search finds C at 1.
    if (queue->currentTrackId) {
        const auto found = std::find_if(restored.begin(), restored.end(), [&](const Track& track) {
            return track.id == *queue->currentTrackId;
        });
        if (found != restored.end()) cur = int(found - restored.begin());
    }
    unshuffledOrder_ = restored;
    // Published before the engine loads, so the queue is already on show during the load and stays
    // there if the load fails.
    publish({.currentTrack = restored[cur], .playlist = restored, .currentIndex = cur});

    // Keeps the start within the track: for one of 200 seconds the limit is 200000 ms, so a saved
    // 250000 becomes 200000.
    const std::int64_t startMs =
        std::clamp<std::int64_t>(queue->lastPositionMs, 0, restored[cur].durationInSeconds * 1000);
    const Duration start = std::chrono::milliseconds(startMs);
    auto load = engine_.loadPlaylistWithMetadata(audioItems(restored), cur, start);
    TORVELINA_CO_TRY(co_await load);
    TORVELINA_CO_TRY(co_await engine_.setShuffleMode());
    if (disposed()) co_return {};
    publish({.isPlaying = false});
    contour_->applySavedDirizEraContourWhenReady();
    // Not awaited, so the restore can finish without waiting for playback to begin.
    if (queue->playOnLaunch) startDetached(resume(), "resuming at launch");
    const Duration duration = std::chrono::seconds(restored[cur].durationInSeconds);
    media_->announceTrack(restored[cur], duration);
    media_->announcePlayback(false, start, duration, state().playbackSpeed());
    co_return {};
}

// Tries the stored station first, then asks for the station by track id until it plays or the
// attempts run out.
QCoro::Task<> PlayerNotifier::resumeLastRadioStation([[maybe_unused]] std::shared_ptr<void> alive,
                                                     QString trackId) {
    if (!deps_.radio) co_return;
    if (const auto stored = saved_->lastRadioStationJson()) {
        // A stored station that does not decode, or does not play, is looked up in the catalog.
        const auto stationId = deps_.radio->stationIdOfJson(*stored);
        // The stored station counts only if it is the one the queue names: id 42 has to meet
        // radio_42.
        if (stationId && QStringLiteral("radio_") + *stationId == trackId) {
            auto play = deps_.radio->playStationJson(*stored);
            if (co_await play) co_return;
        }
    }
    for (int attempt = 0; attempt < kStationLookupAttempts; ++attempt) {
        // Checked in each round, since the notifier can be disposed during the pause.
        if (disposed()) co_return;
        auto play = deps_.radio->playStationForTrackId(trackId);
        if (co_await play) co_return;
        co_await deps_.clock->delay(kStationLookupPause);
    }
}

}  // namespace torvelina::playback
