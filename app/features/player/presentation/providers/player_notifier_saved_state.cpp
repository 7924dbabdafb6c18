// The playback state kept across runs in the preferences: saving, the debounced position and
// the restore at creation.
#include "app/core/logging/ignored_failure.h"
#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/player/presentation/providers/player_notifier.h"
#include "platform/state/async_tasks.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace torvelina::player {

namespace {

using namespace std::chrono_literals;

constexpr auto kPositionSaveDelay = 5000ms;
constexpr auto kStationLookupPause = 500ms;
// With the 500 ms pause between tries, this gives up after about 15 seconds of waiting.
constexpr int kStationLookupAttempts = 30;
constexpr double kEarlierDefaultVolume = 0.7;

}  // namespace

// These names are what restoreSteps compares against. A changed name would make modes saved
// earlier read back as off.
QString playerLoopModeName(PlayerLoopMode mode) {
    switch (mode) {
        case PlayerLoopMode::one:
            return QStringLiteral("one");
        case PlayerLoopMode::all:
            return QStringLiteral("all");
        case PlayerLoopMode::off:
            break;
    }
    return QStringLiteral("off");
}

namespace {

// Rounds toward zero: 1999 microseconds become 1 ms.
std::int64_t wholeMs(std::chrono::microseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// A refused write ends the save: the later keys would describe a state the file does not hold.
void write(bool written) {
    if (!written) throw std::runtime_error("preferences write failed");
}

}  // namespace

// Writes the keys one after another without suspending, so they all describe the same state. A
// refused write stops the rest, is logged and is not passed to the caller; keys already written
// stay.
QCoro::Task<> PlayerNotifier::savePlaybackState() {
    try {
        const PlayerState& s = state();
        write(preferences_.setInt(prefs::playerCurrentIndex.key(), s.currentIndex()));
        // Without a current track the key keeps its earlier value.
        if (s.currentTrack())
            write(preferences_.setString(prefs::playerCurrentTrackId.key(), s.currentTrack()->id));
        // Ids are stored in the present playing order, shuffled or not.
        QJsonArray ids;
        for (const Track& track : s.playlist()) ids.append(track.id);
        write(preferences_.setString(prefs::playerTrackIds.key(),
                                     QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))));
        write(preferences_.setInt(prefs::playerLastPosition.key(), wholeMs(s.position())));
        write(preferences_.setDouble(prefs::playerVolume.key(), s.volume()));
        write(preferences_.setDouble(prefs::playerSpeed.key(), s.playbackSpeed()));
        write(preferences_.setString(prefs::playerLoopMode.key(), playerLoopModeName(s.loopMode())));
        write(preferences_.setBool(prefs::playerShuffle.key(), s.isShuffleEnabled()));
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("Player: saving the playback state stopped"),
                     QString::fromUtf8(error.what()));
    }
    co_return;
}

QCoro::Task<> PlayerNotifier::persistPlaybackNow() {
    auto alive = keepAlive();
    co_await savePlaybackState();
}

void PlayerNotifier::persistTrackSwitch(int index) {
    // Drops a pending position save, so the zero written below stands until new position events
    // arrive.
    positionSaveTimer_.reset();
    preferences_.setInt(prefs::playerCurrentIndex.key(), index);
    // The id comes from the playlist at the given index, not from the state's current track, so it
    // matches the index just written. An index outside the playlist leaves the stored id alone.
    if (index >= 0 && index < state().playlist().size())
        preferences_.setString(prefs::playerCurrentTrackId.key(), state().playlist()[index].id);
    preferences_.setInt(prefs::playerLastPosition.key(), 0);
}

// Position events come many times a second: each one only moves the due time, and one wait
// follows it instead of a timer per event.
void PlayerNotifier::savePositionDebounced() {
    // Events at 0, 1 and 2 s move the due time to 7 s. The wait begun at 0 ends at 5 s, finds 2 s
    // left and waits again, and the position is written at 7 s.
    positionSaveDue_ = deps_.clock->now() + kPositionSaveDelay;
    if (!positionSaveTimer_) armPositionSave(kPositionSaveDelay);
}

