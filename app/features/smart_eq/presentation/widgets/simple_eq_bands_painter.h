#pragma once
// Paints the graphic bands: the dB grid and scale, per band a track, a bar from 0 dB to the gain
// in the band's colour along the response palette, a knob at the gain, a glow on the highlighted
// and the selected band, and the frequency labels; all at 35 % while the document is off. Two
// inputs are equal when the switch, the highlight, the selection and every band's frequency and
// gain are (a NaN always counts as a change).

#include "app/features/eq/domain/eq_document.h"

#include <QColor>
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

    bool operator==(const SimpleEqBandsPaint& other) const;
};

// The colour of a band at `t` (0..1, clamped) along the response palette: blue at 0, orange-red
// at 1, blended between neighbouring colours.
QColor bandColorAt(double t);

// The plot rectangle it drew in; none (and nothing drawn) without points.
std::optional<QRectF> paintSimpleEqBands(QPainter& painter, QSizeF area, const SimpleEqBandsPaint& input);
void paint(QPainter& painter, QSizeF size, const SimpleEqBandsPaint& inputs);

}  // namespace torvelina::smart_eq
