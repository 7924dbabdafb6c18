#pragma once
// A row of controls scaled down as one (the equalizer header, which never wraps) sets each
// control's paint scale; the control keeps painting in its natural coordinates.

#include <QPainter>
#include <QSizeF>
#include <QVariant>
#include <QWidget>

namespace torvelina {

inline constexpr const char* kPaintScaleProperty = "torvelinaPaintScale";

inline double paintScale(const QWidget* widget) {
    bool ok = false;
    const double scale = widget->property(kPaintScaleProperty).toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

// Scales the painter and answers the control's size in its natural coordinates.
inline QSizeF beginScaledPaint(QPainter& painter, const QWidget* widget) {
    const double scale = paintScale(widget);
    painter.scale(scale, scale);
    return QSizeF(widget->size()) / scale;
}

}  // namespace torvelina
