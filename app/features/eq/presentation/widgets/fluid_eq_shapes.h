#pragma once
// The filter shapes as the free-curve editor shows them: the colour that marks a shape
// everywhere (node markers, the highlighted response, the panel's icon and menu dots) and the
// panel's label.

#include "app/features/eq/domain/eq_mode.h"

#include <QColor>
#include <QString>

namespace torvelina::fluid_eq {

QColor shapeColour(eq::EqFilterType type);
QString shapeLabel(eq::EqFilterType type);

}  // namespace torvelina::fluid_eq
