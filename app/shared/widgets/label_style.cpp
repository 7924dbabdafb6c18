/*
 * Composes a style sheet from the style's values and sets it on the widget only when the text
 * differs from the current one, which spares Qt from restyling it. Family and letter spacing are
 * left out when unset, so inherited rules keep deciding them.
 */
#include "app/shared/widgets/label_style.h"

#include <QWidget>

namespace torvelina {

void styleLabel(QWidget* label, const LabelStyle& style) {
    QString css = QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
                      .arg(style.colour.name(QColor::HexArgb))
                      .arg(style.pixelSize)
                      .arg(style.weight);
    if (!style.family.isEmpty()) css += QStringLiteral(" font-family: '%1';").arg(style.family);
    if (style.letterSpacing != 0) css += QStringLiteral(" letter-spacing: %1px;").arg(style.letterSpacing);
    if (label->styleSheet() != css) label->setStyleSheet(css);
}

}  // namespace torvelina
