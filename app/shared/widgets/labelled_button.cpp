/*
 * Measures and paints a button made of an optional icon and a label on a rounded shape. sizeHint()
 * and paintEvent() share labelFont() and the same icon and gap sums, which must stay equal or the
 * text would be cut at the size the button asked for. The setters ignore unchanged values; a real
 * change triggers a new layout pass as well as a repaint, since font and icon affect the size.
 */
#include "app/shared/widgets/labelled_button.h"

#include "app/core/skins/skin_scope.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace torvelina {

LabelledButton::LabelledButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    look_.foreground = Qt::white;
}

void LabelledButton::setLook(const Look& look) {
    if (look == look_) return;
    look_ = look;
    updateGeometry();
    update();
}

void LabelledButton::setMaterialIcon(std::optional<MaterialIcon> icon) {
    if (icon == icon_) return;
    icon_ = icon;
    updateGeometry();
    update();
}

QFont LabelledButton::labelFont() const {
    // The family is looked up from the skin on each call and not stored, so the next paint after a
    // skin change uses the new one.
    QFont font(SkinScope::of(this).bodyFont);
    font.setPixelSize(look_.fontPixelSize);
    font.setWeight(look_.bold ? QFont::Bold : QFont::Medium);
    return font;
}

QSize LabelledButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    const int iconSide = icon_ ? look_.fontPixelSize + 4 : 0;
    const int gap = icon_ && !text().isEmpty() ? 6 : 0;
    // With a 12 pixel font, an icon and a text 60 pixels wide, the width is 60 + 16 + 6 + 24 =
    // 106. The height never falls below 30.
    return {metrics.horizontalAdvance(text()) + iconSide + gap + 24, std::max(30, metrics.height() + 12)};
}

void LabelledButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LabelledButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LabelledButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so fill, rim, icon and label all fade together.
    if (!isEnabled()) p.setOpacity(0.38);
    // The half pixel inset puts the one pixel rim on pixel centres, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, look_.radius, look_.radius);
    if (look_.fill.isValid()) p.fillPath(shape, look_.fill);
    if (hovered_ && isEnabled()) p.fillPath(shape, QColor(255, 255, 255, 18));
    if (look_.rim.isValid()) {
        p.setPen(QPen(look_.rim, 1));
        p.drawPath(shape);
    }
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const int iconSide = icon_ ? look_.fontPixelSize + 4 : 0;
    const int gap = icon_ && !text().isEmpty() ? 6 : 0;
    // Only 8 pixels are held back here against 24 in sizeHint(), so a button squeezed a little
    // below its preferred width still shows its whole label. The floor of 0 covers a button
    // narrower than its icon.
    const int room = std::max(0, width() - 8 - iconSide - gap);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, room);
    const int contentWidth = iconSide + gap + metrics.horizontalAdvance(label);
    // Icon and label are centred as one group, using the width of the label after it was
    // shortened.
    qreal x = (width() - contentWidth) / 2.0;
    if (icon_) {
        MaterialIcons::paint(p, *icon_, QRectF(x, (height() - iconSide) / 2.0, iconSide, iconSide),
                             look_.foreground);
        x += iconSide + gap;
    }
    p.setFont(font);
    p.setPen(look_.foreground);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

}  // namespace torvelina
