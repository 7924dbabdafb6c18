#pragma once
// The playback state kept across runs in the preferences: what a save writes, the position saved
// a while after the last position event, and what the restore reads back. The player notifier
// decides when; this decides which keys and values. UI thread only.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/presentation/providers/clock_timer.h"
#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

// The transport settings as the restore applies them, each within its range.
struct SavedPlayerSettings {
    double volume = 1.0;
    double playbackSpeed = 1.0;
    double stereoBalanceDb = 0.0;
    PlayerLoopMode loopMode = PlayerLoopMode::off;
    bool shuffle = false;
    bool phaseInvertLeft = false;
    bool phaseInvertRight = false;
};

// The queue of the last run, by track id.
struct SavedQueue {
    QStringList trackIds;  // never empty
    std::int64_t index = 0;
    std::optional<QString> currentTrackId;
    std::int64_t lastPositionMs = 0;
    bool playOnLaunch = false;
};

class SavedPlaybackState {
public:
    using Position = std::function<std::chrono::microseconds()>;

    // `position` is read when the debounced position save fires.
    SavedPlaybackState(PreferencesStore& preferences, Clock& clock, Position position);

    // Writes the queue, the position and the transport settings; a refused write stops the save
    // there, since the later keys would describe a state the file does not hold.
    Result<void> save(const PlayerState& state);
    // The index and track a switch landed on, at its start; a pending position save is dropped.
    void saveTrackSwitch(int index, const QList<Track>& playlist);
    // Saves the position five seconds after the last call: position events come many times a
    // second, and each only moves the due time.
    void savePositionSoon();
    void cancelPendingPosition() { positionTimer_.reset(); }

    // The settings to restore. Moves an earlier default volume of 0.7 to full volume once, and
    // turns off the float output, which is no longer offered.
    SavedPlayerSettings readSettings();
    // None when no queue was saved.
    std::optional<SavedQueue> readQueue() const;
    // The last station played, as stored JSON.
    std::optional<QString> lastRadioStationJson() const;

private:
    void armPositionSave(std::chrono::milliseconds wait);

    PreferencesStore& preferences_;
    Clock& clock_;
    Position position_;
    std::unique_ptr<ClockTimer> positionTimer_;
    std::chrono::steady_clock::time_point positionDue_;
};

}  // namespace torvelina::playback
