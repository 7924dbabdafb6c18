/*
 * Paints a cached backdrop of black square, world map and grid, and leaves the moving part to a
 * child sweep widget laid over the same area. Each paint asks for the backdrop, which is rebuilt
 * when its pixel size, ratio or surround colour no longer matches. Corner changes drop it by hand,
 * because the radius is not among the compared values.
 */
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"

#include "app/core/assets/asset_bundle.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/widgets/ether_radar_grid.h"
#include "app/features/radio/presentation/widgets/ether_radar_sweep.h"

#include <QImageReader>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <cmath>

namespace torvelina {

namespace {

constexpr double kScopeCornerRadius = 6;

// The world map, read once; a missing file leaves the square black.
const QImage& radarWorldMap() {
    // The result is kept for the life of the process, a failed read included, so the file is not
    // tried again.
    static const QImage map = [] {
        QImageReader reader(AssetBundle::shared().filePath(QString::fromLatin1(EtherRadarScope::kWorldMapAsset)));
        return reader.read();
    }();
    return map;
}

}  // namespace

EtherRadarScope::EtherRadarScope(QWidget* parent)
    : QWidget(parent),
      sweep_(new EtherRadarSweep(this)),
      grid_(std::make_unique<EtherRadarGrid>()),
      cornerRadius_(kScopeCornerRadius) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    sweep_->setObjectName(QStringLiteral("radioRadarSweep"));
}

EtherRadarScope::~EtherRadarScope() = default;

void EtherRadarScope::setSweep(std::optional<double> pace, const QColor& colour, bool quiet) {
    quiet_ = quiet;
    sweep_->setPace(pace);
    sweep_->setColour(colour);
    // Hiding the child stops its ticker, and showing it starts the ticker again if motion is left.
    sweep_->setVisible(!quiet);
}

void EtherRadarScope::setCorners(double radius, Surround surround) {
    cornerRadius_ = radius;
    surround_ = surround;
    // The opaque flag promises that every pixel is painted, which clear corners do not do; without
    // it Qt paints what lies below first.
    setAttribute(Qt::WA_OpaquePaintEvent, surround == Surround::surface);
    backdrop_ = QPixmap();
    update();
}

// Answers from the flag, not from the child's visibility, which is also false while the scope
// itself is hidden.
bool EtherRadarScope::sweepShown() const { return !quiet_; }

const QPixmap& EtherRadarScope::backdrop() {
    const qreal ratio = devicePixelRatioF();
    const QColor surround = surround_ == Surround::surface ? SkinScope::of(this).surface : QColor(Qt::transparent);
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (!backdrop_.isNull() && backdrop_.size() == pixels && backdrop_.devicePixelRatio() == ratio && backdropSurround_ == surround)
        return backdrop_;
    backdropSurround_ = surround;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(surround);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        p.fillPath(shape, Qt::black);
        // The clip holds for both map and grid, so neither spills into the corners.
        p.setClipPath(shape);
        const QImage& map = radarWorldMap();
        if (!map.isNull()) {
            // Cover: the map's shorter side fills the square, centred.
            const QSizeF scaled = QSizeF(map.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            // A map of 2000 by 1000 on a 300 square is scaled to 600 by 300 and starts at x =
            // -150, cutting 150 from each side.
            p.drawImage(QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), map);
        }
        grid_->paint(p, size());
    }
    backdrop_ = QPixmap::fromImage(std::move(image));
    return backdrop_;
}

void EtherRadarScope::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Only the exposed part is copied. The source rectangle is in the pixmap's own pixels: at
    // ratio 2, a 50 by 50 area at (10, 10) reads 100 by 100 from (20, 20).
    p.drawPixmap(event->rect(), backdrop(), QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                                                   QSizeF(event->rect().size()) * devicePixelRatioF()));
}

void EtherRadarScope::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sweep_->setGeometry(rect());
}

bool EtherRadarScope::event(QEvent* event) {
    // A repaint is enough, since the backdrop compares the skin's surface colour with the one it
    // was built from.
    if (event->type() == SkinScope::changedEventType()) update();
    return QWidget::event(event);
}

}  // namespace torvelina
