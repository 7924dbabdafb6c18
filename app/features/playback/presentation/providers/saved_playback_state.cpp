/*
 * Maps the player's state to preference keys and back. save writes a full snapshot, while
 * saveTrackSwitch and savePositionSoon update only what changes during play; readSettings and
 * readQueue supply the next start. The position save shares one timer and one due time: calls move
 * the due time, and the timer re-arms itself until that time is reached. A track switch drops the
 * timer, so a late save cannot replace the zero it stores.
 */
#include "app/features/playback/presentation/providers/saved_playback_state.h"

#include "app/core/storage/preference_keys.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace torvelina::playback {

namespace {

using namespace std::chrono_literals;

constexpr auto kPositionSaveDelay = 5000ms;
constexpr double kEarlierDefaultVolume = 0.7;

// Drops the fraction of a millisecond: 1 999 µs becomes 1.
std::int64_t wholeMs(std::chrono::microseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

Result<void> written(bool ok) {
    if (!ok) return Result<void>::failure("preferences write failed");
    return Result<void>::success();
}

}  // namespace

SavedPlaybackState::SavedPlaybackState(PreferencesStore& preferences, Clock& clock, Position position)
    : preferences_(preferences), clock_(clock), position_(std::move(position)) {}

Result<void> SavedPlaybackState::save(const PlayerState& s) {
    TORVELINA_TRY(written(preferences_.setInt(prefs::playerCurrentIndex.key(), s.currentIndex())));
    // Without a current track the id stored earlier stays in place.
    if (s.currentTrack())
        TORVELINA_TRY(
            written(preferences_.setString(prefs::playerCurrentTrackId.key(), s.currentTrack()->id)));
    // Only ids are stored, as a compact JSON array in playlist order, the form readQueue parses.
    QJsonArray ids;
    for (const Track& track : s.playlist()) ids.append(track.id);
    TORVELINA_TRY(written(preferences_.setString(
        prefs::playerTrackIds.key(), QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)))));
    TORVELINA_TRY(written(preferences_.setInt(prefs::playerLastPosition.key(), wholeMs(s.position()))));
    TORVELINA_TRY(written(preferences_.setDouble(prefs::playerVolume.key(), s.volume())));
    TORVELINA_TRY(written(preferences_.setDouble(prefs::playerSpeed.key(), s.playbackSpeed())));
    TORVELINA_TRY(
        written(preferences_.setString(prefs::playerLoopMode.key(), playerLoopModeName(s.loopMode()))));
    TORVELINA_TRY(written(preferences_.setBool(prefs::playerShuffle.key(), s.isShuffleEnabled())));
    return Result<void>::success();
}

void SavedPlaybackState::saveTrackSwitch(int index, const QList<Track>& playlist) {
    positionTimer_.reset();
    preferences_.setInt(prefs::playerCurrentIndex.key(), index);
    // An index outside the playlist is still stored, but the track id keeps its earlier value.
    if (index >= 0 && index < playlist.size())
        preferences_.setString(prefs::playerCurrentTrackId.key(), playlist[index].id);
    // A restart soon after the switch then begins the new track at its start, not at the old
    // track's position.
    preferences_.setInt(prefs::playerLastPosition.key(), 0);
}

// One wait follows the due time instead of a timer per event.
void SavedPlaybackState::savePositionSoon() {
    positionDue_ = clock_.now() + kPositionSaveDelay;
    if (!positionTimer_) armPositionSave(kPositionSaveDelay);
}

void SavedPlaybackState::armPositionSave(std::chrono::milliseconds wait) {
    positionTimer_ = ClockTimer::start(clock_, wait, TimerRepeat::once, [this] {
        const auto now = clock_.now();
        // With calls at 0 s and 3 s the timer fires at 5 s, finds the due time at 8 s and waits 3
        // s more.
        if (now < positionDue_) {
            // Rounded up, since a wait cut to whole milliseconds could end just before the due
            // time and need another round.
            armPositionSave(std::chrono::ceil<std::chrono::milliseconds>(positionDue_ - now));
            return;
        }
        positionTimer_.reset();
        // The position is read now, not when the save was asked for, so the stored value is the
        // latest one.
        preferences_.setInt(prefs::playerLastPosition.key(), wholeMs(position_()));
    });
}

