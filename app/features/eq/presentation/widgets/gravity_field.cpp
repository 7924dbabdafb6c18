#include "app/features/eq/presentation/widgets/gravity_field.h"

#include "app/features/eq/presentation/widgets/field_pictures.h"

namespace torvelina {

GravityField::GravityField(std::chrono::microseconds frameInterval, QWidget* parent)
    : MotionFieldLayer(frameInterval, parent, frameInterval) {
    setObjectName(QStringLiteral("windows-gravity-hero-canvas"));
}

void GravityField::setInputs(double amount, const QList<double>& spectrum) {
    if (motion_.setInputs(amount, spectrum)) update();
    syncTicker();
}

QImage GravityField::render(QSizeF size) const {
    return renderGravityPicture(motion_.frame().uniforms(size.width(), size.height()));
}

}  // namespace torvelina
