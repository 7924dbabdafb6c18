/*
 * Declares the asynchronous playback commands behind the player use cases, each reporting its
 * outcome as a `Result`.
 */
#pragma once

#include "platform/base/result.h"

#include <QCoroTask>

#include <chrono>

namespace torvelina::playback {

class PlayerRepository {
public:
    virtual ~PlayerRepository() = default;
    virtual QCoro::Task<Result<void>> resume() = 0;
    virtual QCoro::Task<Result<void>> pause() = 0;
    virtual QCoro::Task<Result<void>> seekTo(std::chrono::microseconds position) = 0;
    // The `SetVolume` use case clamps to 0.0..1.0 before calling this.
    virtual QCoro::Task<Result<void>> setVolume(double volume) = 0;
};

}  // namespace torvelina::playback
