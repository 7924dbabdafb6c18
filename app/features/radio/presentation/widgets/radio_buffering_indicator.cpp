/*
 * Draws a rounded bar, and a caption with a turning icon if asked, from two clocks and the state
 * of the current start-up run. setProgress feeds the run and begins the green flash when the run
 * says it is due; one timer only asks for repaints, and paintEvent works out each phase from
 * elapsed time. A late or lost tick therefore makes the motion coarser but does not slow it. The
 * timer is stopped when the widget is hidden, turned quiet or done fading.
 */
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"

#include "app/core/localization/l10n.h"
#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace torvelina::radio {

namespace {

constexpr int kBufferingFrameMs = 33;
constexpr double kBufferingCycleMs = 1400.0;
constexpr double kPulseMs = 1700.0;
constexpr double kFlashMs = 700.0;
constexpr double kFadeMs = 350.0;
const QColor kStartGreen = QColor::fromRgb(0x00FF88);

// Mixes each channel in a straight line, alpha included: t of 0 gives `a`, 1 gives `b`, and values
// outside that range are clamped.
QColor blend(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

RadioBufferingIndicator::RadioBufferingIndicator(int width, int height, QColor from, QColor to, QWidget* parent,
                                                 int captionPixelSize)
    : QWidget(parent), from_(from), to_(to), barWidth_(width), barHeight_(height), captionPixelSize_(captionPixelSize) {
    setObjectName(QStringLiteral("radioBufferingIndicator"));
    // With a caption the widget grows by 18 + 5, so a bar 6 high makes a widget 29 high.
    setFixedSize(width, height + (captionPixelSize > 0 ? kCaptionHeight + kCaptionGap : 0));
    timer_.setInterval(kBufferingFrameMs);
    connect(&timer_, &QTimer::timeout, this, &RadioBufferingIndicator::tick);
    clock_.start();
}

void RadioBufferingIndicator::setProgress(std::optional<double> progress) {
    progressMode_ = true;
    // This comes before the finish check because it clears finishing_; otherwise a new run could
    // not start a flash of its own.
    if (run_.read(progress)) restartAnimations();
    // Without the finishing_ test each later progress value could restart finish_ and hold the
    // flash. A quiet display leaves the finish untaken.
    if (run_.finishDue() && !finishing_ && !quiet_) {
        // Playback started: stop breathing, flash green, then fade out.
        run_.finish();
        finishing_ = true;
        finish_.start();
        if (isVisible()) timer_.start();
    }
    update();
}

void RadioBufferingIndicator::setQuiet(bool quiet, const QColor& grey) {
    grey_ = grey;
    if (quiet == quiet_) return;
    quiet_ = quiet;
    if (quiet_) timer_.stop();  // frozen where they are; the next run starts them again
    update();
}

void RadioBufferingIndicator::restartAnimations() {
    finishing_ = false;
    if (quiet_) return;
    if (isVisible()) timer_.start();
}

double RadioBufferingIndicator::opacity() const {
    if (!finishing_) return 1.0;
    const double elapsed = double(finish_.elapsed());
    if (elapsed <= kFlashMs) return 1.0;
    // Full for the 700 ms of the flash, then down to nothing over 350 ms: 875 ms after the finish
    // it is 0.5, from 1050 ms on it is 0.
    return std::max(0.0, 1.0 - (elapsed - kFlashMs) / kFadeMs);
}

void RadioBufferingIndicator::tick() {
    // The update below still runs after the stop, so the last frame is painted at opacity 0.
    // finishing_ stays set, which keeps the bar invisible until a new run clears it.
    if (finishing_ && double(finish_.elapsed()) > kFlashMs + kFadeMs) timer_.stop();
    update();
}

void RadioBufferingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const double flash =
        finishing_ ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::min(1.0, finish_.elapsed() / kFlashMs)) : 0.0;
    const QColor c1 = quiet_ ? grey_ : blend(from_, kStartGreen, flash);
    const QColor c2 = quiet_ ? grey_ : blend(to_, kStartGreen, flash);
    // A smooth wave over 3400 ms: 0 at the start, 0.5 at 850 ms, 1 at 1700 ms and back to 0. It
    // moves only the caption's colour.
    const double pulse = 0.5 - 0.5 * std::cos(2 * M_PI * std::fmod(double(clock_.elapsed()), 2 * kPulseMs) / (2 * kPulseMs));

    if (captionPixelSize_ > 0) {
        const QRectF icon(0, (kCaptionHeight - 14) / 2.0, 14, 14);
        p.save();
        // The origin moves to the icon's centre so that the rotation turns it in place.
        p.translate(icon.center());
        if (!quiet_ && !finishing_) p.rotate(360.0 * std::fmod(double(clock_.elapsed()), kBufferingCycleMs) / kBufferingCycleMs);
        MaterialIcons::paint(p, icons::refreshRounded, QRectF(-7, -7, 14, 14), c1);
        p.restore();
        QFont font = p.font();
        font.setPixelSize(captionPixelSize_);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(quiet_ ? grey_ : finishing_ ? kStartGreen : blend(from_, to_, pulse));
        const QRectF caption(20, 0, width() - 20, kCaptionHeight);
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(L10n::current().buffering(), Qt::ElideRight, int(caption.width())));
    }

    const double top = captionPixelSize_ > 0 ? kCaptionHeight + kCaptionGap : 0;
    const QRectF tube = QRectF(0, top, barWidth_, barHeight_).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = tube.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(tube, radius, radius);
    QColor track = c1;
    track.setAlphaF(0.16f);
    p.fillPath(shape, track);
    double fill = 0;
    if (progressMode_) {
        fill = std::clamp(run_.shown(), 0.0, 1.0) * tube.width();
    } else {
        // No progress to show: a glow sweeps from the left end to the right and starts again.
        const double phase = std::fmod(double(clock_.elapsed()), kBufferingCycleMs) / kBufferingCycleMs;
        // The glow is never empty: it starts at 15% of the tube, and halfway through the cycle
        // covers 0.15 + 0.425 = 57.5%.
        fill = tube.width() * (0.15 + 0.85 * phase);
    }
    if (fill > 0) {
        // The gradient spans the whole tube, not the filled part, so a low fill shows mostly the
        // first colour. The clip gives the square fill the tube's round ends.
        QLinearGradient glow(tube.left(), 0, tube.right(), 0);
        glow.setColorAt(0.0, c1);
        glow.setColorAt(1.0, c2);
        p.setClipPath(shape);
        p.fillRect(QRectF(tube.left(), tube.top(), fill, tube.height()), glow);
    }
}

void RadioBufferingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A run whose fade was under way also starts the timer again; if its time passed while hidden,
    // the first tick stops it.
    if (!quiet_ && (!progressMode_ || !run_.finished() || finishing_)) timer_.start();
}

void RadioBufferingIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace torvelina::radio
