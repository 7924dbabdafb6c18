/*
 * Connects the gravity motion to its field program: inputs go to the motion, and its current frame
 * supplies the uniforms for the picture.
 */
#include "app/features/eq/presentation/widgets/gravity_field.h"

namespace torvelina {

GravityField::GravityField(std::chrono::microseconds frameInterval, QWidget* parent)
    : MotionFieldLayer(frameInterval, parent, frameInterval) {
    setObjectName(QStringLiteral("windows-gravity-hero-canvas"));
}

void GravityField::setInputs(double amount, const QList<double>& spectrum) {
    if (motion_.setInputs(amount, spectrum)) update();
    // Runs even without a repaint, because a changed amount may not have reached the frame yet.
    syncTicker();
}

QImage GravityField::render(QSizeF size) const {
    return drawPicture(FieldProgram::gravity, motion_.frame().uniforms(size.width(), size.height()));
}

}  // namespace torvelina
