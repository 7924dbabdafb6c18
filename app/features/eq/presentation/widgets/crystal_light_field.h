#pragma once
// The crystal light field: icy shafts hanging from the top, one column per treble sample, that
// shimmer while crystal runs and the treble carries signal. Its motion is a plain clock: one
// second of animation per second, stepped at most once per frame interval, and the field
// animates only while there is treble to show.

#include "app/features/eq/presentation/widgets/crystal_flow_motion.h"
#include "app/features/eq/presentation/widgets/field_layer.h"

#include <array>

namespace torvelina {

class CrystalLightMotion {
public:
    explicit CrystalLightMotion(std::chrono::microseconds frameInterval);

    // New inputs; true when the frame changed at once: when the visual's switch or amount moved or
    // the field starts or stops animating. Anything else reaches the frame at the next step.
    bool setInputs(double amount, double level, double flash, const QList<double>& bandEnergies);
    bool tick(std::chrono::microseconds elapsed);
    void restartClock() { clock_.restart(); }
    bool wantsTicker() const;
    const CrystalFlowFrame& frame() const { return frame_; }
    // It draws: active, an amount above 1e-6 and treble signal in the frame.
    bool draws() const;

    // Width, height, time, amount, then the 21 band energies.
    std::array<float, 25> uniforms(double width, double height) const;

private:
    bool publish(const CrystalFlowVisualState& visual, double time);

    FieldStepClock clock_;
    CrystalFlowVisualState target_;
    QList<double> bands_ = QList<double>(21, 0.0);
    CrystalFlowFrame frame_;
    double time_ = 0.0;
};

class CrystalLightField : public MotionFieldLayer<CrystalLightMotion> {
    Q_OBJECT
public:
    CrystalLightField(std::chrono::microseconds frameInterval, QWidget* parent = nullptr);

    void setInputs(double amount, double level, double flash, const QList<double>& bandEnergies);

protected:
    bool visible() const override { return motion_.draws(); }
    QImage render(QSizeF size) const override;
};

}  // namespace torvelina
