/*
 * Paints a blurred cover under a tint and a vignette, and keeps the finished image for repeated
 * paints. `paintEvent` asks `backdrop` for the image, which checks the file, decodes the cover if
 * it changed, and composes a new picture if the look, size or pixel ratio changed. One cache
 * serves all instances, so two widgets with different looks or sizes replace each other's entry.
 * It has no lock, so calls must stay on one thread.
 */
#include "app/shared/widgets/blurred_album_background.h"

#include "app/core/utils/gaussian_blur.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

// Time and size belong to the key so that a file rewritten under the same path is decoded again.
// The default of -1 bytes matches no real file, so an empty cache cannot pass for a hit.
struct CoverKey {
    QString path;
    QDateTime modified;
    qint64 bytes = -1;
    bool operator==(const CoverKey&) const = default;
};

// The blurred cover for the last size and look, and the decoded cover behind it.
struct Cache {
    CoverKey cover;
    QImage decoded;  // null when the file could not be decoded
    BlurredAlbumBackground::Look look;
    QSize size;
    double dpr = 0;
    QImage backdrop;
};

Cache& cache() {
    static Cache c;
    return c;
}

QImage decodeCover(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > BlurredAlbumBackground::kDecodeWidth) {
        // Limits the width and keeps the proportions: 1000 by 800 becomes 256 by 205. The minimum
        // of 1 keeps an extremely wide picture from losing its height.
        reader.setScaledSize(
            QSize(BlurredAlbumBackground::kDecodeWidth,
                  std::max(1, int(std::lround(double(full.height()) * BlurredAlbumBackground::kDecodeWidth /
                                              full.width())))));
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Still needed after the scaled read: the size may have been unknown, or the file's
    // orientation may have swapped the sides. A stored 600 by 800 is read as 256 by 341 and is 341
    // wide once turned.
    if (image.width() > BlurredAlbumBackground::kDecodeWidth)
        image = image.scaledToWidth(BlurredAlbumBackground::kDecodeWidth, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Multiplies the colour's own alpha rather than replacing it: alpha 0.5 at opacity 0.4 gives 0.2.
// The clamp keeps the product in the range `setAlphaF` accepts.
QColor atOpacity(const QColor& c, double opacity) {
    QColor out = c;
    out.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return out;
}

// The cover scaled to cover the area (centred, cropped), blurred in the area's units.
void paintBlurredCover(QPainter& p, const QImage& cover, const QSizeF& area, double sigma) {
    // The larger ratio fills both directions. A 256 by 256 cover on 800 by 600 gets scale 3.125
    // and is shown as 800 by 800, starting at y = -100; a sigma of 30 becomes 9.6 on the small
    // image.
    const double scale = std::max(area.width() / cover.width(), area.height() / cover.height());
    const QSizeF shown(cover.width() * scale, cover.height() * scale);
    // Blur the small image: the sigma in its own pixels is the area's sigma over the scale.
    const QImage blurred = gaussianBlur(cover, sigma / scale, BlurEdges::transparent);
    const QRectF target((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    // Scaling up a blurred image loses nothing; the painter's bilinear scaling touches only
    // the pixels inside the area.
    p.drawImage(target, blurred);
}

QImage paintBackdrop(const QImage& decoded, const BlurredAlbumBackground::Look& look, QSize size,
                     double dpr) {
    const QSizeF area(size);
    // At least one pixel, because a painter cannot draw on an empty image. With the ratio set
    // before painting, everything below is in logical units.
    QImage image((area * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect(QPointF(0, 0), area);
    if (!decoded.isNull() && !area.isEmpty()) paintBlurredCover(p, decoded, area, look.blurSigma);
    QLinearGradient tint(rect.topLeft(), rect.bottomLeft());
    // The tint grows denser downwards: an opacity of 0.55 gives 0.385 at the top, 0.55 in the
    // middle and 0.605 at the bottom.
    tint.setColorAt(0, atOpacity(look.tint, 0.7 * look.opacity));
    tint.setColorAt(0.5, atOpacity(look.tint, look.opacity));
    tint.setColorAt(1, atOpacity(look.tint, std::min(1.0, 1.1 * look.opacity)));
    p.fillRect(rect, tint);
    const double shortSide = std::min(area.width(), area.height());
    // An empty area would give the gradient a zero radius. On 400 by 800 the radius is 480, so the
    // darkening nears its full strength only in the corners.
    if (shortSide > 0) {
        QRadialGradient vignette(rect.center(), 1.2 * shortSide);
        vignette.setColorAt(0, Qt::transparent);
        vignette.setColorAt(1, QColor(0, 0, 0, 77));
        p.fillRect(rect, vignette);
    }
    return image;
}

}  // namespace

BlurredAlbumBackground::BlurredAlbumBackground(Look look, QWidget* child, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes it a child of this widget, which then owns it.
    if (child) layout->addWidget(child);
}

void BlurredAlbumBackground::setLook(Look look) {
    if (look == look_) return;
    look_ = std::move(look);
    update();
}

QImage BlurredAlbumBackground::backdrop(const Look& look, QSize size, double dpr) {
    const QFileInfo info(look.imagePath);
    // Returns before the cache is touched, so a missing file leaves the last entry in place.
    if (look.imagePath.isEmpty() || !info.isFile()) return {};
    Cache& c = cache();
    const CoverKey key{info.absoluteFilePath(), info.lastModified(), info.size()};
    const bool sameCover = key == c.cover;
    if (!sameCover) {
        // The key is stored even if decoding fails, so a broken file is not read again until it
        // changes. Clearing the backdrop forces a repaint below, since look and size may still
        // match the previous cover.
        c.cover = key;
        c.decoded = decodeCover(key.path);
        c.backdrop = {};
    }
    if (!c.backdrop.isNull() && c.look == look && c.size == size && c.dpr == dpr) return c.backdrop;
    c.look = look;
    c.size = size;
    c.dpr = dpr;
    c.backdrop = paintBackdrop(c.decoded, look, size, dpr);
    return c.backdrop;
}

void BlurredAlbumBackground::clearCache() { cache() = Cache{}; }

void BlurredAlbumBackground::paintEvent(QPaintEvent* event) {
    // The file is checked on every paint, so a replaced cover shows up at the next repaint without
    // a call to `setLook`.
    const QImage image = backdrop(look_, size(), devicePixelRatioF());
    if (image.isNull()) return;
    QPainter painter(this);
    const QRect r = event->rect();
    const double dpr = image.devicePixelRatio();
    // Copies only the exposed part. The source rectangle is in image pixels: at ratio 2, an
    // exposed 50 by 30 at (10, 20) reads 100 by 60 from (20, 40).
    painter.drawImage(QRectF(r), image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

}  // namespace torvelina
