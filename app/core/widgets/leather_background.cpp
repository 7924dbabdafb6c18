#include "app/core/widgets/leather_background.h"

#include "app/core/widgets/leather_texture.h"

#include <QFuture>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <list>
#include <tuple>

namespace torvelina {

namespace {

struct CacheEntry {
    QSize size;
    double intensity;
    double dpr;
    // Made on a worker thread when asked for ahead of the first paint, else made at once.
    QFuture<QImage> image;
};

// A few sizes: the window's pages share one, a resize adds another.
std::list<CacheEntry>& cache() {
    static std::list<CacheEntry> entries;
    return entries;
}
constexpr std::size_t kCacheSize = 3;

QColor withOpacity(QRgb rgb, double opacity) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

void paintBackdropInto(QImage& image, QSizeF area, double intensity) {
    QPainter p(&image);
    const QRectF rect(QPointF(0, 0), area);
    QLinearGradient base(rect.topLeft(), rect.bottomLeft());
    base.setColorAt(0, QColor::fromRgba(0xFF0A0A0A));
    base.setColorAt(0.5, withOpacity(0xFF0A0A0A, 0.95));
    base.setColorAt(1, withOpacity(0xFF5A2D0C, 0.2));
    // The page colour shows through the translucent part of the gradient.
    p.fillRect(rect, QColor::fromRgba(0xFF0A0A0A));
    p.fillRect(rect, base);
    paintLeatherTexture(p, area, intensity);
    const double shortSide = std::min(area.width(), area.height());
    if (shortSide > 0) {
        QRadialGradient vignette(rect.center(), 1.2 * shortSide);
        vignette.setColorAt(0, Qt::transparent);
        vignette.setColorAt(1, withOpacity(0xFF0A0A0A, 0.3));
        p.fillRect(rect, vignette);
    }
}

// Painted with an alpha channel, every pixel opaque; kept as an opaque image, which the window
// draws as a copy instead of blending it pixel by pixel.
QImage paintBackdrop(QSize size, double intensity, double dpr) {
    const QSizeF area(size);
    QImage image((area * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    paintBackdropInto(image, area, intensity);
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

CacheEntry* cached(QSize size, double intensity, double dpr) {
    auto& entries = cache();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->size == size && it->intensity == intensity && it->dpr == dpr) {
            entries.splice(entries.begin(), entries, it);
            return &entries.front();
        }
    }
    return nullptr;
}

void keep(CacheEntry entry) {
    auto& entries = cache();
    entries.push_front(std::move(entry));
    if (entries.size() > kCacheSize) entries.pop_back();
}

}  // namespace

LeatherBackground::LeatherBackground(QWidget* child, double intensity, QWidget* parent)
    : QWidget(parent), child_(child), intensity_(intensity) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

QImage LeatherBackground::backdrop(QSize size, double intensity, double dpr) {
    if (CacheEntry* entry = cached(size, intensity, dpr)) return entry->image.result();
    const QImage image = paintBackdrop(size, intensity, dpr);
    keep({size, intensity, dpr, QtFuture::makeReadyFuture(image)});
    return image;
}

void LeatherBackground::prepareBackdrop(QSize size, double intensity, double dpr) {
    if (size.isEmpty() || cached(size, intensity, dpr)) return;
    keep({size, intensity, dpr,
          QtConcurrent::run([size, intensity, dpr] { return paintBackdrop(size, intensity, dpr); })});
}

void LeatherBackground::clearCache() {
    for (CacheEntry& entry : cache()) entry.image.waitForFinished();
    cache().clear();
}

void LeatherBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window's first frame paints the widgets before this one first (the navigation loads its
    // fonts there): the backdrop is made meanwhile.
    if (!painted_) prepareBackdrop(size(), intensity_, devicePixelRatioF());
}

void LeatherBackground::paintEvent(QPaintEvent* event) {
    painted_ = true;
    QPainter painter(this);
    const QImage image = backdrop(size(), intensity_, devicePixelRatioF());
    const QRect r = event->rect();
    const double dpr = image.devicePixelRatio();
    painter.drawImage(QRectF(r), image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

}  // namespace torvelina
