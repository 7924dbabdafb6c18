/*
 * Paints the preset panel's rows and turns left-button releases into callbacks. A preset row draws
 * wholly from its last look and changes nothing itself when tapped: the owner hears the callback
 * and hands in a new look. The row's box and heart position are computed by shared helpers, so
 * painting and hit testing agree at any width.
 */
#include "app/features/smart_eq/presentation/widgets/preset_rows.h"

#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/l10n/app_localizations.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace torvelina::smart_eq {

namespace {

constexpr double kPresetRowRadius = 8.0;

// The half pixel inset puts the 1 px side borders on whole pixels: a 200 px row gets a box from
// 0.5 to 199.5. The 28 matches the rows' fixed height, so the box starts at the top edge.
QRectF presetRowBox(const QWidget* row) {
    return QRectF(0.5, (row->height() - 28.0) / 2.0, row->width() - 1.0, 28.0);
}

// Runs from the bottom tip up the left lobe to the notch, then down the mirrored right lobe to the
// tip. In a 13 px box the tip lies 12.35 px down and the notch 3.64 px down. The control points
// reach outside the box to round the lobes.
QPainterPath heartPath(const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    QPainterPath path;
    path.moveTo(box.left() + w / 2, box.top() + h * 0.95);
    path.cubicTo(box.left() - w * 0.1, box.top() + h * 0.45, box.left() + w * 0.15, box.top() - h * 0.1,
                 box.left() + w / 2, box.top() + h * 0.28);
    path.cubicTo(box.left() + w * 0.85, box.top() - h * 0.1, box.left() + w * 1.1, box.top() + h * 0.45,
                 box.left() + w / 2, box.top() + h * 0.95);
    return path;
}

}  // namespace

PresetRow::PresetRow(std::function<void()> onTap, std::function<void()> onFavouriteTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)), onFavouriteTap_(std::move(onFavouriteTap)) {
    setFixedHeight(28);
    setCursor(Qt::PointingHandCursor);
}

// The accessible name keeps the preset's own spelling; capitals are made only while painting.
void PresetRow::setLook(Look look) {
    look_ = std::move(look);
    setAccessibleName(look_.name);
    update();
}

// In a 200 px row the heart spans 176.5 to 189.5, ten pixels from the box's right edge.
QRectF PresetRow::heartRect() const {
    if (!look_.showFavourite) return {};
    const QRectF box = presetRowBox(this);
    return QRectF(box.right() - 10 - kHeartSize, box.center().y() - kHeartSize / 2, kHeartSize, kHeartSize);
}

void PresetRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = presetRowBox(this);
    p.setPen(QPen(look_.selected ? studio::kGold : studio::kUnlitFrame, 1.0));
    p.setBrush(look_.selected ? studio::withOpacity(studio::kGold, 0.16) : QColor(studio::kUnlitFill));
    p.drawRoundedRect(box, kPresetRowRadius, kPresetRowRadius);
    const QRectF heart = heartRect();
    // The name gives way to the heart: in a 200 px row it may use 160 px beside one and 179 px
    // without, and is cut with an ellipsis beyond that.
    const double right = look_.showFavourite ? heart.left() - 6 : box.right() - 10;
    const QRectF nameBox(box.left() + 10, box.top(), right - box.left() - 10, box.height());
    p.setFont(studio::figureFont(8.5, true));
    p.setPen(look_.selected ? studio::kGold : studio::kUnlitText);
    p.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(look_.name.toUpper(), Qt::ElideRight, static_cast<int>(nameBox.width())));
    if (!look_.showFavourite) return;
    if (look_.favourite) {
        p.setPen(Qt::NoPen);
        p.setBrush(studio::kHeartRed);
    } else {
        p.setPen(QPen(studio::kDimText, 1.2));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(heartPath(heart));
}

void PresetRow::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release, so a press can be called off by moving out of the row before letting go.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    const QRectF heart = heartRect();
    // The margins widen the small heart to the full row height and, on the left, up to where the
    // name's space ends.
    if (!heart.isEmpty() && heart.adjusted(-6, -8, 6, 8).contains(event->position())) {
        if (onFavouriteTap_) onFavouriteTap_();
        // Returns even when no favourite callback is set, so a tap on the heart can never select
        // the preset as well.
        return;
    }
    if (onTap_) onTap_();
}

SavePresetRow::SavePresetRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("savePresetRow"));
    setFixedHeight(28);
    setCursor(Qt::PointingHandCursor);
}

void SavePresetRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = presetRowBox(this);
    p.setPen(QPen(studio::withOpacity(studio::kGold, 0.70), 1.0));
    p.setBrush(QColor(studio::kUnlitFill));
    p.drawRoundedRect(box, kPresetRowRadius, kPresetRowRadius);
    p.setFont(studio::figureFont(8.5, true));
    const QString title = AppLocalizations::of(this).savePresetTitle().toUpper();
    // The cap leaves room for the icon and some margin in a narrow row; a title past it is elided
    // below.
    const double textWidth = std::min<double>(p.fontMetrics().horizontalAdvance(title), box.width() - 40);
    // Icon, gap and text are centred as one group, 18 being the 12 px icon and a 6 px gap. For a
    // 90 px title in a 200 px row, the icon starts at 46 and the text at 64.
    const double left = box.center().x() - (textWidth + 18) / 2;
    // The save sign: a small disk outline with its label plate.
    const QRectF icon(left, box.center().y() - 6, 12, 12);
    p.setPen(QPen(studio::kGold, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(icon, 2, 2);
    p.drawRect(QRectF(icon.left() + 3, icon.top(), 6, 4));
    p.drawText(QRectF(left + 18, box.top(), textWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(textWidth)));
}

void SavePresetRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

}  // namespace torvelina::smart_eq
