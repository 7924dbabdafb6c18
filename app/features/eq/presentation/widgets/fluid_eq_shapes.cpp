/*
 * Maps a filter type to its marker colour and its upper-case panel label through two switches with
 * the same fall-through, so colour and label agree.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_shapes.h"

namespace torvelina::fluid_eq {

QColor shapeColour(eq::EqFilterType type) {
    switch (type) {
        case eq::EqFilterType::lowShelf: return QColor(0x3E, 0x7B, 0xFF);
        case eq::EqFilterType::highShelf: return QColor(0xE0, 0x67, 0x3F);
        // Leaves the switch for the shared return, which also covers a value outside the enum.
        case eq::EqFilterType::peak: break;
    }
    return QColor(0x42, 0xC9, 0xD6);
}

QString shapeLabel(eq::EqFilterType type) {
    switch (type) {
        case eq::EqFilterType::lowShelf: return QStringLiteral("LOW SHELF");
        case eq::EqFilterType::highShelf: return QStringLiteral("HIGH SHELF");
        case eq::EqFilterType::peak: break;
    }
    return QStringLiteral("BELL");
}

}  // namespace torvelina::fluid_eq
