/*
 * Paints one selectable row and reports taps on it. The setters store what changed and ask for a
 * repaint; a change of selection instead starts an animation that moves mark_ between 0 and 1, and
 * paintEvent derives the colours, the border width and the check mark's opacity from that number.
 * A click or key press just runs the tap callback and leaves the selection alone, so the mark
 * moves when the owner answers with setSelected.
 */
#include "app/core/localization/language_row.h"

#include "app/core/widgets/gem_thumb_shape.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr int kHeight = 52;
constexpr double kRadius = 12;

QColor blend(const QColor& from, const QColor& to, double t) { return mixTowards(from, to, t); }

void paintPhone(QPainter& p, const QRectF& box, const QColor& color) {
    p.setPen(QPen(color, 1.8));
    p.setBrush(Qt::NoBrush);
    const QRectF body(box.center().x() - 6, box.top() + 1, 12, box.height() - 2);
    p.drawRoundedRect(body, 2.5, 2.5);
    p.drawLine(QPointF(body.center().x() - 2, body.bottom() - 3),
               QPointF(body.center().x() + 2, body.bottom() - 3));
}

void paintTranslate(QPainter& p, const QRectF& box, const QColor& color) {
    // Two overlapping speech boxes: a script sign behind, a Latin "A" in front.
    p.setPen(QPen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF back(box.left() + 1, box.top() + 1, 13, 11);
    p.drawRoundedRect(back, 2, 2);
    p.drawLine(QPointF(back.left() + 3, back.top() + 4), QPointF(back.right() - 3, back.top() + 4));
    p.drawLine(QPointF(back.center().x(), back.top() + 2), QPointF(back.center().x(), back.bottom() - 2));
    QPainterPath a;
    const QRectF front(box.left() + 9, box.top() + 9, 13, 13);
    a.moveTo(front.left() + 2, front.bottom() - 1.5);
    a.lineTo(front.center().x(), front.top() + 1.5);
    a.lineTo(front.right() - 2, front.bottom() - 1.5);
    // The crossbar is a subpath of its own. At this height the left leg is about 3.1 from the side
    // of the 13-wide box, so an inset of 4.2 starts the bar just inside it.
    a.moveTo(front.left() + 4.2, front.center().y() + 2.5);
    a.lineTo(front.right() - 4.2, front.center().y() + 2.5);
    p.drawPath(a);
}

void paintCheck(QPainter& p, const QRectF& box, const QColor& color) {
    QPainterPath check;
    check.moveTo(box.left() + 4, box.center().y());
    check.lineTo(box.left() + 9, box.center().y() + 5);
    check.lineTo(box.right() - 3, box.center().y() - 6);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

}  // namespace

// mark_ begins at its end value, so a row created as selected shows its mark at once, without an
// animation.
LanguageRow::LanguageRow(QString label, Icon icon, bool selected, PlayerSkin skin,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label)),
      icon_(icon),
      selected_(selected),
      skin_(std::move(skin)),
      onTap_(std::move(onTap)),
      mark_(selected ? 1.0 : 0.0) {
    // The fixed vertical policy holds the row at the height of sizeHint while its width follows
    // the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Lets the row take focus by Tab or click; without it the keys would not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label_);
    marking_.setDuration(kMarkingMs);
    marking_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&marking_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        mark_ = v.toDouble();
        update();
    });
}

QSize LanguageRow::sizeHint() const { return {320, kHeight}; }

void LanguageRow::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label_);
    update();
}

void LanguageRow::setSkin(const PlayerSkin& skin) {
    skin_ = skin;
    update();
}

// selected_ flips at once while mark_ follows over the animation. Starting from the present mark_
// avoids a jump when the selection is reversed midway: at 0.3 the row fades from 0.3 back to 0,
// again over the full duration.
void LanguageRow::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    marking_.stop();
    marking_.setStartValue(mark_);
    marking_.setEndValue(selected ? 1.0 : 0.0);
    marking_.start();
}

void LanguageRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = mark_;
    QColor faint = skin_.border;
    faint.setAlphaF(0.6f);
    const QColor borderColor = blend(faint, skin_.accent, t);
    const double borderWidth = 1.0 + t;  // twice as wide when selected
    // A pen is centred on its path, so the box is inset by half the border width to keep the
    // stroke inside the widget: 0.5 when plain, 1 when selected.
    const QRectF box =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setPen(QPen(borderColor, borderWidth));
    p.setBrush(skin_.surface);
    p.drawRoundedRect(box, kRadius, kRadius);

    const QColor iconColor = blend(skin_.textSecondary, skin_.accent, t);
    const QRectF iconBox(16, (height() - 24) / 2.0, 24, 24);
    if (icon_ == Icon::phone)
        paintPhone(p, iconBox, iconColor);
    else
        paintTranslate(p, iconBox, iconColor);

    QFont font(skin_.bodyFont);
    font.setPixelSize(16);
    // The weight follows selected_ and not t, so it switches at once while the colours still
    // blend.
    font.setWeight(selected_ ? QFont::Bold : QFont::Normal);
    p.setFont(font);
    p.setPen(blend(skin_.textPrimary, skin_.accent, t));
    // The icon ends at 40, so the text starts at 54 and stops 48 short of the right edge. In a row
    // 320 wide it gets 218 pixels, up to 272, and the check mark's box begins at 280.
    const QRectF textBox(iconBox.right() + 14, 0, width() - iconBox.right() - 14 - 48, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(label_, Qt::ElideRight, int(textBox.width())));
    if (t > 0) {
        QColor check = skin_.accent;
        check.setAlphaF(float(t));
        paintCheck(p, QRectF(width() - 40, (height() - 24) / 2.0, 24, 24), check);
    }
}

// Dragging off the row before letting go cancels the tap. An empty callback is tested for because
// calling an empty std::function throws.
void LanguageRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void LanguageRow::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        onTap_) {
        onTap_();
        return;
    }
    // Other keys go to the base class, which ignores them so that the parent gets its turn, for
    // instance to scroll.
    QWidget::keyPressEvent(event);
}

}  // namespace torvelina
