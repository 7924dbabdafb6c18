/*
 * Turns shapes and text into blurred pictures and paints them. The three blurred functions each
 * build a text key and a small drawing callback, and makeGlowPicture either returns the cached
 * picture for that key or draws the shape sharp, blurs it and stores it. drawGlow places such a
 * picture whole, while drawBlurredFill cuts one into slices so the length of the fill does not
 * matter. The cache and the blur counter are static and unlocked, so calls have to stay on one
 * thread.
 */
#include "app/features/smart_eq/presentation/widgets/studio_glow.h"

#include "app/core/utils/gaussian_blur.h"

#include <QHash>
#include <QPainterPath>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

int& glowCount() {
    static int count = 0;
    return count;
}

// A few dozen glows at most are alive at once; an old one is simply blurred again.
QHash<QString, GlowPicture>& glowCache() {
    static QHash<QString, GlowPicture> cache;
    // Emptied on access, before the lookup: an insert can bring it to 97 pictures and the next
    // call starts afresh. Pictures already handed out stay valid, because QImage shares its pixels
    // by reference count.
    if (cache.size() > 96) cache.clear();
    return cache;
}

// `draw` paints the shape with its top left at (0, 0); the translation adds the margin. With sigma
// 4 the margin is 12, so a 35 x 7 shape gets a 59 x 31 picture.
template <class Draw>
GlowPicture makeGlowPicture(const QString& key, QSizeF size, double sigma, Draw draw) {
    auto& cache = glowCache();
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    const double margin = std::ceil(3.0 * std::max(0.0, sigma));
    const QSize pixels(static_cast<int>(std::ceil(size.width() + 2 * margin)),
                       static_cast<int>(std::ceil(size.height() + 2 * margin)));
    GlowPicture picture;
    picture.margin = margin;
    // An empty size gives a null picture that is neither cached nor counted; drawGlow and
    // drawBlurredFill skip it.
    if (pixels.isEmpty()) return picture;
    QImage sharp(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the blur would spread them into the glow.
    sharp.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur reads the image.
        QPainter p(&sharp);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(margin, margin);
        draw(p);
    }
    picture.image = gaussianBlur(sharp, sigma, BlurEdges::transparent);
    ++glowCount();
    cache.insert(key, picture);
    return picture;
}

// Sizes are rounded to 0.1 and `a` and `b` to 0.01, so nearly equal requests share a picture. A 35
// x 7 fill of radius 4 and sigma 4 in opaque gold gives "fill|35.0x7.0|4.00|4.00|ffd4af37".
QString glowKey(const char* kind, QSizeF size, double a, double b, const QColor& color) {
    return QStringLiteral("%1|%2x%3|%4|%5|%6")
        .arg(QLatin1String(kind))
        .arg(size.width(), 0, 'f', 1)
        .arg(size.height(), 0, 'f', 1)
        .arg(a, 0, 'f', 2)
        .arg(b, 0, 'f', 2)
        .arg(color.rgba(), 0, 16);
}

}  // namespace

GlowPicture blurredRoundedStroke(QSizeF size, double radius, double strokeWidth, const QColor& color, double sigma) {
    // Radius and stroke width share one key field: radius 14 and width 1.6 become 1614.00.
    const QString key = glowKey("stroke", size, radius + strokeWidth * 1000, sigma, color);
    return makeGlowPicture(key, size, sigma, [&](QPainter& p) {
        p.setPen(QPen(color, strokeWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    });
}

GlowPicture blurredRoundedFill(QSizeF size, double radius, const QColor& color, double sigma) {
    const QString key = glowKey("fill", size, radius, sigma, color);
    return makeGlowPicture(key, size, sigma, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    });
}

GlowPicture blurredText(const QString& text, const QFont& font, QSizeF size, const QColor& color, double sigma) {
    const QString key = glowKey("text", size, font.pointSizeF(), sigma, color) + QLatin1Char('|') + text;
    return makeGlowPicture(key, size, sigma, [&](QPainter& p) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    });
}

void drawGlow(QPainter& painter, const GlowPicture& glow, QPointF shapeTopLeft) {
    if (glow.isNull()) return;
    painter.drawImage(shapeTopLeft - QPointF(glow.margin, glow.margin), glow.image);
}

void drawBlurredFill(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // One picture long enough that its middle column is the blurred fill's steady profile.
    const double end = std::ceil(radius + 3.0 * sigma) + 1.0;
    // The rectangle's width stays out of the model and so out of the key: a fill that grows while
    // dragging needs no new blur.
    const QSizeF model(2 * end + 1, rect.height());
    const GlowPicture glow = blurredRoundedFill(model, radius, color, sigma);
    if (glow.isNull()) return;
    const double m = glow.margin;
    const double h = glow.image.height();
    const double top = rect.top() - m;
    // A 100-pixel fill takes 17 pixels at each end and stretches 66 between; a 10-pixel fill takes
    // 5 and 5, which meet without a middle.
    const double half = std::min(end, rect.width() / 2);
    // Left end: the picture's margin and the first `half` of the shape.
    painter.drawImage(QRectF(rect.left() - m, top, m + half, h), glow.image, QRectF(0, 0, m + half, h));
    // Right end.
    painter.drawImage(QRectF(rect.right() - half, top, half + m, h), glow.image,
                      QRectF(glow.image.width() - half - m, 0, half + m, h));
    // The middle column stretched over what lies between.
    const double middle = rect.width() - 2 * half;
    if (middle > 0)
        painter.drawImage(QRectF(rect.left() + half, top, middle, h), glow.image, QRectF(m + end, 0, 1, h));
}

int glowPicturesMade() { return glowCount(); }

}  // namespace torvelina::smart_eq
