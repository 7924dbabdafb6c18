#pragma once
// The studio's glows. Qt paints no blurred strokes, so each glow is a picture blurred once with
// the project's blur and kept while its size, colour and amount stay the same; painting then
// only draws the picture. The pictures carry a margin of three sigmas around the shape.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace torvelina::smart_eq {

struct GlowPicture {
    QImage image;
    double margin = 0.0;  // how far the picture reaches beyond the shape on each side, in pixels
    bool isNull() const { return image.isNull(); }
};

// A rounded rectangle of `size` stroked `strokeWidth` wide in `color`, blurred with `sigma`.
GlowPicture blurredRoundedStroke(QSizeF size, double radius, double strokeWidth, const QColor& color, double sigma);
// A rounded rectangle of `size` filled with `color`, blurred with `sigma`.
GlowPicture blurredRoundedFill(QSizeF size, double radius, const QColor& color, double sigma);
// `text` in `font` and `color`, blurred with `sigma`; `size` is the text's box.
GlowPicture blurredText(const QString& text, const QFont& font, QSizeF size, const QColor& color, double sigma);

// Draws a picture whose shape's top left lies at `shapeTopLeft`.
void drawGlow(QPainter& painter, const GlowPicture& glow, QPointF shapeTopLeft);
// Draws a blurred fill of `rect` from three slices of one cached picture (left end, a stretched
// middle, right end), so a fill of any length costs one small blur per colour.
void drawBlurredFill(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma);

// How many glow pictures have been blurred so far (for tests and benchmarks).
int glowPicturesMade();

}  // namespace torvelina::smart_eq
