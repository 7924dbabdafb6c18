#pragma once
// The effect overlays of the free-curve graph, drawn over its curve and spectrum: the dynamic
// EQ's cuts with a sun per band, the compressor's gain reduction, the bass and crystal curves,
// and the reverb's label; each writes its status label into a corner of the graph.

#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"

#include <QRectF>

class QPainter;

namespace torvelina::fluid_eq {

void paintDynamicEqResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintCompressorGain(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintBassResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintCrystalResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintReverbSpace(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);

}  // namespace torvelina::fluid_eq
