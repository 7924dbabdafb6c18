#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QHash>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QRadialGradient>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace torvelina::smart_eq {

namespace {

// Labels are laid out once and kept: laying out a text costs more than drawing it.
const QStaticText& bandLabelText(const QString& text) {
    static QHash<QString, QStaticText> laidOut;
    if (laidOut.size() > 256) laidOut.clear();
    auto found = laidOut.find(text);
    if (found == laidOut.end()) {
        found = laidOut.insert(text, QStaticText(text));
        found->setPerformanceHint(QStaticText::AggressiveCaching);
    }
    return *found;
}

constexpr QColor kGridLine(0x20, 0x25, 0x2D);
constexpr QColor kZeroLine(0x4A, 0x55, 0x60);
constexpr QColor kLabel(0x6E, 0x76, 0x81);
constexpr QColor kLitLabel(0xDC, 0xE2, 0xEA);
constexpr QColor kTrack(0x16, 0x1A, 0x21);
constexpr QColor kKnob(0x0B, 0x0E, 0x13);

QFont labelFont() {
    QFont font = studio::figureFont(6, true);  // 8 px
    font.setPixelSize(8);
    return font;
}

// The gain's height: +12 dB on the top edge, -12 on the bottom, beyond drawn outside.
double yOf(const QRectF& rect, double gainDb) { return rect.center().y() - gainDb / 12.0 * (rect.height() / 2.0); }

void paintBandGrid(QPainter& p, const QRectF& rect) {
    for (const double db : {12.0, 6.0, 0.0, -6.0, -12.0}) {
        const double y = yOf(rect, db);
        // One-pixel rows: a plain fill, which the raster engine does without the path machinery.
        p.fillRect(QRect(QPoint(static_cast<int>(rect.left()), static_cast<int>(std::round(y))),
                         QSize(static_cast<int>(rect.width()), 1)),
                   db == 0.0 ? kZeroLine : kGridLine);
        if (std::abs(db) == 6.0) continue;
        p.setPen(kLabel);
        const QString label = db > 0 ? QStringLiteral("+%1").arg(db, 0, 'f', 0) : QString::number(db, 'f', 0);
        const QStaticText& text = bandLabelText(label);
        // Anchored right at x = 21, its middle on the line.
        p.drawStaticText(QPointF(21.0 - text.size().width(), y - text.size().height() / 2), text);
    }
}

bool isLit(const std::optional<int>& index, int band) { return index && *index == band; }

// `text` centred on `centreX` with its top at `top`.
void drawBandLabel(QPainter& p, const QString& text, double centreX, double top) {
    const QStaticText& label = bandLabelText(text);
    p.drawStaticText(QPointF(centreX - label.size().width() / 2, top), label);
}

}  // namespace

QColor bandColorAt(double t) {
    const double u = 5.0 * (std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0);
    const int k = std::clamp(static_cast<int>(std::floor(u)), 0, 4);
    return studio::mixColor(kEqResponsePalette[std::size_t(k)], kEqResponsePalette[std::size_t(k) + 1], u - k);
}