void PlayerNotifier::armPositionSave(std::chrono::milliseconds wait) {
    positionSaveTimer_ = ClockTimer::start(*deps_.clock, wait, TimerRepeat::once, [this] {
        const auto now = deps_.clock->now();
        if (now < positionSaveDue_) {
            // Rounded up, because a wait cut to whole milliseconds would end before the due time
            // and cause another short round: 2000.4 ms becomes 2001 ms.
            armPositionSave(std::chrono::ceil<std::chrono::milliseconds>(positionSaveDue_ - now));
            return;
        }
        // Cleared so that the next position event arms a new wait, which savePositionDebounced
        // does only when there is none.
        positionSaveTimer_.reset();
        preferences_.setInt(prefs::playerLastPosition.key(), wholeMs(state().position()));
    });
}

// A failed restore still counts as done, otherwise methods waiting in restored() would never
// continue.
QCoro::Task<> PlayerNotifier::restorePlaybackState([[maybe_unused]] std::shared_ptr<void> alive) {
    try {
        co_await restoreSteps();
    } catch (...) {
        logIgnoredFailure(QStringLiteral("Player: restoring the saved playback state"),
                          QStringLiteral("what was restored before the failure stays"));
    }
    *restoreDone_ = true;
    // The list is emptied before the first resume, because a resumed coroutine runs inside this
    // loop and must not alter the list being walked.
    for (auto waiter : std::exchange(restoreWaiters_, {})) waiter.resume();
}

