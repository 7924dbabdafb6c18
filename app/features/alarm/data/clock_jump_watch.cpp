/*
 * Turns each pair of clock readings into two distances moved and calls back when they disagree;
 * one check's readings are the baseline of the next.
 */
#include "app/features/alarm/data/clock_jump_watch.h"

#include <QTimer>

#include <cstdlib>

namespace torvelina::alarm {

ClockJumpWatch::ClockJumpWatch(std::function<void()> jumped, WallNow wallNow, SteadyNow steadyNow)
    : jumped_(std::move(jumped)), wallNow_(std::move(wallNow)), steadyNow_(std::move(steadyNow)) {
    lastWallMs_ = wallMs();
    lastSteady_ = steadyNow_();
}

ClockJumpWatch::~ClockJumpWatch() = default;

ClockJumpWatch::WallNow ClockJumpWatch::systemWallNow() {
    return [] { return QDateTime::currentDateTime(); };
}

qint64 ClockJumpWatch::wallMs() const {
    const QDateTime now = wallNow_();
    // Adds the zone offset, so a change from UTC+1 to UTC+2 moves the result by 3,600,000 ms
    // though the instant is the same.
    return now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
}

void ClockJumpWatch::start() {
    if (timer_) return;
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { check(); });
    timer_->start(kCheckEvery);
}

bool ClockJumpWatch::check() {
    const qint64 wall = wallMs();
    const auto steady = steadyNow_();
    const qint64 wallMoved = wall - lastWallMs_;
    const qint64 steadyMoved =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady - lastSteady_).count();
    // The baseline moves before the callback runs, so one jump is not reported again by the next
    // check.
    lastWallMs_ = wall;
    lastSteady_ = steady;
    // Jumps back count as well: -3,570,000 ms against 30,000 differ by 3,600,000. Exactly 5,000 is
    // still tolerated.
    if (std::llabs(wallMoved - steadyMoved) <= std::chrono::milliseconds(kTolerance).count()) return false;
    if (jumped_) jumped_();
    return true;
}

}  // namespace torvelina::alarm
