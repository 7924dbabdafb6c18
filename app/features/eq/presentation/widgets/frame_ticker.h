#pragma once
// A frame clock for animated views: a precise timer at the frame interval that hands its
// callback the time elapsed since the ticker started. Views start it when they have something
// to animate and stop it when they are still, so a quiet screen draws no frames. While its
// owner is not shown the ticker stops at its next frame.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace torvelina {

class FrameTicker : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(std::chrono::microseconds elapsed)>;

    static constexpr std::chrono::microseconds kDefaultInterval{16'667};

    explicit FrameTicker(Callback onTick, QWidget* owner);

    // How often the callback runs; it never runs sooner than the interval after the last run.
    void setInterval(std::chrono::microseconds interval);
    std::chrono::microseconds interval() const { return interval_; }

    // Starting a running ticker changes nothing; a started ticker counts from zero again.
    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }
    // Callbacks run since creation.
    long long ticks() const { return ticks_; }

    // The refresh interval of the screen that shows `widget`: 1,000,000 / rate µs (rounded), with
    // 60 Hz for a rate that is not finite or lies outside 20..480 Hz (or without a screen).
    static std::chrono::microseconds displayFrameInterval(const QWidget* widget);
    static std::chrono::microseconds frameIntervalFor(double refreshRateHz);

private:
    void tick();

    Callback onTick_;
    QWidget* owner_;
    QTimer timer_;
    QElapsedTimer started_;
    std::chrono::microseconds interval_{kDefaultInterval};
    long long ticks_ = 0;
};

}  // namespace torvelina
