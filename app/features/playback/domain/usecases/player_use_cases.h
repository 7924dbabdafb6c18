#pragma once
// The thin player use cases: one repository operation each; failures pass through unchanged. Each
// shares its repository, so a use case handed out stays usable however long it is kept.

#include "app/features/playback/domain/repositories/player_repository.h"

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <memory>

namespace torvelina::playback {

class ResumeTrack {
public:
    explicit ResumeTrack(std::shared_ptr<PlayerRepository> repository) : repository_(std::move(repository)) {}
    QCoro::Task<Result<void>> call() const { co_return co_await repository_->resume(); }

private:
    std::shared_ptr<PlayerRepository> repository_;
};

class PauseTrack {
public:
    explicit PauseTrack(std::shared_ptr<PlayerRepository> repository) : repository_(std::move(repository)) {}
    QCoro::Task<Result<void>> call() const { co_return co_await repository_->pause(); }

private:
    std::shared_ptr<PlayerRepository> repository_;
};

class SeekToPosition {
public:
    explicit SeekToPosition(std::shared_ptr<PlayerRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<Result<void>> call(std::chrono::microseconds position) const {
        co_return co_await repository_->seekTo(position);
    }

private:
    std::shared_ptr<PlayerRepository> repository_;
};

class SetVolume {
public:
    explicit SetVolume(std::shared_ptr<PlayerRepository> repository) : repository_(std::move(repository)) {}
    QCoro::Task<Result<void>> call(double volume) const {
        co_return co_await repository_->setVolume(std::clamp(volume, 0.0, 1.0));
    }

private:
    std::shared_ptr<PlayerRepository> repository_;
};

}  // namespace torvelina::playback
