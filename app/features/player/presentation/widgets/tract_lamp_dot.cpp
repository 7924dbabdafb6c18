/*
 * Paints a round status dot from a lamp value and keeps that value current while the widget is on
 * screen. Showing it reads the provider and subscribes; new values go through setLamp, which
 * renames the dot for assistive technology, starts or stops the breathing and asks for a repaint.
 * paintEvent takes the opacity and the glow's width from the animation's present value. Hiding
 * drops the subscription and stops the animation.
 */
#include "app/features/player/presentation/widgets/tract_lamp_dot.h"

#include "app/features/player/presentation/providers/tract_lamp_provider.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace torvelina::player {

namespace {

constexpr int kBreathHalfCycleMs = 2000;
constexpr double kDimmedOpacity = 0.45;

// Room around the dot for the widest glow, the blur radius of 0.9 × size.
int glowMargin(int size) { return int(std::ceil(size * 0.9)); }

}  // namespace

TractLampDot::TractLampDot(ProviderContainer* container, int size, QWidget* parent)
    : QWidget(parent), container_(container), size_(size) {
    setObjectName(QStringLiteral("tractLampDot"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    // Without a container the lamp keeps its default value until setLamp is called.
    if (container_) lamp_ = container_->read(tractLampProvider);
    setAccessibleName(tractLampLabel(lamp_.state, AppLocalizations::of(this)));
}

TractLampDot::~TractLampDot() = default;

QSize TractLampDot::sizeHint() const {
    // For a size of 12 the margin is ceil(10.8) = 11, so the widget is 34 pixels square.
    const int side = size_ + 2 * glowMargin(size_);
    return {side, side};
}

void TractLampDot::setLamp(const TractLamp& lamp) {
    lamp_ = lamp;
    setAccessibleName(tractLampLabel(lamp_.state, AppLocalizations::of(this)));
    syncBreathing();
    update();
}

void TractLampDot::syncBreathing() {
    if (tractLampBreathes(lamp_)) {
        if (!breathing_) {
            breathing_ = std::make_unique<QVariantAnimation>();
            // Back and forth: up in one half of the cycle, down in the other.
            breathing_->setDuration(2 * kBreathHalfCycleMs);
            breathing_->setStartValue(0.0);
            breathing_->setKeyValueAt(0.5, 1.0);
            breathing_->setEndValue(0.0);
            // The loop ends on the value it starts with, 0.0, so the endless repeat shows no jump.
            breathing_->setLoopCount(-1);
            connect(breathing_.get(), &QVariantAnimation::valueChanged, this, [this] { update(); });
        }
        // A running animation is left alone: starting it again on each new lamp value would throw
        // the breath back to its beginning.
        if (breathing_->state() != QAbstractAnimation::Running) breathing_->start();
        return;
    }
    if (breathing_ && breathing_->state() == QAbstractAnimation::Running) {
        breathing_->stop();
        // stop() leaves the value where it was; rewinding brings it back to 0.0.
        breathing_->setCurrentTime(0);
    }
}

bool TractLampDot::breathing() const {
    return breathing_ && breathing_->state() == QAbstractAnimation::Running;
}

// A stopped animation can still hold a value from mid-breath, because hideEvent does not rewind
// it, so only a running one counts.
double TractLampDot::breath() const { return breathing() ? breathing_->currentValue().toDouble() : 0.0; }

double TractLampDot::dotOpacity() const { return lamp_.playing ? 1.0 - 0.35 * breath() : kDimmedOpacity; }

void TractLampDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double opacity = dotOpacity();
    QColor colour = QColor::fromRgba(tractLampColour(lamp_.state));
    if (lamp_.playing) {
        // The glow: the same colour at 0.55 of the dot's opacity, fading out over the blur radius
        // (its spread a quarter of that radius).
        const double blur = size_ * (0.9 - 0.4 * breath());
        // For a size of 10 at breath 0 the blur is 9, the spread 2.25, inner 7.25 and outer 16.25;
        // at breath 1 they shrink to 5, 1.25, 6.25 and 11.25.
        const double spread = blur / 4.0;
        const double inner = size_ / 2.0 + spread;
        const double outer = inner + blur;
        QRadialGradient glow(centre, outer);
        QColor strong = colour;
        strong.setAlphaF(0.55 * opacity);
        QColor clear = colour;
        clear.setAlphaF(0.0);
        glow.setColorAt(0.0, strong);
        // The second stop keeps the glow at full strength up to the inner radius, so it fades only
        // across the blur.
        glow.setColorAt(inner / outer, strong);
        glow.setColorAt(1.0, clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, outer, outer);
    }
    // This replaces the alpha that came with the lamp's colour; the dot is drawn last, on top of
    // its glow.
    colour.setAlphaF(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, size_ / 2.0, size_ / 2.0);
}

void TractLampDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event that arrives while the subscription is alive must not add to it or replace it.
    if (!container_ || following_.active()) return;
    // Changes made while the dot was hidden were not delivered, so the present value is read
    // before listening.
    setLamp(container_->read(tractLampProvider));
    following_ = container_->listen(tractLampProvider, [this](const TractLamp& lamp) { setLamp(lamp); });
}

void TractLampDot::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Giving up the old subscription also lets the check in showEvent subscribe again next time.
    following_ = Subscription();
    if (breathing_) breathing_->stop();
}

void TractLampDot::changeEvent(QEvent* event) {
    // The accessible name is stored as finished text, so a new language means building it again.
    if (event->type() == QEvent::LanguageChange)
        setAccessibleName(tractLampLabel(lamp_.state, AppLocalizations::of(this)));
    QWidget::changeEvent(event);
}

}  // namespace torvelina::player
