/*
 * Passes new inputs to the motion and draws its current frame with the reverb program.
 */
#include "app/features/eq/presentation/widgets/reverb_field.h"

namespace torvelina {

ReverbField::ReverbField(QWidget* parent) : MotionFieldLayer(ReverbFieldMotion::kStepInterval, parent) {
    setObjectName(QStringLiteral("windows-reverb-hero-canvas"));
}

void ReverbField::setInputs(bool live, double amount, ReverbPreset preset, const QList<double>& spectrum) {
    if (motion_.setInputs(live, amount, preset, spectrum)) update();
    // Runs even when no frame changed, since wantsTicker depends on the inputs just set.
    syncTicker();
}

QImage ReverbField::render(QSizeF size) const {
    return drawPicture(FieldProgram::reverb, motion_.frame().uniforms(size.width(), size.height()));
}

}  // namespace torvelina