namespace {

double devicePixelRatioOf(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// Pictures of the editor's parts kept between paints: a drag repaints many times a second and
// tall rounded bars are costly to rasterize each time, while a picture is only copied.
QHash<quint64, QImage>& sprites() {
    static QHash<quint64, QImage> kept;
    if (kept.size() > 1024) kept.clear();
    return kept;
}

quint64 keyOf(std::initializer_list<double> parts) {
    quint64 key = 0x5bd1e995;
    for (const double part : parts) key = qHashBits(&part, sizeof part, size_t(key));
    return key;
}

// Draws what `draw` paints in a box of `size` whose top left is at `at`, from a picture made once
// per key and sub-pixel offset (quarters of a device pixel), so it lands where a direct paint would.
void drawSprite(QPainter& p, quint64 key, QPointF at, QSizeF size, const std::function<void(QPainter&)>& draw) {
    const double dpr = devicePixelRatioOf(p);
    const QPointF device = at * dpr;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF part(std::round((device.x() - whole.x()) * 4) / 4, std::round((device.y() - whole.y()) * 4) / 4);
    const quint64 full = keyOf({double(key), part.x(), part.y(), size.width(), size.height(), dpr});
    auto found = sprites().find(full);
    if (found == sprites().end()) {
        QImage image(QSize(int(std::ceil(size.width() * dpr + 2)), int(std::ceil(size.height() * dpr + 2))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.translate(part);
            q.scale(dpr, dpr);
            draw(q);
        }
        image.setDevicePixelRatio(dpr);
        found = sprites().insert(full, image);
    }
    p.drawImage(whole / dpr, *found);
}

// Grid, scales and tracks: the same for every paint of one size and band set.
void paintStill(QPainter& p, QSizeF area, const QRectF& plot, const QList<eq::EqPoint>& points) {
    const int n = static_cast<int>(points.size());
    double frequencies = 0;
    for (const eq::EqPoint& point : points) frequencies = frequencies * 1.000003 + point.frequencyHz;
    drawSprite(p, keyOf({1.0, double(n), frequencies}), QPointF(0, 0), area, [&](QPainter& q) {
        q.setFont(labelFont());
        paintBandGrid(q, plot);
        const double step = plot.width() / n;
        const double trackWidth = std::min(0.5 * step, 9.0);
        q.setPen(Qt::NoPen);
        q.setBrush(kTrack);
        for (int i = 0; i < n; ++i) {
            const double x = plot.left() + step * (i + 0.5);
            q.drawRoundedRect(QRectF(x - trackWidth / 2, plot.top(), trackWidth, plot.height()), trackWidth / 2,
                              trackWidth / 2);
        }
    });
}

}  // namespace

std::optional<QRectF> paintSimpleEqBands(QPainter& p, QSizeF area, const SimpleEqBandsPaint& in) {
    const int n = static_cast<int>(in.points.size());
    if (n == 0) return std::nullopt;
    const QRectF plot = bandEditorPlot(area);
    if (plot.width() <= 0 || plot.height() <= 0) return plot;
    p.save();
    if (!in.enabled) p.setOpacity(0.35);
    paintStill(p, area, plot, in.points);
    p.setFont(labelFont());
    const std::optional<int> selected = in.selected && *in.selected < n ? in.selected : std::nullopt;
    const double step = plot.width() / n;
    const double zeroY = yOf(plot, 0.0);
    const double trackWidth = std::min(0.5 * step, 9.0);
    const double knob = std::min(0.38 * step, 7.0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const eq::EqPoint& point = in.points[i];
        const double x = plot.left() + step * (i + 0.5);
        const double y = yOf(plot, point.gainDb);
        const bool lit = isLit(in.highlighted, i) || isLit(selected, i);
        const QColor colour = bandColorAt(n == 1 ? 0.5 : double(i) / double(n - 1));
        if (std::abs(point.gainDb) > 0.01) {
            // The bar's length in quarter pixels: a drag makes a few new pictures, not one per move.
            const double length = std::round(std::abs(zeroY - y) * 4) / 4;
            const QColor fill = studio::withOpacity(colour, 0.85);
            drawSprite(p, keyOf({2.0, double(fill.rgba()), trackWidth, length}), QPointF(x - trackWidth / 2, std::min(zeroY, y)),
                       QSizeF(trackWidth, length), [&](QPainter& q) {
                           q.setPen(Qt::NoPen);
                           q.setBrush(fill);
                           q.drawRoundedRect(QRectF(0, 0, trackWidth, length), trackWidth / 2, trackWidth / 2);
                       });
        }
        if (lit) {
            // The blurred disc of radius r + 4 as a radial fade: no offscreen picture per frame.
            const double reach = knob + 4.0 + 2.0 * 4.0;
            QRadialGradient glow(QPointF(x, y), reach);
            glow.setColorAt(0, studio::withOpacity(colour, 0.3));
            glow.setColorAt((knob + 4.0) / reach, studio::withOpacity(colour, 0.15));
            glow.setColorAt(1, studio::withOpacity(colour, 0.0));
            p.setBrush(glow);
            p.drawEllipse(QPointF(x, y), reach, reach);
        }
        const double ring = lit ? 2.2 : 1.6;
        const double box = 2 * knob + ring + 2;
        drawSprite(p, keyOf({3.0, double(colour.rgba()), knob, ring}), QPointF(x - box / 2, y - box / 2), QSizeF(box, box),
                   [&](QPainter& q) {
                       q.setBrush(kKnob);
                       q.setPen(QPen(colour, ring));
                       q.drawEllipse(QPointF(box / 2, box / 2), knob, knob);
                   });
        if (bandEditorShowsLabel(n, i)) {
            p.setPen(lit ? kLitLabel : kLabel);
            drawBandLabel(p, formatBandHz(point.frequencyHz), x, area.height() - 14);
            p.setPen(Qt::NoPen);
        }
    }
    p.restore();
    return plot;
}

bool SimpleEqBandsPaint::operator==(const SimpleEqBandsPaint& other) const {
    if (enabled != other.enabled || highlighted != other.highlighted || selected != other.selected ||
        points.size() != other.points.size())
        return false;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (!(points[i].gainDb == other.points[i].gainDb) || !(points[i].frequencyHz == other.points[i].frequencyHz))
            return false;
    return true;
}

void paint(QPainter& painter, QSizeF size, const SimpleEqBandsPaint& inputs) { paintSimpleEqBands(painter, size, inputs); }

}  // namespace torvelina::smart_eq
