/*
 * Passes play, pause, seek and volume requests on to the player repository, each class holding
 * just a reference to it. Whoever creates a use case must keep the repository alive as long as the
 * use case is in use.
 */
#pragma once
// The thin player use cases: one repository operation each; errors pass through unchanged.

#include "app/features/player/domain/repositories/player_repository.h"

#include <QCoroTask>

#include <algorithm>
#include <chrono>

namespace torvelina::player {

class ResumeTrack {
public:
    explicit ResumeTrack(PlayerRepository& repository) : repository_(repository) {}
    QCoro::Task<void> call() { co_await repository_.resume(); }

private:
    PlayerRepository& repository_;
};

class PauseTrack {
public:
    explicit PauseTrack(PlayerRepository& repository) : repository_(repository) {}
    QCoro::Task<void> call() { co_await repository_.pause(); }

private:
    PlayerRepository& repository_;
};

class SeekToPosition {
public:
    explicit SeekToPosition(PlayerRepository& repository) : repository_(repository) {}
    QCoro::Task<void> call(std::chrono::microseconds position) { co_await repository_.seekTo(position); }

private:
    PlayerRepository& repository_;
};

class SetVolume {
public:
    explicit SetVolume(PlayerRepository& repository) : repository_(repository) {}
    // The clamp keeps the repository within 0 to 1: a request of 1.3 arrives as 1.0 and one of
    // -0.2 as 0.0.
    QCoro::Task<void> call(double volume) { co_await repository_.setVolume(std::clamp(volume, 0.0, 1.0)); }

private:
    PlayerRepository& repository_;
};

}  // namespace torvelina::player
