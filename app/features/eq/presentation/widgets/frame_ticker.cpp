/*
 * Turns timer timeouts into callbacks that carry the time since the last effective start. A hidden
 * owner ends the run from inside the tick, and nothing here resumes it, so the view has to call
 * start() again once shown.
 */
#include "app/features/eq/presentation/widgets/frame_ticker.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace torvelina {

FrameTicker::FrameTicker(Callback onTick, QWidget* owner)
    : QObject(owner), onTick_(std::move(onTick)), owner_(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    setInterval(kDefaultInterval);
    connect(&timer_, &QTimer::timeout, this, &FrameTicker::tick);
}

void FrameTicker::setInterval(std::chrono::microseconds interval) {
    // Keeps the exact microseconds for interval(), while the timer gets whole milliseconds: 16667
    // becomes 17.
    interval_ = interval;
    // Whole milliseconds, rounded up: a frame that comes early would be skipped by a view that
    // keeps to its interval, halving its rate.
    timer_.setInterval(int(std::max<long long>(1, (interval.count() + 999) / 1000)));
}

void FrameTicker::start() {
    if (timer_.isActive()) return;
    // Reached only from a stopped state, so a repeated start() does not throw a running animation
    // back to zero.
    started_.start();
    timer_.start();
}

void FrameTicker::stop() { timer_.stop(); }

void FrameTicker::tick() {
    if (owner_ && !owner_->isVisible()) {
        timer_.stop();
        return;
    }
    ++ticks_;
    if (onTick_) onTick_(std::chrono::microseconds(started_.nsecsElapsed() / 1000));
}

std::chrono::microseconds FrameTicker::frameIntervalFor(double refreshRateHz) {
    const double rate = std::isfinite(refreshRateHz) && refreshRateHz >= 20.0 && refreshRateHz <= 480.0
                            ? refreshRateHz
                            : 60.0;
    // 60 Hz gives 16667 µs and 144 Hz gives 6944 µs.
    return std::chrono::microseconds(std::llround(1'000'000.0 / rate));
}

std::chrono::microseconds FrameTicker::displayFrameInterval(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return frameIntervalFor(screen ? screen->refreshRate() : 60.0);
}

}  // namespace torvelina
