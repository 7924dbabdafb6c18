#pragma once
// The crystal-flow lines: eight Bézier strands across the area, from rose over lavender to
// cyan, each bending and shimmering with the treble, screen-blended over what lies below.

#include "app/features/eq/presentation/widgets/crystal_flow_motion.h"

#include <QSizeF>

class QPainter;

namespace torvelina {

// Whether a frame draws anything at that size (an active, moving visual in more than 40 × 8).
bool crystalFlowDraws(const CrystalFlowFrame& frame, QSizeF size);
void paintCrystalFlow(QPainter& painter, QSizeF size, const CrystalFlowFrame& frame);
// Strand `index` of `count`'s share of the band energies; `fallback` without any.
double crystalStrandEnergy(const QList<double>& energies, int index, int count, double fallback);

}  // namespace torvelina
