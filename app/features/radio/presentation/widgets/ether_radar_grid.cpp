/*
 * Draws the radar's fixed grid in proportion to the shorter side of its area, and caches it as a
 * pixmap. Rings, spokes and ticks are stroked straight onto the painter, while the labels become
 * one path that serves both for the blurred shadows and for the gold text on top. The cache class
 * redraws when the size or pixel ratio differs from the last call.
 */
#include "app/features/radio/presentation/widgets/ether_radar_grid.h"

#include "app/core/utils/gaussian_blur.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

const QColor kGridGold = QColor::fromRgb(0xD4AF37);
const QColor kGridPaleGold = QColor::fromRgb(0xF3E3B0);
// These lengths are fractions of the shorter side: at 500 the rings span radii from 77.5 to 200.
constexpr double kGridInner = 0.155;
constexpr double kGridOuter = 0.4;
constexpr double kGridTick = 0.012;
constexpr double kGridLabelRadius = 0.362;
constexpr double kGridLabelSize = 0.032;
constexpr double kGridLabelSpacing = 0.002;

// The point at `bearing` (clockwise from the top) and `radius` from `centre`.
QPointF gridPointOnBearing(const QPointF& centre, double bearingDegrees, double radius) {
    // Sine goes to x and negated cosine to y because bearings start at the top and y grows
    // downwards: bearing 90 lands directly right of the centre.
    const double theta = bearingDegrees * std::numbers::pi / 180;
    return {centre.x() + radius * std::sin(theta), centre.y() - radius * std::cos(theta)};
}

QPainterPath gridLabelGlyphs(const QPointF& centre, double s) {
    QFont font(QStringLiteral("Cinzel"));
    font.setBold(true);
    // Qt needs a pixel size above zero, and on a very small grid the product rounds to 0.
    font.setPixelSize(std::max(1, int(std::lround(kGridLabelSize * s))));
    font.setLetterSpacing(QFont::AbsoluteSpacing, kGridLabelSpacing * s);
    QPainterPath all;
    for (int bearing = 0; bearing < 360; bearing += 30) {
        QPainterPath text;
        text.addText(0, 0, font, QStringLiteral("%1").arg(bearing, 3, 10, QLatin1Char('0')));
        const QRectF box = text.boundingRect();
        QTransform place;
        const QPointF at = gridPointOnBearing(centre, bearing, kGridLabelRadius * s);
        // The transforms act on the glyphs in reverse order of these calls: the text is centred on
        // the origin, turned there, then moved to its bearing. Another order would swing it away
        // from its place.
        place.translate(at.x(), at.y());
        place.rotate(radarBearingLabelTurn(bearing));
        place.translate(-box.center().x(), -box.center().y());
        all.addPath(place.map(text));
    }
    return all;
}

}  // namespace

double radarBearingLabelTurn(int bearingDegrees) {
    // Bearing 120 is turned by 300, while 90 and 270 themselves keep their own angle.
    return bearingDegrees > 90 && bearingDegrees < 270 ? bearingDegrees + 180.0 : double(bearingDegrees);
}

void paintEtherRadarGrid(QPainter& painter, const QSizeF& size) {
    const double s = std::min(size.width(), size.height());
    // Written as a negation so that a NaN side is turned away too.
    if (!(s > 0)) return;
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QPen thin(sound_lab::withAlpha(kGridGold, 0.42), std::max(0.7, 0.0011 * s));
    const QPen bold(sound_lab::withAlpha(kGridGold, 0.8), std::max(1.0, 0.0022 * s));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring <= 5; ++ring) {
        // Ring 0 lies at 0.155 of the side and each further one 0.049 out, so ring 5 meets the
        // outer radius of 0.4.
        const double radius = (kGridInner + (kGridOuter - kGridInner) * ring / 5) * s;
        painter.setPen(ring == 5 ? bold : thin);
        painter.drawEllipse(centre, radius, radius);
    }
    for (int bearing = 0; bearing < 360; bearing += 10) {
        painter.setPen(bearing % 30 == 0 ? bold : thin);
        painter.drawLine(gridPointOnBearing(centre, bearing, kGridInner * s), gridPointOnBearing(centre, bearing, kGridOuter * s));
    }
    painter.setPen(thin);
    // Starting at 5 puts the ticks midway between the spokes.
    for (int bearing = 5; bearing < 360; bearing += 10)
        painter.drawLine(gridPointOnBearing(centre, bearing, kGridOuter * s), gridPointOnBearing(centre, bearing, (kGridOuter + kGridTick) * s));

    // The labels over two soft dark shadows, blurred here once per size.
    const QPainterPath glyphs = gridLabelGlyphs(centre, s);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // This image is in device pixels and keeps a pixel ratio of 1, so the painter is scaled by
    // hand and the blur's sigma is multiplied by the ratio.
    QImage dark(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                QImage::Format_ARGB32_Premultiplied);
    dark.fill(Qt::transparent);
    {
        QPainter p(&dark);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.fillPath(glyphs, QColor(0, 0, 0, 220));
    }
    // The wide shadow goes down first and the tighter one over it.
    for (const double sigma : {0.008 * s, 0.003 * s}) {
        QImage shadow = gaussianBlurReduced(dark, sigma * ratio, BlurEdges::transparent);
        shadow.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), shadow);
    }
    painter.fillPath(glyphs, sound_lab::withAlpha(kGridPaleGold, 0.95));
    painter.restore();
}

// The reference points at the one cached pixmap, whose content is replaced by the next call with
// another size or ratio.
const QPixmap& EtherRadarGrid::pixmap(const QSize& size, qreal ratio) {
    if (size == size_ && ratio == ratio_ && !cache_.isNull()) return cache_;
    size_ = size;
    ratio_ = ratio;
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paintEtherRadarGrid(p, QSizeF(size));
    }
    cache_ = QPixmap::fromImage(std::move(image));
    return cache_;
}

void EtherRadarGrid::paint(QPainter& painter, const QSize& size) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(QPointF(0, 0), pixmap(size, ratio));
}

}  // namespace torvelina
