/*
 * Draws a round button whose icon stands still while a decorative ring turns behind it. A click
 * calls spin, the animation feeds turn_ and requests repaints, and paintEvent rotates a cached
 * picture of the ring by that amount. The picture comes from paintedGear or paintedVinyl and is
 * rebuilt in paintEvent when the ring, colour or pixel ratio differs from what it was painted
 * with. The setters therefore just store a value and ask for a repaint.
 */
#include "app/features/player/presentation/widgets/gear_widget.h"

#include "app/features/player/presentation/widgets/player_colors.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <array>
#include <cmath>
#include <numbers>

namespace torvelina::player {

namespace {

QImage blankRingSquare(int side, qreal devicePixelRatio) {
    // The image holds device pixels while painting stays in logical ones: a side of 64 at ratio
    // 1.25 gives 80 pixels. The minimum of 1 keeps the image from being null, which a painter
    // could not open.
    const int pixels = std::max(1, int(std::lround(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

GearWidget::GearWidget(MaterialIcon icon, bool clockwise, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), clockwise_(clockwise), animation_(new QVariantAnimation(this)) {
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    animation_->setDuration(kTurnMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(0.0);
    // The sign sets the direction, as QPainter::rotate turns clockwise for positive angles.
    animation_->setEndValue(clockwise ? 0.5 : -0.5);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        turn_ = value.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // Half a turn of a symmetric ring looks like the ring at rest.
        turn_ = 0;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        spin();
        // Calling an empty std::function would throw, hence the test; the turn has already started
        // by then.
        if (action_) action_();
    });
}

void GearWidget::setRing(playback::PlayerButtonRing ring) {
    if (ring == ring_) return;
    ring_ = ring;
    update();
}

void GearWidget::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void GearWidget::spin() {
    // Starting a running animation has no effect, so it must be stopped first for a quick second
    // press to begin again from 0.
    animation_->stop();
    turn_ = 0;
    animation_->start();
}

bool GearWidget::turning() const { return animation_->state() == QAbstractAnimation::Running; }

QImage GearWidget::paintedGear(const QColor& color, int side, qreal devicePixelRatio) {
    QImage image = blankRingSquare(side, devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = side / 2.0;
    const QPointF centre(r, r);
    // The angle from one tooth to the next: 45 degrees with eight teeth.
    const double pitch = 2 * std::numbers::pi / kTeeth;
    // Angles from the top, clockwise.
    const auto at = [&](double angle, double radius) {
        // Screen y grows downwards, so the minus sign puts angle 0 at the top and lets growing
        // angles run clockwise.
        return centre + QPointF(std::sin(angle) * radius, -std::cos(angle) * radius);
    };
    // Pairs of a fraction of the pitch and a fraction of the outer radius. The tooth fills the
    // first 0.6 of the pitch, with its flat tip between 0.15 and 0.45, and the rest is the gap.
    // The last point coincides with the first of the next tooth.
    static constexpr std::array<std::pair<double, double>, 7> kTooth{
        {{0, 0.72}, {0.09, 0.955}, {0.15, 1.0}, {0.45, 1.0}, {0.51, 0.955}, {0.6, 0.72}, {1.0, 0.72}}};
    QPainterPath outline;
    for (int k = 0; k < kTeeth; ++k) {
        for (const auto& [fraction, radius] : kTooth) {
            const QPointF point = at((k + fraction) * pitch, radius * r);
            // The first point has to open the path; a lineTo on an empty path would draw from (0,
            // 0).
            if (outline.elementCount() == 0) {
                outline.moveTo(point);
            } else {
                outline.lineTo(point);
            }
        }
    }
    outline.closeSubpath();
    const QPen line(fadedBy(color, 0.35), 2);
    p.fillPath(outline, fadedBy(color, 0.08));
    p.strokePath(outline, line);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 0.38 * r, 0.38 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(color, 0.25));
    for (int k = 0; k < kTeeth; ++k) p.drawEllipse(at((k + 0.5) * pitch, 0.55 * r), 1.5, 1.5);
    return image;
}

QImage GearWidget::paintedVinyl(const QColor& color, int side, qreal devicePixelRatio) {
    QImage image = blankRingSquare(side, devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = side / 2.0;
    // The inner edge of the record's band. For a side of 64, r is 32 and a is 23.68.
    const double a = 0.74 * r;
    const QPointF centre(r, r);
    p.setBrush(Qt::NoBrush);
    const auto circle = [&](double radius, double width, double alpha) {
        p.setPen(QPen(fadedBy(color, alpha), width));
        p.drawEllipse(centre, radius, radius);
    };
    // One wide stroke fills the band: centred between a and r and as thick as their distance, it
    // covers exactly a to r.
    circle((r + a) / 2, r - a, 0.10);
    // Moved in by half the pen's width so that the stroke ends at the image's edge.
    circle(r - 0.7, 1.4, 0.38);
    circle(a, 1.4, 0.38);
    // Four grooves divide the band into five equal steps; a fifth would fall on the outer edge.
    for (int i = 1; i <= 4; ++i) circle(a + (r - a) * i / 5, 0.9, 0.16);
    // Highlights on the band's middle circle; angles clockwise from the right.
    const double middle = (r + a) / 2;
    const QRectF band(centre.x() - middle, centre.y() - middle, 2 * middle, 2 * middle);
    const auto highlight = [&](double start, double sweep, double alpha) {
        QPen pen(fadedBy(color, alpha), (r - a) / 2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts degrees anticlockwise in sixteenths.
        p.drawArc(band, int(std::lround(-start * 180 * 16)), int(std::lround(-sweep * 180 * 16)));
    };
    highlight(-0.62, 0.22, 0.55);
    // Begins half a turn after the first highlight, -0.62 + 1 = 0.38, but is shorter and fainter.
    highlight(0.38, 0.12, 0.28);
    return image;
}

void GearWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (ring_ != playback::PlayerButtonRing::none) {
        const qreal ratio = devicePixelRatioF();
        // The turn is not part of this test, so the frames of a spin reuse one picture. A new
        // input that changes the ring's look must be added here, or the old picture stays.
        if (ringImage_.isNull() || ringColor_ != color_.rgba() || ringRatio_ != ratio ||
            ringPainted_ != ring_) {
            ringImage_ = ring_ == playback::PlayerButtonRing::vinyl ? paintedVinyl(color_, kSize, ratio)
                                                                    : paintedGear(color_, kSize, ratio);
            ringColor_ = color_.rgba();
            ringRatio_ = ratio;
            ringPainted_ = ring_;
        }
        p.save();
        // Moves the origin to the centre for the rotation and back again; without this pair the
        // ring would swing around the top left corner.
        p.translate(kSize / 2.0, kSize / 2.0);
        p.rotate(turn_ * 360.0);
        p.translate(-kSize / 2.0, -kSize / 2.0);
        p.drawImage(QPointF(0, 0), ringImage_);
        p.restore();
    }
    // Painted after restore, so the icon stays upright while the ring turns.
    MaterialIcons::paint(p, icon_, QRectF((kSize - 32) / 2.0, (kSize - 32) / 2.0, 32, 32), color_);
    if (hasFocus()) {
        p.setPen(QPen(fadedBy(color_, 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    }
}

}  // namespace torvelina::player
