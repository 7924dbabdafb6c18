#pragma once
// What station loading and supervision need of the audio engine front: its source loads, the
// media player it stops, and the native path that plays the live stream. The engine front
// implements it; tests drive a station rig of their own.

#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina::playback {

// The live stream's state as the native engine reports it.
enum class NativeLivePhase { off, connecting, buffering, playing, stalled, failed };

// The parts of a native engine state that the station code reads.
struct NativeLiveReading {
    bool live = false;
    NativeLivePhase phase = NativeLivePhase::off;
    std::optional<QString> liveError;
    // Audio received and not yet played: the native engine's own reserve.
    std::chrono::milliseconds liveBuffered{0};

    bool operator==(const NativeLiveReading&) const = default;
};

class RadioNativePath {
public:
    virtual ~RadioNativePath() = default;

    // Forgets the live address and starts a new source load; its generation. A later load,
    // pause or stop moves the generation on.
    virtual std::int64_t beginSourceLoad() = 0;
    virtual bool isCurrentSourceLoad(std::int64_t generation) const = 0;

    virtual QCoro::Task<Result<void>> stopMediaPlayer() = 0;
    // Drops the queue the media player held.
    virtual void dropLoadedQueue() = 0;

    // The address the native path opens or plays.
    virtual void setLiveUrl(std::optional<QString> url) = 0;

    // Leaves the native path, keeping the remembered plan and without resuming the media player;
    // serialised with the other native transitions. Fails when the media player refuses to take
    // over at the native position.
    virtual QCoro::Task<Result<void>> leaveNativePath() = 0;
    // Enters the native path for the live address with the remembered effects, the remembered
    // plan or else the flat station plan, the remembered dynamic-EQ settings or else the station
    // defaults; checks `generation` on the way (a newer load fails it as superseded). Sends no play.
    virtual QCoro::Task<Result<void>> enterNativeLive(std::int64_t generation) = 0;

    virtual bool nativeActive() const = 0;
    // The last state the native path published; none before the first.
    virtual std::optional<NativeLiveReading> nativeLiveReading() const = 0;
};

}  // namespace torvelina::playback
