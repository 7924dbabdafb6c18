#pragma once
// The gravity (bass) field: a warm relief that moves with the 25..180 Hz energy. It animates
// while its amount is up, with or without signal; at amount 0 it shows nothing and runs no
// ticker. Callers lay it behind their graphs.

#include "app/features/eq/presentation/widgets/field_layer.h"
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"

namespace torvelina {

class GravityField : public MotionFieldLayer<GravityFieldMotion> {
    Q_OBJECT
public:
    GravityField(std::chrono::microseconds frameInterval, QWidget* parent = nullptr);

    void setInputs(double amount, const QList<double>& spectrum);

protected:
    bool visible() const override { return motion_.frame().active && motion_.frame().amount > 1e-6; }
    QImage render(QSizeF size) const override;
};

}  // namespace torvelina
