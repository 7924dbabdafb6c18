/*
 * Two small widgets: a chip for a filter type, with a dot and a label, and a readout with a
 * caption above a value. The chip's type fixes its label and its lit colour when it is built;
 * setSelected starts a fade, and paintEvent blends each colour by the fade's progress. A tap only
 * runs the callback, so the owner has to call setSelected for the chip to change. The readout has
 * no fade and repaints when its value changes.
 */
#include "app/features/smart_eq/presentation/widgets/type_chip.h"

#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>

namespace torvelina::smart_eq {

// No default case, so a compiler can warn when a type is added; a value outside the list gives an
// empty label.
QString filterTypeChipLabel(eq::EqFilterType type) {
    switch (type) {
    case eq::EqFilterType::peak: return QStringLiteral("BELL");
    case eq::EqFilterType::lowShelf: return QStringLiteral("LOW SHELF");
    case eq::EqFilterType::highShelf: return QStringLiteral("HIGH SHELF");
    }
    return {};
}

// Needs a case for each new type just as the label does; a value outside the list falls back to
// the bell's cyan.
QColor filterTypeChipColor(eq::EqFilterType type) {
    switch (type) {
    case eq::EqFilterType::peak: return studio::kCyan;
    case eq::EqFilterType::lowShelf: return studio::kBlue;
    case eq::EqFilterType::highShelf: return studio::kPurple;
    }
    return studio::kCyan;
}

TypeChip::TypeChip(eq::EqFilterType type, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), type_(type), onTap_(std::move(onTap)), lit_(new LitAnimation(this)) {
    lit_->setDurationMs(170);
    setText(filterTypeChipLabel(type));
    setFont(studio::figureFont(8, true));
    setFixedHeight(26);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
    lit_->fadeTo(0.0);
}

// `selected_` changes at once, while the colours follow through the fade.
void TypeChip::setSelected(bool selected) {
    selected_ = selected;
    lit_->fadeTo(selected ? 1.0 : 0.0);
    update();
}

// The text's box loses 20 pixels on the left, 8 on the right and 1 to the outline's inset, which
// leaves 3 to spare: a 40-pixel label gives a 72-pixel chip with 43 for the text.
QSize TypeChip::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 32, 26}; }

void TypeChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = lit_->progress();
    const QColor colour = filterTypeChipColor(type_);
    // The half-pixel inset puts the one-pixel frame on whole pixels instead of smearing it over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(studio::mixColor(studio::kUnlitFrame, colour, t), 1.0));
    p.setBrush(studio::mixColor(studio::kUnlitFill, studio::withOpacity(colour, 0.14), t));
    p.drawRoundedRect(box, 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(studio::mixColor(QColor(0x4B, 0x4F, 0x57), colour, t));
    // The dot ends 15.5 pixels from the outline's left side, 4.5 before the text begins at 20.
    p.drawEllipse(QPointF(box.left() + 12, box.center().y()), 3.5, 3.5);
    p.setPen(studio::mixColor(studio::kDimText, colour, t));
    p.setFont(font());
    p.drawText(box.adjusted(20, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

CardReadout::CardReadout(QString caption, QString value, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)), value_(std::move(value)) {}

void CardReadout::setValue(QString value) {
    // Setting the same value again costs no repaint, so this may be called on every refresh.
    if (value == value_) return;
    value_ = std::move(value);
    update();
}

// Caption and value are centred as one block. In a height of 40, with lines of 11 and 19, `top` is
// 5, so the caption fills 5 to 16 and the value 16 to 35. Too little height makes `top` negative,
// and the block runs over equally above and below.
void CardReadout::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont caption = studio::figureFont(7, false);
    const QFont value = studio::figureFont(12, true);
    const double captionHeight = QFontMetricsF(caption).height();
    const double valueHeight = QFontMetricsF(value).height();
    const double top = (height() - captionHeight - valueHeight) / 2;
    p.setFont(caption);
    p.setPen(studio::kDimText);
    p.drawText(QRectF(0, top, width(), captionHeight), Qt::AlignLeft | Qt::AlignVCenter, caption_);
    p.setFont(value);
    p.setPen(QColor(0xEE, 0xF0, 0xF3));
    p.drawText(QRectF(0, top + captionHeight, width(), valueHeight), Qt::AlignLeft | Qt::AlignVCenter, value_);
}

}  // namespace torvelina::smart_eq
