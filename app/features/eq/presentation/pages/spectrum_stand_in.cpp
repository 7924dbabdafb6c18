/*
 * Turns the latest spectrum and peak levels into bars over a logarithmic frequency grid. A setter
 * keeps the data and asks for a repaint only if something visible changed; painting then works
 * from the kept copy alone. Levels are fractions of the graph's height, so resizing needs no new
 * data.
 */
#include "app/features/eq/presentation/pages/spectrum_stand_in.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina {

SpectrumStandIn::SpectrumStandIn(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eqCurveArea"));
    setMinimumSize(120, 120);
}

void SpectrumStandIn::setSpectrum(const QList<double>& spectrum, const QList<double>& peaks,
                                  std::uint64_t version) {
    const bool shown = !spectrum.isEmpty();
    // Without a spectrum the version is ignored, so repeated empty calls cost nothing. The first
    // spectrum after an empty one passes even if its version equals the kept one, because the
    // shown flag differs.
    if (shown == shown_ && (!shown || version == version_)) return;
    spectrum_ = spectrum;
    peaks_ = peaks;
    version_ = version;
    shown_ = shown;
    update();
}

void SpectrumStandIn::paintEvent(QPaintEvent*) {
    ++paints_;
    using namespace sound_lab;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(area, 8, 8);
    p.fillPath(panel, withAlpha(QColor(0x0B, 0x0D, 0x12), 0.82));
    p.setPen(QPen(kDivider, 1));
    p.drawPath(panel);
    const QRectF graph = area.adjusted(14, 14, -14, -14);
    // Decades and the 0 dB line.
    p.setPen(QPen(withAlpha(Qt::white, 0.07), 1));
    for (double hz : {100.0, 1000.0, 10000.0}) {
        // The axis spans 20 Hz to 20 kHz, a ratio of 1000: 100 Hz lands at ln 5 / ln 1000, about
        // 23% of the width, and 1 kHz at about 57%.
        const double x = graph.left() + graph.width() * std::log(hz / 20.0) / std::log(1000.0);
        p.drawLine(QPointF(x, graph.top()), QPointF(x, graph.bottom()));
    }
    p.setPen(QPen(withAlpha(kGold, 0.35), 1));
    p.drawLine(QPointF(graph.left(), graph.center().y()), QPointF(graph.right(), graph.center().y()));
    if (!shown_ || spectrum_.isEmpty()) return;
    const int n = int(spectrum_.size());
    const double step = graph.width() / n;
    QLinearGradient fill(graph.bottomLeft(), graph.topLeft());
    fill.setColorAt(0, withAlpha(QColor(0x42, 0xC9, 0xD6), 0.15));
    fill.setColorAt(1, withAlpha(QColor(0x42, 0xC9, 0xD6), 0.55));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    for (int i = 0; i < n; ++i) {
        const double v = std::clamp(spectrum_[i], 0.0, 1.0);
        if (v <= 0) continue;
        // The 0.6 leaves a gap between bars; narrow steps still get a full pixel.
        p.drawRect(QRectF(graph.left() + i * step, graph.bottom() - v * graph.height(),
                          std::max(1.0, step - 0.6), v * graph.height()));
    }
    p.setPen(QPen(withAlpha(QColor(0xEA, 0xFB, 0xFF), 0.7), 1));
    // The peak list may be shorter than the spectrum, so the smaller size bounds the loop.
    for (int i = 0; i < std::min<int>(n, int(peaks_.size())); ++i) {
        const double v = std::clamp(peaks_[i], 0.0, 1.0);
        if (v <= 0.015) continue;
        const double y = graph.bottom() - v * graph.height();
        p.drawLine(QPointF(graph.left() + i * step, y), QPointF(graph.left() + (i + 1) * step, y));
    }
}

}  // namespace torvelina
