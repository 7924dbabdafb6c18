/*
 * Builds the default face at a given size and weight; equal digit widths are requested only from
 * Qt 6.7 on, where font features can be set.
 */
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QtGlobal>

namespace torvelina::smart_eq::studio {

QFont figureFont(double points, bool bold) {
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return font;
}

}  // namespace torvelina::smart_eq::studio
