#pragma once
// The effect overlays of the free-curve graph, drawn over its curve and spectrum: the dynamic
// EQ's cuts with a sun per band, the compressor's gain reduction, the bass and crystal curves,
// and the reverb's label; each writes its status label into a corner of the graph.

#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace torvelina {
class GlowLayerCache;
}

namespace torvelina::fluid_eq {

void paintDynamicEqResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintCompressorGain(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
// The bass and crystal curves, shared with the studio graph: the amount, the live spectrum (its
// energy in the effect's range) and the flash that floors that energy.
struct EffectCurveInputs {
    double amount = 0.0;
    const std::optional<QList<double>>* spectrum = nullptr;  // never null
    double flash = 0.0;
};
// The desktop look: glows and labels. The studio draws no labels, its glows only with visuals on,
// and fades the crystal curve with its amount.
// With a glow cache, each curve's glows are blurred once per amount and laid down per frame.
struct EffectCurveLook {
    bool labels = true;
    bool glows = true;
    bool crystalAlphaFollowsAmount = false;
    GlowLayerCache* glowCache = nullptr;
};
void paintBassCurve(QPainter& painter, const QRectF& rect, const EffectCurveInputs& inputs, EffectCurveLook look);
void paintCrystalCurve(QPainter& painter, const QRectF& rect, const EffectCurveInputs& inputs, EffectCurveLook look);

// A node's own response at 192 log-spaced frequencies across `rect` (48 kHz), for the selected
// node's curve of either graph.
std::vector<QPointF> nodeResponsePoints(const QRectF& rect, const eq::EqParametricNode& node);

void paintBassResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintCrystalResponse(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);
void paintReverbSpace(QPainter& painter, const QRectF& rect, const FluidEqPaintInputs& inputs);

}  // namespace torvelina::fluid_eq
