#pragma once
// The crossfade between queue items: over the last seconds of a track that has a next item the
// volume falls in 50 ms steps, the engine moves to that item, and the volume rises again over
// one second. The two tracks never overlap. Every way out gives the volume back. The player
// notifier runs it; all time on the injected clock. UI thread only.

#include "app/features/playback/presentation/providers/clock_timer.h"
#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::playback {

// The engine as the crossfade drives it.
class CrossfadeEngine {
public:
    virtual ~CrossfadeEngine() = default;
    virtual double volume() const = 0;
    virtual std::optional<int> currentIndex() const = 0;
    virtual std::optional<int> nextIndex() const = 0;
    virtual bool hasNext() const = 0;
    virtual QCoro::Task<Result<void>> setVolume(double volume) = 0;
    virtual QCoro::Task<Result<void>> seekToIndex(int index) = 0;
    virtual QCoro::Task<Result<void>> seekToNext() = 0;
    virtual QCoro::Task<Result<void>> play() = 0;
    virtual QCoro::Task<Result<void>> pause() = 0;
};

// What the crossfade reads and publishes through the player.
class CrossfadeHost {
public:
    virtual ~CrossfadeHost() = default;
    virtual std::int64_t crossfadeSeconds() const = 0;
    virtual bool stopAfterCurrent() const = 0;
    virtual void setStopAfterCurrent(bool on) = 0;
    virtual bool isPlaying() const = 0;
    virtual void publishCurrentIndex(int index) = 0;
    virtual void publishError(const QString& message) = 0;
};

class CrossfadeController {
public:
    static constexpr std::chrono::milliseconds kStep{50};
    static constexpr int kStepsPerSecond = 20;
    static constexpr int kFadeInSteps = 20;

    CrossfadeController(CrossfadeEngine& engine, CrossfadeHost& host, Clock& clock);
    ~CrossfadeController() { dispose(); }
    CrossfadeController(const CrossfadeController&) = delete;
    CrossfadeController& operator=(const CrossfadeController&) = delete;

    // Every position event of a track that is not a station.
    void checkCrossfade(std::chrono::microseconds position, std::chrono::microseconds duration);
    void startCrossfade(std::int64_t seconds);
    // Stops a running crossfade and gives the volume back; nothing when none runs.
    // Gives the volume back; a refusal is logged, and the next volume change sets it again.
    QCoro::Task<> cancelCrossfade();

    bool crossfading() const { return crossfading_; }
    double volumeBeforeCrossfade() const { return volumeBeforeCrossfade_; }
    // Stops the timers without giving the volume back; the object may go afterwards.
    void dispose();

private:
    struct Alive {
        bool alive = true;
    };
    void fadeOutTick(int token, int steps, double delta);
    QCoro::Task<Result<void>> crossfadeToNext(std::shared_ptr<Alive> alive, int token);
    QCoro::Task<Result<void>> switchTo(std::shared_ptr<Alive> alive, int token, int target, bool advanced);
    QCoro::Task<Result<void>> stopAfterFadedTrack(std::shared_ptr<Alive> alive, int token);
    QCoro::Task<Result<void>> pauseOnNext(std::shared_ptr<Alive> alive, int token);
    void startFadeIn(int token);
    void endRestoringVolume();
    bool ours(int token) const { return crossfading_ && crossfadeToken_ == token; }

    CrossfadeEngine& engine_;
    CrossfadeHost& host_;
    Clock& clock_;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

    bool crossfading_ = false;
    std::unique_ptr<ClockTimer> crossfadeTimer_;
    double volumeBeforeCrossfade_ = 1.0;
    int crossfadeToken_ = 0;
    std::optional<int> crossfadeFromIndex_;
    std::optional<int> crossfadeToIndex_;
    int count_ = 0;
};

}  // namespace torvelina::playback
