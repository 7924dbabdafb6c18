/*
 * Builds the arrow for a page corner, works out where its button sits, and paints it. Left or
 * right and top or bottom are decided separately, and both the mirroring and the placing follow
 * from these two answers.
 */
#include "app/features/smart_eq/presentation/widgets/corner_arrow_button.h"

#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>
#include <QTransform>

namespace torvelina::smart_eq {

namespace {

bool onTheRight(PageCorner corner) { return corner == PageCorner::topRight || corner == PageCorner::bottomRight; }
bool atTheBottom(PageCorner corner) { return corner == PageCorner::bottomLeft || corner == PageCorner::bottomRight; }

}  // namespace

QPainterPath cornerArrowPath(PageCorner corner) {
    // Drawn for the top-left corner, then mirrored.
    QPainterPath arrow;
    arrow.moveTo(18.5, 18.5);
    arrow.lineTo(6, 6);
    arrow.moveTo(6, 15);
    arrow.lineTo(6, 6);
    arrow.lineTo(15, 6);
    const bool right = onTheRight(corner), bottom = atTheBottom(corner);
    QTransform mirror;
    // A point is scaled first and then moved, so x becomes 24 - x on the right. For the top-right
    // corner the head at (6, 6) lands on (18, 6), still inside the box.
    mirror.translate(right ? 24 : 0, bottom ? 24 : 0);
    mirror.scale(right ? -1 : 1, bottom ? -1 : 1);
    return mirror.map(arrow);
}

CornerArrowButton::CornerArrowButton(PageCorner corner, QWidget* parent) : QAbstractButton(parent), corner_(corner) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kSide, kSide);
    // Repainted as the pointer comes and goes.
    setAttribute(Qt::WA_Hover);
}

QPoint CornerArrowButton::placeIn(PageCorner corner, QSize page) {
    const bool right = onTheRight(corner), bottom = atTheBottom(corner);
    // In a page 400 wide, a right-hand button starts at 400 - 6 - 34 = 360 and so ends 6 short of
    // the edge.
    return {right ? page.width() - kEdgeGap - kSide : kEdgeGap, bottom ? page.height() - kEdgeGap - kSide : kEdgeGap};
}

void CornerArrowButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // Keyboard focus lights the button just as the pointer does; a disabled button stays unlit.
    const bool live = isEnabled() && (underMouse() || hasFocus());
    if (live) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 34 : 20));
        p.drawEllipse(area.center(), area.width() / 2, area.height() / 2);
    }
    // The 24-unit arrow drawn 20 pixels wide in the middle of the button.
    constexpr double kIcon = 20.0;
    // The disc is drawn before this, in widget coordinates. In the 34-pixel button the arrow's box
    // starts at 17 - 10 = 7, and the scale also thins the 2.2 pen to about 1.8 pixels.
    p.translate(area.center().x() - kIcon / 2, area.center().y() - kIcon / 2);
    p.scale(kIcon / 24.0, kIcon / 24.0);
    p.setPen(QPen(live ? QColor(0xE7, 0xEA, 0xEE) : studio::kUnlitText, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cornerArrowPath(corner_));
}

}  // namespace torvelina::smart_eq
