#pragma once
// The reverb field: bubbles' rims drifting outward, coloured by the low, mid and high energy and
// sized by the room. It keeps moving after the sound stops until the tail has decayed, then
// shows nothing and stops its ticker. The equalizer page lays it behind its whole content.

#include "app/features/eq/presentation/widgets/field_layer.h"
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"

namespace torvelina {

class ReverbField : public MotionFieldLayer<ReverbFieldMotion> {
    Q_OBJECT
public:
    explicit ReverbField(QWidget* parent = nullptr);

    void setInputs(bool live, double amount, ReverbPreset preset, const QList<double>& spectrum);

protected:
    bool visible() const override { return motion_.frame().active && motion_.frame().amount > 1e-6; }
    QImage render(QSizeF size) const override;
};

}  // namespace torvelina
