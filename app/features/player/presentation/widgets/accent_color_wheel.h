#pragma once
// The colour wheel: hue around (0° to the right, turning clockwise), saturation outwards, with a
// brightness slider below. Every pick is handed on as an 8-bit colour.

#include "app/features/player/domain/accent_color.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace torvelina {
class TorvelinaSlider;
}  // namespace torvelina

namespace torvelina::player {

class AccentColorWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLowestValue = 0.02;

    AccentColorWheel(const QColor& color, std::function<void(const QColor&)> onChanged, int diameter = 200,
                     QWidget* parent = nullptr);

    void setColor(const QColor& color);
    const HsvColor& hsv() const { return hsv_.hsv(); }
    TorvelinaSlider* slider() const { return slider_; }
    QWidget* disc() const { return disc_; }

    // A position relative to the wheel's top left corner; outside the disc picks its rim.
    void pick(QPointF at);
    void setValue(double value);

private:
    void emitHsv(const HsvColor& hsv);
    void refreshSlider();

    PickerHsv hsv_;
    std::function<void(const QColor&)> onChanged_;
    int diameter_;
    QWidget* disc_;
    TorvelinaSlider* slider_;
};

}  // namespace torvelina::player
