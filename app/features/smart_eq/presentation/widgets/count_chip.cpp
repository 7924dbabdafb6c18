/*
 * Shows a chip whose look and action are both set through setState. A click runs whatever action
 * was stored last, and painting reads the stored flags.
 */
#include "app/features/smart_eq/presentation/widgets/count_chip.h"

#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>

namespace torvelina::smart_eq {

CountChip::CountChip(QString label, bool wide, QString tooltip, QWidget* parent)
    : QAbstractButton(parent), wide_(wide) {
    setText(std::move(label));
    setToolTip(std::move(tooltip));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
}

void CountChip::setState(bool selected, bool muted, std::function<void()> onTap) {
    selected_ = selected;
    muted_ = muted;
    onTap_ = std::move(onTap);
    // Whether the chip can be clicked hangs on the action alone; `muted` changes only the ink.
    setEnabled(static_cast<bool>(onTap_));
    update();
}

QSize CountChip::sizeHint() const {
    const int label = fontMetrics().horizontalAdvance(text()) + 16;
    // The label's width plus 16 wins once it passes the minimum: a label 20 wide gives a chip of
    // 36, wide or not.
    return {std::max(wide_ ? 34 : 24, label), 22};
}

void CountChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box stays 22 high and centred in a taller widget. The half-pixel inset keeps the 1-pixel
    // outline within it.
    const QRectF box = QRectF(rect()).adjusted(0.5, (height() - 22) / 2.0 + 0.5, -0.5, -(height() - 22) / 2.0 - 0.5);
    QColor ink = studio::kUnlitText;
    // Selected wins over muted when both are set.
    if (selected_) ink = studio::kGold;
    else if (muted_) ink = studio::withOpacity(studio::kDimText, 0.6);
    p.setPen(QPen(selected_ ? studio::kGold : studio::kUnlitFrame, 1.0));
    p.setBrush(selected_ ? studio::withOpacity(studio::kGold, 0.10) : QColor(studio::kUnlitFill));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(ink);
    p.setFont(studio::figureFont(8.5, true));
    p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace torvelina::smart_eq
