/*
 * Draws the equalizer's dark backdrop and its gold frame, and supplies the colour, font and path
 * helpers for the look. Painting the backdrop goes through a cached pixmap, which the static
 * render fills again only when the pixel size, the device ratio or the star setting has changed.
 * The frame is a separate widget without a cache, which strokes two bevelled outlines on every
 * paint event.
 */
#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include "app/core/utils/seeded_random.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace torvelina {

namespace sound_lab {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QColor lerp(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Mixes each channel on its own, alpha included: reds of 0.2 and 0.6 at t = 0.25 give 0.3.
    // With t clamped, the result stays between the two colours.
    const auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QFont font(double pointSize, QFont::Weight weight) {
    QFont face(QStringLiteral("Montserrat"));
    face.setPointSizeF(pointSize);
    face.setWeight(weight);
    return face;
}

QFont pixelFont(int pixelSize, QFont::Weight weight) {
    QFont face(QStringLiteral("Montserrat"));
    // Qt refuses a pixel size of zero or less, so smaller values are raised to 1.
    face.setPixelSize(std::max(1, pixelSize));
    face.setWeight(weight);
    return face;
}

// Runs clockwise from the left end of the top edge. The bevel is not limited here: it must be at
// most half the shorter side, or opposite cuts would cross.
QPainterPath beveledRectPath(const QRectF& r, double b) {
    QPainterPath path;
    path.moveTo(r.left() + b, r.top());
    path.lineTo(r.right() - b, r.top());
    path.lineTo(r.right(), r.top() + b);
    path.lineTo(r.right(), r.bottom() - b);
    path.lineTo(r.right() - b, r.bottom());
    path.lineTo(r.left() + b, r.bottom());
    path.lineTo(r.left(), r.bottom() - b);
    path.lineTo(r.left(), r.top() + b);
    path.closeSubpath();
    return path;
}

}  // namespace sound_lab

namespace {

// A radial glow at a relative centre ((-1, -1) top-left .. (1, 1) bottom-right) whose radius is
// a fraction of the shorter side, from `colour` to transparent.
void glow(QPainter& p, const QRectF& area, QPointF centre, double radius, const QColor& colour) {
    // In a 1000 by 600 area at the origin, a centre of (-0.6, -0.7) lands at x = 500 - 300 = 200
    // and y = 300 - 210 = 90.
    const QPointF at(area.center().x() + centre.x() * area.width() / 2,
                     area.center().y() + centre.y() * area.height() / 2);
    QRadialGradient gradient(at, radius * std::min(area.width(), area.height()));
    gradient.setColorAt(0, colour);
    // The last stop also colours everything beyond the radius, so it must be fully transparent for
    // the fill to leave the rest of the area unchanged.
    gradient.setColorAt(1, sound_lab::withAlpha(colour, 0));
    p.fillRect(area, gradient);
}

}  // namespace

void SoundLabBackdrop::render(QPainter& p, const QRectF& area, bool starfield) {
    using namespace sound_lab;
    p.fillRect(area, kBackground);
    glow(p, area, {-0.6, -0.7}, 1.1, withAlpha(QColor(0x24, 0x12, 0x38), 0.55));
    glow(p, area, {0.8, 0.6}, 1.2, withAlpha(QColor(0x0B, 0x2E, 0x3A), 0.5));
    glow(p, area, {0.1, 1.0}, 1.0, QColor(0xDA, 0xA5, 0x20, 0x22));
    if (starfield) {
        // The same sky on every paint.
        SeededRandom random(1147);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 220; ++i) {
            // Each star takes four draws in a fixed order: x, y, radius, opacity. Adding or
            // reordering a draw changes the whole sky. Positions scale with the area, but radii
            // stay between 0.2 and 1.3.
            const double x = area.left() + random.nextDouble() * area.width();
            const double y = area.top() + random.nextDouble() * area.height();
            const double radius = 0.2 + 1.1 * random.nextDouble();
            const double opacity = 0.15 + 0.55 * random.nextDouble();
            p.setBrush(withAlpha(QColor(0xEF, 0xE6, 0xD2), opacity));
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
    }
    // Drawn last so that it darkens the glows and stars too. In a 2000 by 600 area the radius is
    // 630, and beyond it the darkening stays at 0.55 out to the side edges.
    QRadialGradient vignette(area.center(), 1.05 * std::min(area.width(), area.height()));
    vignette.setColorAt(0, withAlpha(kBackground, 0));
    vignette.setColorAt(1, withAlpha(kBackground, 0.55));
    p.fillRect(area, vignette);
}

// The returned reference is to the cache itself, so a later call with another size or ratio
// replaces the picture behind it.
const QPixmap& SoundLabBackdrop::pixmap(QSize size, double dpr) {
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    // The ratio is compared as well as the pixels, because the same pixel count at another ratio
    // covers a different logical size.
    if (cache_.isNull() || cache_.size() != pixels || cache_.devicePixelRatio() != dpr) {
        cache_ = QPixmap(pixels);
        // Set before the painter opens, so that render can work in logical coordinates while
        // filling every device pixel.
        cache_.setDevicePixelRatio(dpr);
        QPainter p(&cache_);
        p.setRenderHint(QPainter::Antialiasing);
        render(p, QRectF(QPointF(), QSizeF(size)), starfield_);
        ++renders_;
    }
    return cache_;
}

void SoundLabBackdrop::setStarfield(bool starfield) {
    if (starfield == starfield_) return;
    starfield_ = starfield;
    // Only drops the old picture; the next call of pixmap draws the new one, and no repaint is
    // requested here.
    cache_ = QPixmap();
}

void SoundLabBackdrop::paint(QPainter& painter, const QRectF& area) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(area.topLeft(), pixmap(area.size().toSize(), dpr));
}

SoundLabFrame::SoundLabFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("soundLabFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SoundLabFrame::paintEvent(QPaintEvent*) {
    using namespace sound_lab;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF content = QRectF(contentRect(size()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kGold, 0.85), 1.6));
    p.drawPath(beveledRectPath(content, 22));
    p.setPen(QPen(withAlpha(kDarkGold, 0.55), 0.8));
    // The inner line lies 3 pixels in along the straight sides. At the corners its cut runs along
    // x + y = 24 against 22 for the outer one, about 1.4 pixels apart.
    p.drawPath(beveledRectPath(content.adjusted(3, 3, -3, -3), 18));
}

}  // namespace torvelina