SavedPlayerSettings SavedPlaybackState::readSettings() {
    SavedPlayerSettings settings;
    const auto storedVolume = preferences_.getDouble(prefs::playerVolume.key());
    const bool migrated =
        preferences_.getBool(prefs::playerFullVolumeDefaultMigratedV1.key()).value_or(false);
    // Before the migration a stored 0.7 is taken for the old default and the volume stays 1.0,
    // while 0.5 is kept. Afterwards 0.7 counts as the user's choice. The tolerance allows for
    // floating-point rounding.
    if (storedVolume && !(!migrated && std::abs(*storedVolume - kEarlierDefaultVolume) < 0.0001))
        settings.volume = *storedVolume;
    settings.volume = std::clamp(settings.volume, 0.0, 1.0);
    if (!migrated) {
        // The volume goes first: if the run ends before the flag is written, the next start
        // repeats the step and reaches the same volume.
        preferences_.setDouble(prefs::playerVolume.key(), settings.volume);
        preferences_.setBool(prefs::playerFullVolumeDefaultMigratedV1.key(), true);
    }

    // Stored values are forced into range, so a speed of 5.0 is restored as 3.0; a missing one
    // gives normal speed.
    settings.playbackSpeed =
        std::clamp(preferences_.getDouble(prefs::playerSpeed.key()).value_or(1.0), 0.25, 3.0);
    settings.stereoBalanceDb =
        std::clamp(preferences_.getDouble(prefs::playerStereoBalanceDb.key()).value_or(0.0), -6.0, 6.0);
    const auto storedLoop = preferences_.getString(prefs::playerLoopMode.key());
    // A missing or unknown name leaves the loop mode off.
    if (storedLoop == QStringLiteral("one")) settings.loopMode = PlayerLoopMode::one;
    if (storedLoop == QStringLiteral("all")) settings.loopMode = PlayerLoopMode::all;
    settings.shuffle = preferences_.getBool(prefs::playerShuffle.key()).value_or(false);
    settings.phaseInvertLeft = preferences_.getBool(prefs::playerPhaseInvertLeft.key()).value_or(false);
    settings.phaseInvertRight = preferences_.getBool(prefs::playerPhaseInvertRight.key()).value_or(false);
    if (preferences_.getBool(prefs::playerFloatOutput.key()).value_or(false))
        preferences_.setBool(prefs::playerFloatOutput.key(), false);
    return settings;
}

std::optional<SavedQueue> SavedPlaybackState::readQueue() const {
    const auto index = preferences_.getInt(prefs::playerCurrentIndex.key());
    const auto idsText = preferences_.getString(prefs::playerTrackIds.key());
    if (!idsText || !index) return std::nullopt;
    SavedQueue queue;
    // Text that is not a JSON array parses to an empty list and ends as no saved queue, the same
    // as a missing key.
    const QJsonDocument document = QJsonDocument::fromJson(idsText->toUtf8());
    for (const QJsonValue& value : document.array())
        queue.trackIds.push_back(value.isString() ? value.toString() : value.toVariant().toString());
    if (queue.trackIds.isEmpty()) return std::nullopt;
    // Passed on as stored, without a check against the number of ids.
    queue.index = *index;
    queue.currentTrackId = preferences_.getString(prefs::playerCurrentTrackId.key());
    queue.lastPositionMs = preferences_.getInt(prefs::playerLastPosition.key()).value_or(0);
    queue.playOnLaunch = preferences_.getBool(prefs::playOnLaunch.key()).value_or(false);
    return queue;
}

std::optional<QString> SavedPlaybackState::lastRadioStationJson() const {
    return preferences_.getString(prefs::lastRadioStation.key());
}

}  // namespace torvelina::playback
