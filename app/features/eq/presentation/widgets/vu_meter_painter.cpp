/*
 * Paints one level meter from a size and a look, without keeping any state of the meter itself.
 * paintVuMeter lays down a halo, the dark well, a glowing rim, the coloured column, the peak line
 * and a glass sheen, in that order, since later layers cover or lighten earlier ones. The flash
 * strengthens and widens the glows. Only the well is kept between calls, as it depends on nothing
 * but size and pixel ratio.
 */
#include "app/features/eq/presentation/widgets/vu_meter_painter.h"

#include "app/core/widgets/soft_shapes.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

using sound_lab::lerp;
using sound_lab::withAlpha;

void drawFluid(QPainter& p, double w, double h, double level, double flash) {
    // The column stays 1 pixel inside the level's edge and the bottom: h = 100 and level 0.6 give
    // a top of 41 and a height of 58, ending at 99.
    const double y = h - h * level + 1;
    const QRectF column(2, y, w - 4, h * level - 2);
    QColor glow;
    if (level > 0.85)
        glow = withAlpha(QColor(0xFF, 0x2A, 0x2A), 0.45 + 0.25 * flash);
    else if (level > 0.55)
        glow = withAlpha(QColor(0xF5, 0xA6, 0x23), 0.3 + 0.28 * flash);
    else
        glow = withAlpha(QColor(0x40, 0xC9, 0x80), 0.22 + 0.3 * flash);
    paintBlurredRect(p, column.adjusted(-3.5, -3.5, 3.5, 3.5), glow, 5 + 5 * flash);

    // The gradient spans the whole meter, not the column, so each colour belongs to a fixed height
    // and a low level shows no red.
    QLinearGradient colours(QPointF(0, h), QPointF(0, 0));
    colours.setColorAt(0, QColor(0x22, 0xB1, 0x4C));
    colours.setColorAt(0.45, QColor(0xDA, 0xE8, 0x4A));
    colours.setColorAt(0.75, QColor(0xF5, 0xA6, 0x23));
    colours.setColorAt(0.92, QColor(0xFA, 0x5C, 0x33));
    colours.setColorAt(1, QColor(0xFF, 0x1A, 0x1A));
    QPainterPath body;
    body.addRoundedRect(column, 3, 3);
    p.fillPath(body, colours);

    const QColor surface = withAlpha(lerp(QColor(0xFF, 0xF4, 0xE0), Qt::white, flash), 0.72 + 0.28 * flash);
    paintBlurredRect(p, QRectF(2, y - 1.5, w - 4, 3), surface, 2 + 4 * flash);
}

void drawPeakLine(QPainter& p, double w, double h, double peak) {
    // Peak 1 lies at the top edge and lower peaks further down: h = 100 and peak 0.9 give y = 10.
    const QRectF line(2, h * (1 - peak), w - 4, 2);
    const QColor colour = peak > 0.85 ? QColor(0xFF, 0x4D, 0x4D) : QColor(0xFF, 0xF4, 0xE0);
    paintBlurredRect(p, line.adjusted(-2.5, -2.5, 2.5, 2.5), withAlpha(colour, 0.5), 3);
    p.fillRect(line, withAlpha(colour, 0.95));
}

// The well, its dark body and inner face, is the same on every frame: drawn once per size. Meters
// are painted on the interface thread only.
const QImage& wellPicture(QSizeF size, double dpr) {
    // Only one picture is held: meters of equal size and pixel ratio share it, and another size
    // replaces it. The returned reference then shows the new picture, so use it at once.
    static QImage picture;
    static QSizeF pictureSize;
    if (picture.isNull() || pictureSize != size || picture.devicePixelRatio() != dpr) {
        picture = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        pictureSize = size;
        QPainter w(&picture);
        w.setRenderHint(QPainter::Antialiasing);
        const QRectF well(QPointF(0, 0), size);
        QPainterPath outer;
        outer.addRoundedRect(well, 4, 4);
        w.fillPath(outer, QColor(0x0E, 0x10, 0x14));
        QPainterPath inner;
        inner.addRoundedRect(well.adjusted(1.5, 1.5, -1.5, -1.5), 2.5, 2.5);
        w.fillPath(inner, QColor(0x08, 0x09, 0x0C));
    }
    return picture;
}

}  // namespace

void paintVuMeter(QPainter& p, QSizeF size, const VuMeterLook& look) {
    const double w = size.width();
    const double h = size.height();
    // The column and peak line are inset by 2 on each side, so a width of 4 or less leaves them
    // nothing.
    if (w <= 4 || h <= 4) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double level = levelUnit(look.level);
    // The exponent lifts quiet levels for halo and rim: 0.25 becomes about 0.42. The column keeps
    // the unshaped level.
    const double shaped = std::pow(level, 0.62);
    const double flash = levelUnit(look.flash);
    // Level alone takes the colour mix to 0.55 at most; only a flash reaches the full pale tint.
    const double mix = std::max(0.55 * shaped, flash);
    const QRectF well(0, 0, w, h);

    if (shaped > 0.005 || flash > 0.005) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        std::vector<SoftOutline> rings;
        for (int n = 3; n >= 1; --n) {
            // Outer rings are larger and get a smaller last value through the division by n: with
            // shaped 0.5 and no flash, n = 1 grows by 2.5 with 0.0525, n = 3 by 5.5 with 0.0175.
            const double grow = 1 + 1.5 * n + flash * n;
            rings.push_back({well.adjusted(-grow, -grow, grow, grow), 1 + 0.8 * flash, 2 + 1.8 * n + 2.5 * flash,
                             (0.025 + 0.055 * shaped + 0.09 * flash) / n});
        }
        paintBlurredRectOutlines(p, rings, lerp(QColor(0x40, 0xC9, 0x80), QColor(0xFF, 0xF2, 0xB0), mix));
        // The well has to cover the halo inside its edge; under Screen its dark colours would let
        // the halo show through.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    p.drawImage(QPointF(0, 0), wellPicture(size, p.device() ? p.device()->devicePixelRatioF() : 1.0));

    const QColor rim = withAlpha(lerp(QColor(0x2C, 0x30, 0x37), QColor(0xFF, 0xE6, 0x8A), mix),
                                 0.2 + 0.16 * shaped + 0.22 * flash);
    paintBlurredRect(p, well.adjusted(-2, -2, 2, 2), rim, 3 + 2 * shaped + 4 * flash);

    if (level > 0) drawFluid(p, w, h, level, flash);
    if (look.peak > 0) drawPeakLine(p, w, h, levelUnit(look.peak));

    QLinearGradient glass(QPointF(0, 0), QPointF(0, h));
    glass.setColorAt(0, withAlpha(Qt::white, 0.14));
    glass.setColorAt(0.5, withAlpha(Qt::white, 0.03));
    glass.setColorAt(1, withAlpha(Qt::white, 0.08));
    // Screen can only lighten, so the sheen brightens the column without greying it. restore()
    // brings back the caller's mode.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(QRectF(0.18 * w, 0, 0.35 * w, h), glass);
    p.restore();
}

}  // namespace torvelina
