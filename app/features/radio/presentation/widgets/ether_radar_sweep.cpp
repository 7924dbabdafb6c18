/*
 * Draws the turning sweep from two prepared images, a gradient wedge and a blurred beam, which are
 * rebuilt only when side, ratio or colour changes; angle and visibility are applied at each paint.
 * The widget drives this with a frame ticker: each tick advances the motion, repaints the disc if
 * it changed, and stops the ticker once nothing is left to move or fade. Setting a pace or showing
 * the widget starts it again.
 */
#include "app/features/radio/presentation/widgets/ether_radar_sweep.h"

#include "app/core/utils/gaussian_blur.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

constexpr double kSweepBrightnessGain = 1.55;
constexpr double kBeamWidthFactor = 0.0055;
constexpr double kBeamMinWidth = 2.5;
constexpr double kBeamBlurFactor = 0.0055;
constexpr double kSweepHiddenVisibility = 0.001;
constexpr double kSweepBandRows = 60;

// Room around the beam's line for its width and blur.
double beamPadFor(double side) {
    // Three sigmas for the blur plus the full beam width: at side 400 that is 6.6 + 2.5, rounded
    // up to 10.
    return std::ceil(3 * kBeamBlurFactor * side + std::max(kBeamMinWidth, kBeamWidthFactor * side));
}

}  // namespace

QRectF EtherRadarSweepPainter::reach(const QSizeF& size) {
    const double side = std::min(size.width(), size.height());
    if (!(side > 0)) return {};
    // The pad is included so that a repaint of this area also covers the blurred tip of the beam.
    const double reach = kRadiusFactor * side + beamPadFor(side);
    return {size.width() / 2 - reach, size.height() / 2 - reach, 2 * reach, 2 * reach};
}

void EtherRadarSweepPainter::prepare(double side, qreal ratio, const QColor& colour) {
    if (side == side_ && ratio == ratio_ && colour == colour_) return;
    side_ = side;
    ratio_ = ratio;
    colour_ = colour;
    const double radius = kRadiusFactor * side;

    // The wedge at angle 0: the gradient runs clockwise, brightest just behind the beam. Qt's
    // sweep gradient runs the other way round, hence the mirrored stops.
    const int wedgeSide = std::max(1, int(std::ceil(2 * radius * ratio)));
    wedge_ = QImage(wedgeSide, wedgeSide, QImage::Format_ARGB32_Premultiplied);
    wedge_.setDevicePixelRatio(ratio);
    wedge_.fill(Qt::transparent);
    {
        QPainter p(&wedge_);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(radius, radius);
        // Stops count counterclockwise from the beam at 0: the peak at 0.01 lies 3.6° behind it
        // and the 0.22 stop about 79°. The short rise from transparent softens the leading edge.
        QConicalGradient gradient(centre, 0);
        gradient.setColorAt(0.0, sound_lab::withAlpha(colour, 0));
        gradient.setColorAt(0.01, sound_lab::withAlpha(colour, 1.0));
        gradient.setColorAt(0.22, sound_lab::withAlpha(colour, 0.52));
        gradient.setColorAt(0.58, sound_lab::withAlpha(colour, 0.18));
        gradient.setColorAt(1.0, sound_lab::withAlpha(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(centre, radius, radius);
    }

    // The beam along +x from the centre, blurred once here rather than on every frame.
    const double width = std::max(kBeamMinWidth, kBeamWidthFactor * side);
    const double sigma = kBeamBlurFactor * side;
    beamPad_ = beamPadFor(side);
    // The line needs a pad at both ends and on both sides. It starts at (pad, pad), an offset that
    // the drawing in paint takes back so that the beam turns about the centre.
    const QSize beamSize(int(std::ceil((radius + 2 * beamPad_) * ratio)), int(std::ceil(2 * beamPad_ * ratio)));
    QImage beam(beamSize, QImage::Format_ARGB32_Premultiplied);
    beam.setDevicePixelRatio(ratio);
    beam.fill(Qt::transparent);
    {
        QPainter p(&beam);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(beamPad_, beamPad_), QPointF(beamPad_ + radius, beamPad_));
    }
    // The image is in device pixels, so sigma is scaled by the ratio as well.
    beam_ = gaussianBlur(beam, sigma * ratio, BlurEdges::transparent);
    beam_.setDevicePixelRatio(ratio);
}

void EtherRadarSweepPainter::paint(QPainter& painter, const QSizeF& size, double angle, double visibility,
                                   const QColor& colour) {
    if (!(visibility > kSweepHiddenVisibility)) return;
    const double side = std::min(size.width(), size.height());
    const double radius = kRadiusFactor * side;
    if (!(radius > 0)) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // This must come before the geometry below, which reads the beam pad set here.
    prepare(side, ratio, colour);
    // With the gain, full opacity is already reached at a visibility of about 0.65.
    const double k = std::clamp(kSweepBrightnessGain * visibility, 0.0, 1.0);

    // Drawn in bands of at most 60 device rows: Qt's raster engine hands a turned image of more
    // rows to its thread pool, whose wake-ups cost more than the drawing itself.
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double reach = radius + beamPad_;
    // The band is in logical units: 60 device rows are 30 units at ratio 2.
    const double band = kSweepBandRows / ratio;
    const double degrees = angle * 180 / std::numbers::pi;
    const QPointF tip = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    // The beam's vertical extent, pad included, lets bands it does not touch skip its image.
    const double beamTop = std::min(centre.y(), tip.y()) - beamPad_;
    const double beamBottom = std::max(centre.y(), tip.y()) + beamPad_;
    painter.save();
    // Plus adds the sweep's light to the picture below instead of covering it.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setOpacity(k);
    const QTransform base = painter.transform();
    for (double top = centre.y() - reach; top < centre.y() + reach; top += band) {
        // Only the band's chord of the disc: the corners of the turned images hold nothing.
        const double nearest = top <= centre.y() && top + band >= centre.y()
                                   ? 0.0
                                   : std::min(std::abs(top - centre.y()), std::abs(top + band - centre.y()));
        const double half = std::sqrt(std::max(0.0, reach * reach - nearest * nearest));
        // Set before the rotation, since the band is level in the unturned coordinates; each call
        // replaces the previous band's clip.
        painter.setClipRect(QRectF(centre.x() - half, top, 2 * half, band));
        painter.translate(centre);
        painter.rotate(degrees);
        // The wedge is a smooth gradient: sampled without filtering it looks the same and costs less.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPointF(-radius, -radius), wedge_);
        if (top + band > beamTop && top < beamBottom) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QPointF(-beamPad_, -beamPad_), beam_);
        }
        // Undoes the turn so that the next band's clip is level again.
        painter.setTransform(base);
    }
    painter.restore();
}

