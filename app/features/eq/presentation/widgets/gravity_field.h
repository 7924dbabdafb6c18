#pragma once
// The gravity (bass) field: a warm relief that moves with the 25..180 Hz energy. It animates
// while its amount is up, with or without signal; at amount 0 it shows nothing and runs no
// ticker. Callers lay it behind their graphs.

#include "app/features/eq/presentation/widgets/field_layer.h"
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"

namespace torvelina {

class GravityField : public FieldLayer {
    Q_OBJECT
public:
    GravityField(std::chrono::microseconds frameInterval, QWidget* parent = nullptr);

    void setInputs(double amount, const QList<double>& spectrum);
    const GravityFieldMotion& motion() const { return motion_; }

protected:
    bool step(std::chrono::microseconds elapsed) override { return motion_.tick(elapsed); }
    bool wantsTicker() const override { return motion_.wantsTicker(); }
    void restartClock() override { motion_.restartClock(); }
    bool visible() const override { return motion_.frame().active && motion_.frame().amount > 1e-6; }
    QImage render(QSizeF size) const override;

private:
    GravityFieldMotion motion_;
};

}  // namespace torvelina
