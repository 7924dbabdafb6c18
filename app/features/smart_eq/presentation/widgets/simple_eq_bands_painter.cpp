#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QRadialGradient>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

void paintBandGrid(QPainter& p, const QRectF& plot) {
    p.setFont(studio::figureFont(7, false));
    for (const double db : {12.0, 6.0, 0.0, -6.0, -12.0}) {
        const double y = bandEditorYOf(plot, db);
        p.setPen(QPen(db == 0.0 ? studio::withOpacity(studio::kUnlitText, 0.45) : QColor(studio::kUnlitFrame), 1.0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (std::abs(db) == 6.0) continue;
        p.setPen(studio::kDimText);
        const QString label = db > 0 ? QStringLiteral("+%1").arg(db, 0, 'f', 0) : QString::number(db, 'f', 0);
        p.drawText(QRectF(0, y - 7, plot.left() - 4, 14), Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

bool isLit(const std::optional<int>& index, int band) { return index && *index == band; }

}  // namespace

std::optional<QRectF> paintSimpleEqBands(QPainter& p, QSizeF area, const SimpleEqBandsPaint& in) {
    const int n = static_cast<int>(in.points.size());
    if (n == 0) return std::nullopt;
    const QRectF plot = bandEditorPlot(area);
    if (plot.width() <= 0 || plot.height() <= 0) return plot;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!in.enabled) p.setOpacity(0.35);
    paintBandGrid(p, plot);
    const std::optional<int> selected = in.selected && *in.selected < n ? in.selected : std::nullopt;
    const double slot = plot.width() / n;
    const double zeroY = bandEditorYOf(plot, 0.0);
    const double trackWidth = std::clamp(slot * 0.18, 2.0, 6.0);
    const double knob = std::clamp(slot * 0.22, 3.0, 7.0);
    p.setFont(studio::figureFont(7, false));
    for (int i = 0; i < n; ++i) {
        const eq::EqPoint& point = in.points[i];
        const double cx = plot.left() + slot * (i + 0.5);
        const double gainY = bandEditorYOf(plot, point.gainDb);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(studio::kUnlitFill));
        p.drawRoundedRect(QRectF(cx - trackWidth / 2, plot.top(), trackWidth, plot.height()), trackWidth / 2,
                          trackWidth / 2);
        const bool lit = isLit(in.highlighted, i) || isLit(selected, i);
        if (lit) {
            QRadialGradient glow(QPointF(cx, gainY), knob * 3.2);
            glow.setColorAt(0, studio::withOpacity(studio::kGold, 0.55));
            glow.setColorAt(1, studio::withOpacity(studio::kGold, 0.0));
            p.setBrush(glow);
            p.drawEllipse(QPointF(cx, gainY), knob * 3.2, knob * 3.2);
        }
        if (std::abs(point.gainDb) > 0.01) {
            p.setBrush(studio::withOpacity(studio::kGold, lit ? 0.85 : 0.6));
            p.drawRect(QRectF(QPointF(cx - trackWidth / 2, std::min(zeroY, gainY)),
                              QPointF(cx + trackWidth / 2, std::max(zeroY, gainY))));
        }
        p.setBrush(lit ? QColor(Qt::white) : QColor(studio::kGold));
        p.drawEllipse(QPointF(cx, gainY), knob, knob);
        if (bandEditorShowsLabel(n, i)) {
            p.setPen(lit ? studio::kGold : studio::kDimText);
            p.drawText(QRectF(cx - 22, plot.bottom() + 4, 44, 16), Qt::AlignHCenter | Qt::AlignTop,
                       formatBandHz(point.frequencyHz));
        }
    }
    p.restore();
    return plot;
}

}  // namespace torvelina::smart_eq
