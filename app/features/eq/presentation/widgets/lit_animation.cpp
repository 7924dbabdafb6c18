/*
 * Eases a progress value between looks and asks the owner to repaint at each change. fadeTo() and
 * replay() share one animation, which each stops before giving it new end points.
 */
#include "app/features/eq/presentation/widgets/lit_animation.h"

namespace torvelina {

LitAnimation::LitAnimation(QWidget* owner, double start)
    : QObject(owner), owner_(owner), progress_(start), target_(start) {
    animation_.setDuration(kDurationMs);
    animation_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        owner_->update();
    });
}

void LitAnimation::fadeTo(double target) {
    // A hidden owner jumps as well, so it appears in its final look.
    if (!settled_ || !owner_->isVisible()) {
        settled_ = true;
        animation_.stop();
        progress_ = target_ = target;
        owner_->update();
        return;
    }
    // Repeating the current target leaves a running fade undisturbed.
    if (target == target_) return;
    target_ = target;
    animation_.stop();
    // Starting from the present progress keeps a fade reversed midway from jumping.
    animation_.setStartValue(progress_);
    animation_.setEndValue(target);
    animation_.start();
}

}  // namespace torvelina

namespace torvelina {

void LitAnimation::replay() {
    // Marks the first look as given, so a later fadeTo() eases instead of jumping.
    settled_ = true;
    target_ = 1.0;
    animation_.stop();
    if (!owner_->isVisible()) {
        progress_ = 1.0;
        owner_->update();
        return;
    }
    progress_ = 0.0;
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.start();
}

}  // namespace torvelina
