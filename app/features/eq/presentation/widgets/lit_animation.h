#pragma once
// The 160 ms fade (by default) of a control between two looks (off and lit, faded and opaque): the control
// paints with progress(), which eases toward the target and repaints its owner as it goes.

#include <QVariantAnimation>
#include <QWidget>

namespace torvelina {

class LitAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 160;

    // `owner` repaints with every step; the fade starts at `start`.
    explicit LitAnimation(QWidget* owner, double start = 0.0);

    // Another length for the fades that follow (the reverb chips take 140 ms).
    void setDurationMs(int ms) { animation_.setDuration(ms); }

    // Fades to `target`; the first call after creation jumps there (nothing to fade from yet).
    void fadeTo(double target);
    // Fades from 0 to 1 again (a new look replacing the old one).
    void replay();
    double progress() const { return progress_; }
    double target() const { return target_; }

private:
    QWidget* owner_;
    QVariantAnimation animation_;
    double progress_;
    double target_;
    bool settled_ = false;
};

}  // namespace torvelina
