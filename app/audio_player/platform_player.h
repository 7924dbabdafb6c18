#pragma once
// The back-end side of one player: the requests a player object sends it, and the event sinks it
// answers through. Every request ends with a Result; requests a back-end does not handle fail
// as AudioPlayerErrorKind::unimplementedRequest.

#include "app/audio_player/audio_source.h"
#include "app/audio_player/playback_event.h"

#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace torvelina::audio {

class PlatformPlayer {
public:
    using EventSink = std::function<void(const PlaybackEvent&)>;
    using DataSink = std::function<void(const PlayerDataEvent&)>;
    // A failure of the current item after its load finished (a stream that broke off).
    using ErrorSink = std::function<void(const Error&)>;

    virtual ~PlatformPlayer() = default;
    virtual QString id() const = 0;

    void setSinks(EventSink events, DataSink data, ErrorSink errors) {
        eventSink_ = std::move(events);
        dataSink_ = std::move(data);
        errorSink_ = std::move(errors);
    }

    // Answers the current item's duration (none when unknown).
    virtual QCoro::Task<Result<std::optional<Micros>>> load(AudioSource source,
                                                            std::optional<Micros> initialPosition,
                                                            std::optional<int> initialIndex);
    virtual QCoro::Task<Result<void>> play();
    virtual QCoro::Task<Result<void>> pause();
    virtual QCoro::Task<Result<void>> seek(Micros position, std::optional<int> index);
    virtual QCoro::Task<Result<void>> setVolume(double volume);
    virtual QCoro::Task<Result<void>> setSpeed(double speed);
    virtual QCoro::Task<Result<void>> setPitch(double pitch);
    virtual QCoro::Task<Result<void>> setLoopMode(LoopMode mode);
    virtual QCoro::Task<Result<void>> setShuffleMode(ShuffleMode mode);
    // While held, an item that plays to its end stays there paused instead of moving on.
    virtual QCoro::Task<Result<void>> setHoldAtItemEnd(bool hold);
    virtual QCoro::Task<Result<void>> insertEntries(int index, std::vector<QueueAudioSource> children);
    virtual QCoro::Task<Result<void>> moveEntry(int currentIndex, int newIndex);
    virtual QCoro::Task<Result<void>> setSkipSilence(bool enabled);
    // Turns the left and/or right channel upside down (multiplies it by −1).
    virtual QCoro::Task<Result<void>> setPhaseInvert(bool left, bool right);

protected:
    void sendEvent(const PlaybackEvent& event) const {
        if (eventSink_) eventSink_(event);
    }
    void sendData(const PlayerDataEvent& event) const {
        if (dataSink_) dataSink_(event);
    }
    void sendError(const Error& error) const {
        if (errorSink_) errorSink_(error);
    }

private:
    EventSink eventSink_;
    DataSink dataSink_;
    ErrorSink errorSink_;
};

// The registered back-end: creates one player per player id and disposes them.
class AudioPlayerPlatform {
public:
    virtual ~AudioPlayerPlatform() = default;
    virtual QCoro::Task<Result<PlatformPlayer*>> createPlayer(QString id) = 0;
    virtual QCoro::Task<Result<void>> disposePlayer(QString id) = 0;
    virtual QCoro::Task<> disposeAllPlayers() = 0;
};

// The platform player objects talk to; none until a back-end registers itself.
AudioPlayerPlatform* registeredAudioPlayerPlatform();
void registerAudioPlayerPlatform(AudioPlayerPlatform* platform);

}  // namespace torvelina::audio
