#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace torvelina::radio {

namespace {

constexpr int kBufferingFrameMs = 33;
constexpr double kBufferingCycleMs = 1400.0;

}  // namespace

RadioBufferingIndicator::RadioBufferingIndicator(int width, int height, QColor from, QColor to, QWidget* parent)
    : QWidget(parent), from_(from), to_(to) {
    setObjectName(QStringLiteral("radioBufferingIndicator"));
    setFixedSize(width, height);
    timer_.setInterval(kBufferingFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    clock_.start();
}

void RadioBufferingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tube = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = tube.height() / 2;
    QColor track = from_;
    track.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(tube, radius, radius);
    // The filling glow sweeps from the left end to the right and starts again.
    const double phase = std::fmod(double(clock_.elapsed()), kBufferingCycleMs) / kBufferingCycleMs;
    const double fill = tube.width() * (0.15 + 0.85 * phase);
    QLinearGradient glow(tube.left(), 0, tube.left() + fill, 0);
    glow.setColorAt(0.0, from_);
    glow.setColorAt(1.0, to_);
    p.setBrush(glow);
    p.drawRoundedRect(QRectF(tube.left(), tube.top(), fill, tube.height()), radius, radius);
}

void RadioBufferingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void RadioBufferingIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace torvelina::radio
