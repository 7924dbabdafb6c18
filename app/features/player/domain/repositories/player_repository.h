/*
 * Declares playback control as an abstract interface of awaitable tasks; seek positions are typed
 * microseconds, to which std::chrono milliseconds convert without loss.
 */
#pragma once

#include <QCoroTask>

#include <chrono>

namespace torvelina::player {

class PlayerRepository {
public:
    virtual ~PlayerRepository() = default;
    virtual QCoro::Task<void> resume() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> seekTo(std::chrono::microseconds position) = 0;
    virtual QCoro::Task<void> setVolume(double volume) = 0;
};

}  // namespace torvelina::player
