#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"

#include "app/core/skins/skin_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina::cloud {

CloudShapeButton::CloudShapeButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

QSize CloudShapeButton::sizeHint() const {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(15);
    return {std::max(220, QFontMetrics(f).horizontalAdvance(text()) + 96), 96};
}

void CloudShapeButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CloudShapeButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CloudShapeButton::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A flat base with three puffs on top.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double baseTop = box.top() + box.height() * 0.42;
    QPainterPath cloud;
    cloud.addRoundedRect(QRectF(box.left(), baseTop, box.width(), box.bottom() - baseTop), 28, 28);
    const double r1 = box.height() * 0.30;
    const double r2 = box.height() * 0.40;
    const double r3 = box.height() * 0.26;
    cloud.addEllipse(QPointF(box.left() + box.width() * 0.28, baseTop + r1 * 0.35), r1, r1);
    cloud.addEllipse(QPointF(box.left() + box.width() * 0.52, baseTop + r2 * 0.15), r2, r2);
    cloud.addEllipse(QPointF(box.left() + box.width() * 0.74, baseTop + r3 * 0.55), r3, r3);
    cloud = cloud.simplified();
    QColor fill = skin.accent;
    fill.setAlphaF(hovered_ || isDown() ? 0.22 : 0.12);
    p.fillPath(cloud, fill);
    QColor edge = skin.accent;
    edge.setAlphaF(hasFocus() ? 1.0 : 0.7);
    p.setPen(QPen(edge, 1.5));
    p.drawPath(cloud);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(skin.accent);
    p.drawText(QRectF(box.left(), baseTop, box.width(), box.bottom() - baseTop), Qt::AlignCenter, text());
}

}  // namespace torvelina::cloud
