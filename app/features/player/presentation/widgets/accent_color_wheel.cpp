/*
 * Lets the user pick hue and saturation on a disc and brightness on a slider below it. The disc
 * sends mouse positions to pick and the slider sends its value to setValue; each changes its own
 * part of the current HsvColor and ends in emitHsv, which stores, redraws and then calls the
 * owner's callback. The disc paints from the owner's hsv(), so the wheel holds the one colour they
 * share. setColor updates the same display without calling back.
 */
#include "app/features/player/presentation/widgets/accent_color_wheel.h"

#include "app/core/widgets/torvelina_slider.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::player {

namespace {

class WheelDisc : public QWidget {
public:
    WheelDisc(int diameter, AccentColorWheel* owner) : QWidget(owner), owner_(owner) {
        setFixedSize(diameter, diameter);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const HsvColor& hsv = owner_->hsv();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        const double radius = width() / 2.0;
        // QConicalGradient turns counter-clockwise on screen; hue h sits at (360 - h) / 360 so
        // that the hues turn clockwise from the right.
        QConicalGradient sweep(centre, 0);
        // Hue 90 (i = 3) gets position 0.75, which is 270 degrees counter-clockwise and so
        // straight down. Positions 0 and 1 both carry hue 0, which closes the circle without a
        // seam.
        for (int i = 0; i <= 12; ++i)
            sweep.setColorAt(1.0 - i / 12.0, HsvColor{1, (i % 12) * 30.0, 1, hsv.value}.toColor());
        p.setPen(Qt::NoPen);
        p.setBrush(sweep);
        p.drawEllipse(centre, radius, radius);
        QRadialGradient fade(centre, radius);
        // Saturation is painted as a grey of the same brightness over the hues, opaque in the
        // centre and gone at the rim. The rim colour differs from the grey in its alpha alone.
        const QColor grey = HsvColor{1, 0, 0, hsv.value}.toColor();
        QColor rim = grey;
        rim.setAlpha(0);
        fade.setColorAt(0, grey);
        fade.setColorAt(1, rim);
        p.setBrush(fade);
        p.drawEllipse(centre, radius, radius);

        // The reverse of pick: hue 90 and saturation 0.5 on a disc of 200 put the marker 50 pixels
        // below the centre, at (100, 150).
        const double angle = hsv.hue * std::numbers::pi / 180.0;
        const QPointF marker = centre + QPointF(std::cos(angle), std::sin(angle)) * hsv.saturation * radius;
        p.setBrush(hsv.toColor());
        p.drawEllipse(marker, 11, 11);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(marker, 11, 11);
        p.setPen(QPen(QColor(0, 0, 0, 115), 1));
        p.drawEllipse(marker, 13, 13);
    }
    void mousePressEvent(QMouseEvent* event) override { owner_->pick(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) owner_->pick(event->position());
    }

private:
    AccentColorWheel* owner_;
};

}  // namespace

AccentColorWheel::AccentColorWheel(const QColor& color, std::function<void(const QColor&)> onChanged,
                                   int diameter, QWidget* parent)
    : QWidget(parent), hsv_(color), onChanged_(std::move(onChanged)), diameter_(diameter) {
    setObjectName(QStringLiteral("accentColorWheel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    disc_ = new WheelDisc(diameter, this);
    disc_->setObjectName(QStringLiteral("accentWheelDisc"));
    column->addWidget(disc_, 0, Qt::AlignHCenter);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("accentWheelBrightness"));
    slider_->setFixedWidth(diameter);
    SliderThemeData theme;
    theme.trackHeight = 10;
    theme.thumbShape = RoundThumbShape{10};
    slider_->setSliderTheme(theme);
    column->addWidget(slider_, 0, Qt::AlignHCenter);
    refreshSlider();
}

// Skips the redraw when give returns false, and leaves the owner's callback alone.
void AccentColorWheel::setColor(const QColor& color) {
    if (!hsv_.give(color)) return;
    disc_->update();
    refreshSlider();
}

// With a diameter of 200, (100, 50) is 50 pixels above the centre: saturation 0.5, and atan2 gives
// -90, which becomes hue 270. The exact centre gives saturation 0 and hue 0.
void AccentColorWheel::pick(QPointF at) {
    const double half = diameter_ / 2.0;
    const double dx = at.x() - half;
    const double dy = at.y() - half;
    HsvColor next = hsv();
    next.saturation = std::clamp(std::hypot(dx, dy) / half, 0.0, 1.0);
    // y grows downwards, so atan2 turns clockwise on screen from the right.
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (degrees < 0) degrees += 360.0;
    next.hue = degrees;
    emitHsv(next);
}

void AccentColorWheel::setValue(double value) {
    HsvColor next = hsv();
    next.value = std::clamp(value, kLowestValue, 1.0);
    emitHsv(next);
}

// Storing comes first, since the disc and refreshSlider both read hsv(); the callback comes last
// and so meets an updated wheel.
void AccentColorWheel::emitHsv(const HsvColor& hsv) {
    hsv_.set(hsv);
    disc_->update();
    refreshSlider();
    if (onChanged_) onChanged_(hsv.toColor());
}

void AccentColorWheel::refreshSlider() {
    TorvelinaSlider::Params params;
    // A colour from outside may be darker than the slider's range, such as black with value 0.
    // Only the slider's position is clamped; the stored colour keeps its value.
    params.value = std::clamp(hsv().value, kLowestValue, 1.0);
    params.min = kLowestValue;
    params.max = 1.0;
    params.onChanged = [this](double v) { setValue(v); };
    params.activeColor = hsv().toColor();
    params.inactiveColor = QColor(255, 255, 255, 31);
    slider_->setParams(std::move(params));
    // The theme is read back and changed in one field, so the track height and thumb shape set in
    // the constructor remain.
    SliderThemeData theme = slider_->sliderTheme();
    theme.thumbColor = hsv().toColor();
    slider_->setSliderTheme(theme);
}

}  // namespace torvelina::player
