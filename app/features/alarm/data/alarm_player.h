#pragma once
// The alarm's own player, apart from the music's: one item at a time, looped, at full volume,
// never shaped by the music's equalizer. Its state stream says whether sound is coming out.

#include "platform/base/result.h"
#include "platform/state/stream.h"

#include <QCoroTask>
#include <QString>

namespace torvelina::alarm {

class AlarmPlayer {
public:
    virtual ~AlarmPlayer() = default;

    // Opens a local audio file and waits until it is ready to play.
    virtual QCoro::Task<Result<void>> openFile(QString path) = 0;
    // Loads a sound delivered with the program, by its asset key.
    virtual QCoro::Task<Result<void>> loadAsset(QString key) = 0;
    virtual QCoro::Task<Result<void>> loopOneItem() = 0;
    virtual QCoro::Task<Result<void>> setVolume(double volume) = 0;
    // Starts playback; completes once it has been asked for (not when the sound ends).
    virtual QCoro::Task<Result<void>> play() = 0;
    virtual QCoro::Task<Result<void>> stop() = 0;
    // True while the loaded sound is heard; a new listener hears the present value first.
    virtual Stream<bool> playing() const = 0;
    // Failures of the sound after it was loaded (a broken file, a lost device).
    virtual Stream<Error> failures() const = 0;
};

}  // namespace torvelina::alarm