QCoro::Task<> PlayerNotifier::restoreSteps() {
    // Volume, with the one-time move away from the earlier 0.7 default.
    const auto storedVolume = preferences_.getDouble(prefs::playerVolume.key());
    // A missing flag counts as not yet migrated.
    const bool migrated =
        preferences_.getBool(prefs::playerFullVolumeDefaultMigratedV1.key()).value_or(false);
    double volume = 1.0;
    // A stored 0.7 becomes 1.0 only before the migration; a stored 0.5 is kept either way. The
    // small tolerance covers rounding of the stored number.
    if (storedVolume && !(!migrated && std::abs(*storedVolume - kEarlierDefaultVolume) < 0.0001))
        volume = *storedVolume;
    volume = std::clamp(volume, 0.0, 1.0);
    // Recorded at once, so that a 0.7 the user picks later is respected at the following starts.
    if (!migrated) {
        preferences_.setDouble(prefs::playerVolume.key(), volume);
        preferences_.setBool(prefs::playerFullVolumeDefaultMigratedV1.key(), true);
    }

    // Stored values are clamped like those from the setters, as the preferences may hold a number
    // outside the range.
    const double speed =
        std::clamp(preferences_.getDouble(prefs::playerSpeed.key()).value_or(1.0), 0.25, 3.0);
    const double balance =
        std::clamp(preferences_.getDouble(prefs::playerStereoBalanceDb.key()).value_or(0.0), -6.0, 6.0);
    PlayerLoopMode loopMode = PlayerLoopMode::off;
    const auto storedLoop = preferences_.getString(prefs::playerLoopMode.key());
    // A missing or unknown name matches neither line and leaves looping off.
    if (storedLoop == QStringLiteral("one")) loopMode = PlayerLoopMode::one;
    if (storedLoop == QStringLiteral("all")) loopMode = PlayerLoopMode::all;
    const bool shuffle = preferences_.getBool(prefs::playerShuffle.key()).value_or(false);

    co_await engine_.setVolume(volume);
    co_await engine_.setStereoBalanceDb(balance);
    const bool left = preferences_.getBool(prefs::playerPhaseInvertLeft.key()).value_or(false);
    const bool right = preferences_.getBool(prefs::playerPhaseInvertRight.key()).value_or(false);
    // With both flags off the engine is left as it is.
    if (left || right) co_await engine_.setPhaseInvert(left, right);
    if (preferences_.getBool(prefs::playerFloatOutput.key()).value_or(false))
        preferences_.setBool(prefs::playerFloatOutput.key(), false);
    co_await engine_.setSpeed(speed);
    co_await engine_.setLoopMode(loopMode);
    // The notifier may have been disposed during the awaits above, and then its state must not be
    // published.
    if (disposed()) co_return;
    publish({.volume = volume,
             .stereoBalanceDb = balance,
             .playbackSpeed = speed,
             .isLoopEnabled = loopMode != PlayerLoopMode::off,
             .loopMode = loopMode,
             .isShuffleEnabled = shuffle});

    const auto index = preferences_.getInt(prefs::playerCurrentIndex.key());
    const auto idsText = preferences_.getString(prefs::playerTrackIds.key());
    const auto last = preferences_.getInt(prefs::playerLastPosition.key());
    if (!idsText || !index) co_return;
    // Text that is not valid JSON gives an empty array, so the restore ends at the empty check
    // with the sound settings already applied.
    const QJsonDocument document = QJsonDocument::fromJson(idsText->toUtf8());
    QStringList ids;
    // Ids stored as numbers are accepted as well: 42 is read as "42".
    for (const QJsonValue& value : document.array())
        ids.push_back(value.isString() ? value.toString() : value.toVariant().toString());
    if (ids.isEmpty()) co_return;

    const bool playOnLaunch = preferences_.getBool(prefs::playOnLaunch.key()).value_or(false);
    // A lone radio entry is not looked up in the library. It is replayed only when play on launch
    // is set; otherwise no queue is restored.
    if (ids.size() == 1 && ids.front().startsWith(QStringLiteral("radio_"))) {
        if (playOnLaunch)
            startDetached(resumeLastRadioStation(keepAlive(), ids.front()), "replaying the last station");
        co_return;
    }

    // Tracks that can no longer be found are dropped, so later items move forward and the saved
    // index may point to another track.
    QList<Track> restored;
    for (const QString& id : ids)
        if (auto track = deps_.trackById(id)) restored.push_back(*track);
    if (restored.isEmpty()) co_return;

    int cur = std::clamp(int(*index), 0, int(restored.size()) - 1);
    // The saved id takes precedence over the index. With saved ids a b c d, index 2 and current id
    // c, losing b leaves a c d: index 2 would be d, while the id finds c at 1.
    if (const auto currentId = preferences_.getString(prefs::playerCurrentTrackId.key())) {
        const auto found = std::find_if(restored.begin(), restored.end(),
                                        [&](const Track& track) { return track.id == *currentId; });
        if (found != restored.end()) cur = int(found - restored.begin());
    }
    unshuffledOrder_ = restored;
    // Published before the load, so the queue and current track are visible while the engine is
    // still opening them.
    publish({.currentTrack = restored[cur], .playlist = restored, .currentIndex = cur});

    // Keeps the start within the track: 250000 ms saved for a 200 s track becomes 200000, and a
    // missing position becomes 0.
    const std::int64_t startMs =
        std::clamp<std::int64_t>(last.value_or(0), 0, restored[cur].durationInSeconds * 1000);
    const Duration start = std::chrono::milliseconds(startMs);
    auto load = engine_.loadPlaylistWithMetadata(audioItems(restored), cur, start);
    co_await load;
    co_await engine_.setShuffleMode();
    if (disposed()) co_return;
    publish({.isPlaying = false});
    contour_->applySavedDirizEraContourWhenReady();
    // Not awaited, because callers waiting for the restore are released only after this coroutine
    // ends.
    if (playOnLaunch) startDetached(resume(), "resuming at launch");
    const Duration duration = std::chrono::seconds(restored[cur].durationInSeconds);
    sendMetadata(restored[cur], duration);
    sendPlaybackState(false, start, duration, state().playbackSpeed());
}

QCoro::Task<> PlayerNotifier::resumeLastRadioStation([[maybe_unused]] std::shared_ptr<void> alive,
                                                     QString trackId) {
    if (!deps_.radio) co_return;
    // Tries the stored station first, which needs no lookup by track id.
    if (const auto stored = preferences_.getString(prefs::lastRadioStation.key())) {
        bool played = false;
        try {
            const auto stationId = deps_.radio->stationIdOfJson(*stored);
            // The stored station must be the one the queue held: station id 17 fits only the track
            // id radio_17. Otherwise another station would start.
            if (stationId && QStringLiteral("radio_") + *stationId == trackId) {
                auto play = deps_.radio->playStationJson(*stored);
                played = co_await play;
            }
        } catch (...) {
            // A failure here only means that the lookup below gets its turn.
            played = false;
        }
        if (played) co_return;
    }
    for (int attempt = 0; attempt < kStationLookupAttempts; ++attempt) {
        // Tested on each round, since the notifier can be disposed during the pause.
        if (disposed()) co_return;
        auto play = deps_.radio->playStationForTrackId(trackId);
        if (co_await play) co_return;
        co_await deps_.clock->delay(kStationLookupPause);
    }
}

}  // namespace torvelina::player
