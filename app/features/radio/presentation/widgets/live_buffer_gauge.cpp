/*
 * Turns buffered durations into an animated bar. A new value freezes the length shown at that
 * moment as the start of a glide and starts the frame timer; the timer only asks for repaints and
 * stops itself once nothing moves. Painting derives length and brightness from the two elapsed
 * clocks, so late or dropped frames change smoothness but not timing.
 */
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/core/widgets/gem_thumb_shape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace torvelina::radio {

namespace {

constexpr int kGaugeLabelGap = 6;
constexpr double kFullSeconds = 10.0;

QFont gaugeLabelFont() {
    QFont font(QStringLiteral("Montserrat"));
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

LiveBufferGauge::LiveBufferGauge(int thickness, bool showLabel, QWidget* parent)
    : QWidget(parent), thickness_(thickness), showLabel_(showLabel) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed once, from the label font, thickness and glow room, so barRect() must
    // keep using the same sums as sizeHint().
    setFixedHeight(sizeHint().height());
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // The repaint is requested before the timer may stop, so the tick that finds the glide
        // over still draws the final length.
        update();
        keepTimer();
    });
}

namespace {
double fractionOf(std::chrono::microseconds buffered) {
    return std::clamp(double(buffered.count()) / (kFullSeconds * 1e6), 0.0, 1.0);
}
}  // namespace

// Cubic ease-out from the frozen start to the current target. Half way through the 450 ms, eased
// is 1 - 0.5³ = 0.875, so a glide from 0.2 to 0.6 shows 0.55. Until the first change of value
// there is no glide and the target is shown directly.
double LiveBufferGauge::shownFraction() const {
    const double target = fractionOf(buffered_);
    if (!glide_.isValid()) return target;
    const double t = std::min(1.0, double(glide_.elapsed()) / double(kFillGlide.count()));
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    return fromFraction_ + (target - fromFraction_) * eased;
}

QColor LiveBufferGauge::gaugeColour() const {
    return driving_ ? QColor::fromRgb(0x9E9E9E) : colorForSeconds(seconds());
}

void LiveBufferGauge::setDrivingMode(bool on) {
    if (on == driving_) return;
    driving_ = on;
    update();
}

void LiveBufferGauge::keepTimer() {
    const bool gliding = glide_.isValid() && glide_.elapsed() < kFillGlide.count();
    if (gliding || breathing_) {
        if (!frames_.isActive()) frames_.start();
    } else {
        frames_.stop();
    }
}

QColor LiveBufferGauge::colorForSeconds(double x) {
    constexpr QRgb red = 0xD45757, amber = 0xE0A458, cyan = 0x35C3D1, green = 0x00FF88;
    // NaN fails each ordinary comparison, so it is caught here and shown as green. Between the
    // stops the colours mix linearly: 2.25 s lies half way from amber to cyan.
    if (std::isnan(x) || x >= 10.0) return QColor::fromRgb(green);
    if (x <= 0.0) return QColor::fromRgb(red);
    const auto mix = [](QRgb from, QRgb to, double t) {
        return mixTowards(QColor::fromRgb(from), QColor::fromRgb(to), t).toRgb();
    };
    if (x < 1.5) return mix(red, amber, x / 1.5);
    if (x < 3.0) return mix(amber, cyan, (x - 1.5) / 1.5);
    return mix(cyan, green, (x - 3.0) / 7.0);
}

double LiveBufferGauge::seconds() const {
    // Cut to whole milliseconds, so a reserve below 1 ms counts as zero and gets the dash in the
    // label.
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(buffered_).count()) / 1000.0;
}

QString LiveBufferGauge::labelText() const {
    const double s = seconds();
    return s > 0.0 || std::isnan(s) ? L10n::current().reserveSeconds(fmtSeconds(s))
                                    : L10n::current().reserveDash();
}

void LiveBufferGauge::setBuffered(std::chrono::microseconds buffered) {
    // Breathing is decided per new value: it breathes while successive values rise.
    const bool growing = buffered - buffered_ > std::chrono::microseconds(50'000);
    // Breathing starts only when values turn from not rising to rising by more than 50 ms. Going
    // from 2.00 s to 2.04 s ends it. This runs before the equality return below, so a repeated
    // value ends it too, and the timer then stops on its next tick.
    if (growing != growing_) {
        growing_ = growing;
        if (growing_ && !driving_ && !breathing_) {
            breathing_ = true;
            breath_.start();
        } else if (!growing_) {
            breathing_ = false;
        }
    }
    if (buffered == buffered_) return;
    // Must come before buffered_ and glide_ change, because shownFraction() reads both; otherwise
    // a value arriving in mid-glide would make the bar jump.
    fromFraction_ = shownFraction();
    buffered_ = buffered;
    glide_.start();
    keepTimer();
    update();
}

int LiveBufferGauge::glowRoom() const {
    // Beyond half its reach the glow is too faint to see.
    return int(std::ceil(glow_.reach() / 2.0));
}

QRectF LiveBufferGauge::barRect() const {
    const int top =
        showLabel_ ? int(std::ceil(QFontMetricsF(gaugeLabelFont()).height())) + kGaugeLabelGap : glowRoom();
    return {0, double(top), double(width()), double(thickness_)};
}

QSize LiveBufferGauge::sizeHint() const {
    const int label =
        showLabel_ ? int(std::ceil(QFontMetricsF(gaugeLabelFont()).height())) + kGaugeLabelGap : glowRoom();
    return {200, label + thickness_ + glowRoom()};
}

void LiveBufferGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = gaugeColour();
    if (showLabel_) {
        const QFont font = gaugeLabelFont();
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(labelText(), Qt::ElideRight, width()));
    }
    const QRectF track = barRect();
    // An empty buffer still shows a sliver, so the bar reads as a gauge and not as missing.
    const double fraction = shownFraction();
    const QRectF filled(track.left(), track.top(), track.width() * std::max(fraction, 0.001), track.height());
    QColor fill = colour;
    if (breathing_) {
        // The alpha is 0.82 at the start, reaches 1.0 after 550 ms and is back at 0.82 after 1100
        // ms.
        const double b = double(breath_.elapsed() % (2 * kBreathPeriod.count())) / double(kBreathPeriod.count());
        const double wave = b <= 1.0 ? b : 2.0 - b;  // back and forth
        fill.setAlphaF(float(0.82 + 0.18 * (0.5 - 0.5 * std::cos(2 * M_PI * wave))));
        QColor glow = colour;
        glow.setAlphaF(float(kGlowOpacity));
        // Drawn before the clip is set, since the glow has to spread beyond the track.
        glow_.paint(p, filled, glow);
    }
    const qreal radius = thickness_ / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    p.fillPath(shape, QColor(255, 255, 255, 20));
    // The clip rounds the fill's left end, while its right edge stays straight until it nears the
    // end of the track.
    p.setClipPath(shape);
    p.fillRect(filled, fill);
}

}  // namespace torvelina::radio
