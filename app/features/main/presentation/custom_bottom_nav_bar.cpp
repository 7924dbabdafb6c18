/*
 * Draws a strip of navigation items under a soft shadow and reports which one was clicked. Items
 * have two numbers: a position (0, 1, 2) that addresses rectangles, scales and animations, and an
 * index (0, 1, 5) that stands for the section in currentIndex_ and onTap_. A click only calls
 * onTap_; the selection moves when setCurrentIndex() is called, which starts the animations, and
 * their values flow through scales_ into the next paint.
 */
#include "app/features/main/presentation/custom_bottom_nav_bar.h"

#include "app/core/localization/localization_scope.h"
#include "app/core/skins/skin_scope.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace torvelina {

namespace {

constexpr int kTopPadding = 2;
constexpr int kBottomPadding = 2;
constexpr int kLabelGap = 2;
constexpr double kLabelPixelSize = 11;

QFont labelFont(const QString& family, bool selected) {
    QFont font(family);
    font.setPixelSize(int(kLabelPixelSize));
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace

CustomBottomNavBar::CustomBottomNavBar(int currentIndex, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), currentIndex_(currentIndex), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("customBottomNavBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    for (const Item& item : items()) {
        // The initial selection starts at its full scale, without an animation. Both lists are
        // filled in the order of items(), so one position addresses the same item in each.
        scales_.append(item.index == currentIndex ? kSelectedScale : 1.0);
        animations_.append(std::make_shared<QVariantAnimation>());
    }
    for (int i = 0; i < animations_.size(); ++i) {
        connect(animations_[i].get(), &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
            scales_[i] = v.toDouble();
            update();
        });
    }
}

const QList<CustomBottomNavBar::Item>& CustomBottomNavBar::items() {
    // The third item has index 5 at position 2, so the two must not be swapped; labelOf() needs a
    // case for each index listed here.
    static const QList<Item> list{{0, NavIcon::libraryMusic}, {1, NavIcon::playCircle}, {5, NavIcon::radio}};
    return list;
}

QString CustomBottomNavBar::labelOf(int index) const {
    const AppLocalizations& t = AppLocalizations::of(this);
    switch (index) {
        case 0:
            return t.navMusic();
        case 1:
            return t.navPlayer();
        case 5:
            return t.startupSectionRadio();
        default:
            return {};
    }
}

QSize CustomBottomNavBar::sizeHint() const {
    // Measured in bold, the weight of a selected label, and with the icon at its selected scale,
    // so the height does not depend on which item is selected.
    const QFontMetrics metrics(labelFont(SkinScope::of(this).bodyFont, true));
    const int h = kShadowHeight + kTopPadding + int(std::ceil(kIconSize * kSelectedScale)) + kLabelGap +
                  metrics.height() + kBottomPadding;
    return {360, h};
}

// Both edges come from the full width, so rounding leaves no gap or overlap: a width of 100 gives
// edges 0, 33, 66 and 100, and the last item takes the spare pixel. The shadow above is not part
// of an item.
QRect CustomBottomNavBar::itemRect(int position) const {
    const int n = int(items().size());
    const int x0 = width() * position / n;
    const int x1 = width() * (position + 1) / n;
    return QRect(x0, kShadowHeight, x1 - x0, height() - kShadowHeight);
}

double CustomBottomNavBar::iconScale(int position) const { return scales_.value(position, 1.0); }

// An index that no item has is accepted: every icon then returns to normal size and none is
// highlighted.
void CustomBottomNavBar::setCurrentIndex(int index) {
    if (index == currentIndex_) return;
    currentIndex_ = index;
    animateScales();
    update();
}

void CustomBottomNavBar::animateScales() {
    for (int i = 0; i < items().size(); ++i) {
        const double target = items()[i].index == currentIndex_ ? kSelectedScale : 1.0;
        // An item already at its target is left alone. In a change from 0 to 1, the item with
        // index 5 stays at 1.0 and is not animated.
        if (scales_[i] == target) continue;
        QVariantAnimation& a = *animations_[i];
        a.stop();
        // Starting from the scale shown now lets a change in mid-animation carry on without a
        // jump.
        a.setStartValue(scales_[i]);
        a.setEndValue(target);
        a.setDuration(kScaleAnimationMs);
        a.setEasingCurve(QEasingCurve::OutElastic);
        a.start();
    }
}

void CustomBottomNavBar::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A soft shadow above the strip.
    QLinearGradient shadow(0, kShadowHeight - 2, 0, 0);
    shadow.setColorAt(0, QColor(0, 0, 0, 128));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, width(), kShadowHeight), shadow);
    p.fillRect(QRect(0, kShadowHeight, width(), height() - kShadowHeight), skin.background);

    for (int i = 0; i < items().size(); ++i) {
        const Item& item = items()[i];
        const bool selected = item.index == currentIndex_;
        const QColor color = selected ? skin.accent : skin.accentGlow;
        const QRect area = itemRect(i);
        // The slot is the icon's space at selected scale, whatever its present size. The icon
        // grows about a fixed centre and the label below stays put during the animation.
        const double slot = kIconSize * kSelectedScale;
        const double size = kIconSize * scales_[i];
        // QRect::center() rounds down to whole pixels: for an item 121 wide starting at 0 it gives
        // 60, and the half makes it the true middle, 60.5.
        const QPointF centre(area.center().x() + 0.5, area.top() + kTopPadding + slot / 2);
        const QRectF box(centre.x() - size / 2, centre.y() - size / 2, size, size);
        paintNavIcon(p, item.icon, box, color, skin.background);
        p.setFont(labelFont(skin.bodyFont, selected));
        p.setPen(color);
        const QRectF label(area.left(), area.top() + kTopPadding + slot + kLabelGap, area.width(),
                           area.height() - kTopPadding - slot - kLabelGap - kBottomPadding);
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, labelOf(item.index));
    }
}

// The place of the release decides, and one over the shadow hits nothing. The callback gets the
// item's index, so the third item reports 5.
void CustomBottomNavBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < items().size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            if (onTap_) onTap_(items()[i].index);
            return;
        }
    }
}

bool CustomBottomNavBar::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) {
        // The skin's font enters sizeHint(), so the layout has to ask for the height again; a
        // repaint alone would keep the old one.
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

}  // namespace torvelina
