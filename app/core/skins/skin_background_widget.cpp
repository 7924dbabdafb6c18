/*
 * Shows a child widget over a skin background that is painted once into a pixmap and then copied
 * at each paint event.
 */
#include "app/core/skins/skin_background_widget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

SkinBackgroundWidget::SkinBackgroundWidget(SkinBackground background, QWidget* child, QWidget* parent)
    : QWidget(parent), background_(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

void SkinBackgroundWidget::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The comparison is in device pixels, so resizing and moving to a screen of another scale both
    // repaint: 400 x 300 at 1.5 needs 600 x 450.
    if (cache_.size() != pixels) {
        cache_ = QPixmap(pixels);
        cache_.setDevicePixelRatio(dpr);
        QPainter p(&cache_);
        background_.paint(p, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache_);
}

}  // namespace torvelina
