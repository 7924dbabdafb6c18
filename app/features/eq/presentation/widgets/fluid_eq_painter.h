#pragma once
// The free-curve editor's graph: the gain and frequency grid with their labels, the whole EQ
// response as a glowing palette curve over its fill, the live spectrum with its peak marks, the
// effect overlays, the highlighted node's own response and the node markers. While the EQ is
// off the curve and the nodes are drawn at 24 % over a grid at full strength.
//
// The glows are blurred pictures; a cache keeps them while the curve and their widths stay, so
// a frame that only moves the spectrum blurs nothing.

#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace torvelina::fluid_eq {

inline constexpr double kDimmedOpacity = 0.24;

// Pre-blurred glow layers of the last frame, kept while their curve and widths stay.
class GlowCache {
public:
    struct Layer {
        std::vector<QPointF> points;
        double width = 0.0;
        double sigma = 0.0;
        QRgb colour = 0;  // none (0): the palette
        double dpr = 1.0;
        QImage image;
        QRectF area;
    };
    // The cached layer for that slot when it matches, else null.
    const Layer* find(int slot, const Layer& wanted) const;
    void store(int slot, Layer layer);
    int rebuilds() const { return rebuilds_; }

private:
    std::vector<Layer> layers_;
    int rebuilds_ = 0;
};

// Draws nothing when the graph rectangle is empty (width at most 74 or height at most 52).
void paint(QPainter& painter, QSizeF size, const FluidEqPaintInputs& inputs, GlowCache* cache = nullptr);

}  // namespace torvelina::fluid_eq
