#pragma once
// The filter shapes as the free-curve editor shows them: the colour that marks a shape
// everywhere (node markers, the highlighted response, the panel's icon and menu dots) and the
// panel's label.

#include "app/features/eq/domain/eq_mode.h"

#include <QColor>
#include <QString>

namespace torvelina::fluid_eq {

inline QColor shapeColour(eq::EqFilterType type) {
    switch (type) {
        case eq::EqFilterType::lowShelf: return QColor(0x3E, 0x7B, 0xFF);
        case eq::EqFilterType::highShelf: return QColor(0xE0, 0x67, 0x3F);
        case eq::EqFilterType::peak: break;
    }
    return QColor(0x42, 0xC9, 0xD6);
}

inline QString shapeLabel(eq::EqFilterType type) {
    switch (type) {
        case eq::EqFilterType::lowShelf: return QStringLiteral("LOW SHELF");
        case eq::EqFilterType::highShelf: return QStringLiteral("HIGH SHELF");
        case eq::EqFilterType::peak: break;
    }
    return QStringLiteral("BELL");
}

}  // namespace torvelina::fluid_eq