EtherRadarSweep::EtherRadarSweep(QWidget* parent)
    : QWidget(parent), ticker_(new FrameTicker([this](std::chrono::microseconds elapsed) { tick(elapsed); }, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void EtherRadarSweep::setPace(std::optional<double> pace) {
    if (pace == pace_) return;
    pace_ = pace;
    wake();
}

void EtherRadarSweep::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

bool EtherRadarSweep::ticking() const { return ticker_->isActive(); }

bool EtherRadarSweep::restless() const {
    // Visibility and smoothed pace count as well, so that the ticker runs on after the pace is
    // gone until the sweep has faded out.
    return pace_.value_or(0) > 0 || motion_.visibility > kSweepHiddenVisibility || motion_.smoothedPace > kSweepHiddenVisibility;
}

void EtherRadarSweep::wake() {
    if (!isVisible() || !restless() || ticker_->isActive()) return;
    // Elapsed time is taken to count from the ticker's start, so the previous reading goes back to
    // zero with it; a stale one would distort the first step.
    previous_ = std::chrono::microseconds(0);
    ticker_->start();
}

void EtherRadarSweep::tick(std::chrono::microseconds elapsed) {
    const double dt = std::chrono::duration<double>(elapsed - previous_).count();
    previous_ = elapsed;
    // Only the disc changes: what lies outside it (the corners of a rounded square) is left alone.
    if (motion_.stepped(pace_, dt)) update(EtherRadarSweepPainter::reach(QSizeF(size())).toAlignedRect() & rect());
    // Checked after the step, so the frame that ends the fade is still requested.
    if (!restless()) ticker_->stop();
}

void EtherRadarSweep::showEvent(QShowEvent*) { wake(); }

// The motion is left as it is, and the next show resumes from the same angle and visibility.
void EtherRadarSweep::hideEvent(QHideEvent*) { ticker_->stop(); }

void EtherRadarSweep::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter_.paint(p, size(), motion_.angle, motion_.visibility, colour_);
}

}  // namespace torvelina
