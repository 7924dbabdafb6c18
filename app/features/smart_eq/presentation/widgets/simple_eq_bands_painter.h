#pragma once
// Paints the graphic bands: the dB grid and scale, per band a track, a bar from 0 dB to the gain,
// a knob at the gain, a glow on the highlighted and the selected band, and the frequency labels;
// all at 35 % while the document is off.

#include "app/features/eq/domain/eq_document.h"

#include <QList>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace torvelina::smart_eq {

struct SimpleEqBandsPaint {
    QList<eq::EqPoint> points;
    bool enabled = true;
    std::optional<int> highlighted;
    std::optional<int> selected;  // out of range: none
};

// The plot rectangle it drew in; none (and nothing drawn) without points.
std::optional<QRectF> paintSimpleEqBands(QPainter& painter, QSizeF area, const SimpleEqBandsPaint& input);

}  // namespace torvelina::smart_eq
