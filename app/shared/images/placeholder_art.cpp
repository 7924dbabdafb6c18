/*
 * Renders the bundled SVG icon into an image of the requested device size, and answers later calls
 * from a table keyed by that size.
 */
#include "app/shared/images/placeholder_art.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace torvelina {

QImage placeholderArt(int side, qreal ratio) {
    // UI thread only, like every painter of the lists.
    static QHash<int, QImage> drawn;
    const int pixels = qRound(side * ratio);
    if (pixels <= 0) return {};
    if (const auto found = drawn.constFind(pixels); found != drawn.cend()) return *found;
    QSvgRenderer icon(QStringLiteral(":/torvelina-audio/torvelina-audio.svg"));
    QImage image;
    if (icon.isValid()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // The margins and the icon add up to the square: at 100 pixels the icon covers 76,
        // starting at 12.
        icon.render(&p, QRectF(pixels * 0.12, pixels * 0.12, pixels * 0.76, pixels * 0.76));
        p.end();
        image.setDevicePixelRatio(ratio);
    }
    // A null image is stored too, so an icon that cannot be read is not parsed again for this
    // size.
    drawn.insert(pixels, image);
    return image;
}

}  // namespace torvelina
