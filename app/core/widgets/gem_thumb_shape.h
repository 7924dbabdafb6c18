#pragma once
// The faceted, jewel-like slider thumb.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

namespace torvelina {

// Draws the gem: a square standing on a corner, with a glow, four shaded facets, an outline,
// a lighter table and a sparkle.
void paintGem(QPainter& painter, QPointF centre, const QColor& color, double radius);

struct GemThumbShape {
    QColor color;
    double radius = 8;

    void paint(QPainter& painter, QPointF centre) const { paintGem(painter, centre, color, radius); }
    // Whether enabled or not.
    QSizeF getPreferredSize(bool isEnabled = true) const {
        (void)isEnabled;
        return {20, 20};
    }
    bool operator==(const GemThumbShape&) const = default;
};

// `color` mixed `amount` (0..1) of the way towards `target`, alpha kept.
QColor mixTowards(const QColor& color, const QColor& target, double amount);

}  // namespace torvelina
