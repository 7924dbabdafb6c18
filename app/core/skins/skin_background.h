#pragma once
// A skin's background painting: which pattern wraps a page's content, comparable so that a
// skin can be compared whole.

#include <QColor>

class QPainter;
class QRectF;
class QWidget;

namespace torvelina {

enum class SkinBackgroundKind { leather, minimalGradient, renaissance, cyber, vintage, flat };

struct SkinBackground {
    SkinBackgroundKind kind = SkinBackgroundKind::flat;
    QColor color;  // the fill of a flat background

    static SkinBackground flatFill(const QColor& color) { return {SkinBackgroundKind::flat, color}; }

    // Wraps `child` in a new widget that paints this background behind it.
    QWidget* wrap(QWidget* child, QWidget* parent = nullptr) const;
    // Paints the background (not the leather, which has a widget of its own) into `area`.
    void paint(QPainter& painter, const QRectF& area) const;

    bool operator==(const SkinBackground&) const = default;
};

}  // namespace torvelina
