#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QHash>
#include <QRadialGradient>
#include <QStaticText>

#include <cmath>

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

void paintBandGrid(QPainter& p, const QRectF& plot) {
    p.setFont(studio::figureFont(7, false));
    for (const double db : {12.0, 6.0, 0.0, -6.0, -12.0}) {
        const double y = bandEditorYOf(plot, db);
        // One-pixel rows: a plain fill, which the raster engine does without the path machinery.
        p.fillRect(QRect(QPoint(static_cast<int>(plot.left()), static_cast<int>(std::round(y))),
                         QSize(static_cast<int>(plot.width()), 1)),
                   db == 0.0 ? studio::withOpacity(studio::kUnlitText, 0.45) : QColor(studio::kUnlitFrame));
        if (std::abs(db) == 6.0) continue;
        p.setPen(studio::kDimText);
        const QString label = db > 0 ? QStringLiteral("+%1").arg(db, 0, 'f', 0) : QString::number(db, 'f', 0);
        const QStaticText& text = bandLabelText(label);
        p.drawStaticText(QPointF(plot.left() - 4 - text.size().width(), y - text.size().height() / 2), text);
    }
}

bool isLit(const std::optional<int>& index, int band) { return index && *index == band; }

// `text` centred on `centreX` with its top at `top`.
void drawBandLabel(QPainter& p, const QString& text, double centreX, double top) {
    const QStaticText& label = bandLabelText(text);
    p.drawStaticText(QPointF(centreX - label.size().width() / 2, top), label);
}

}  // namespace

std::optional<QRectF> paintSimpleEqBands(QPainter& p, QSizeF area, const SimpleEqBandsPaint& in) {
    const int n = static_cast<int>(in.points.size());
    if (n == 0) return std::nullopt;
    const QRectF plot = bandEditorPlot(area);
    if (plot.width() <= 0 || plot.height() <= 0) return plot;
    p.save();
    if (!in.enabled) p.setOpacity(0.35);
    paintBandGrid(p, plot);
    const std::optional<int> selected = in.selected && *in.selected < n ? in.selected : std::nullopt;
    const double slot = plot.width() / n;
    const double zeroY = bandEditorYOf(plot, 0.0);
    const double trackWidth = std::clamp(slot * 0.18, 2.0, 6.0);
    const double knob = std::clamp(slot * 0.22, 3.0, 7.0);
    // Tracks and bars are upright rectangles on whole pixels: plain fills, the raster engine's
    // fastest path (a path fill goes through its rasterizer and costs several times more).
    const auto pixelRect = [](double left, double top, double right, double bottom) {
        return QRect(QPoint(static_cast<int>(std::round(left)), static_cast<int>(std::round(top))),
                     QPoint(static_cast<int>(std::round(right)) - 1, static_cast<int>(std::round(bottom)) - 1));
    };
    for (int i = 0; i < n; ++i) {
        const double cx = plot.left() + slot * (i + 0.5);
        p.fillRect(pixelRect(cx - trackWidth / 2, plot.top(), cx + trackWidth / 2, plot.bottom()),
                   QColor(studio::kUnlitFill));
        const double gainY = bandEditorYOf(plot, in.points[i].gainDb);
        if (std::abs(in.points[i].gainDb) <= 0.01) continue;
        const bool lit = isLit(in.highlighted, i) || isLit(selected, i);
        p.fillRect(pixelRect(cx - trackWidth / 2, std::min(zeroY, gainY), cx + trackWidth / 2, std::max(zeroY, gainY)),
                   studio::withOpacity(studio::kGold, lit ? 0.85 : 0.6));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(studio::figureFont(7, false));
    for (int i = 0; i < n; ++i) {
        const eq::EqPoint& point = in.points[i];
        const double cx = plot.left() + slot * (i + 0.5);
        const double gainY = bandEditorYOf(plot, point.gainDb);
        const bool lit = isLit(in.highlighted, i) || isLit(selected, i);
        p.setPen(Qt::NoPen);
        if (lit) {
            QRadialGradient glow(QPointF(cx, gainY), knob * 3.2);
            glow.setColorAt(0, studio::withOpacity(studio::kGold, 0.55));
            glow.setColorAt(1, studio::withOpacity(studio::kGold, 0.0));
            p.setBrush(glow);
            p.drawEllipse(QPointF(cx, gainY), knob * 3.2, knob * 3.2);
        }
        p.setBrush(lit ? QColor(Qt::white) : QColor(studio::kGold));
        p.drawEllipse(QPointF(cx, gainY), knob, knob);
        if (bandEditorShowsLabel(n, i)) {
            p.setPen(lit ? studio::kGold : studio::kDimText);
            drawBandLabel(p, formatBandHz(point.frequencyHz), cx, plot.bottom() + 4);
        }
    }
    p.restore();
    return plot;
}

}  // namespace torvelina::smart_eq
