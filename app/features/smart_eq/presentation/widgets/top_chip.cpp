/*
 * Shows a label and an optional value in a pill that fades between an unlit and a lit look.
 * setLook stores the new look and starts the fade; paintEvent then blends frame, fill and text by
 * the fade's progress. The glow does not take part in the fade: it follows the stored look at
 * once. frameColor and textColor give the colours the fade ends at, not the blend on screen. Size
 * and painting share valueBoxWidth, so the space reserved matches the space used.
 */
#include "app/features/smart_eq/presentation/widgets/top_chip.h"

#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

constexpr double kTopChipHeight = 28.0;
constexpr double kTopChipRadius = 14.0;
constexpr double kTopChipPadding = 12.0;

}  // namespace

TopChip::TopChip(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)), lit_(new LitAnimation(this)) {
    lit_->setDurationMs(170);
    setFont(studio::figureFont(9, true));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    // The callback may be empty, and calling an empty std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
}

// The look is stored first because sizeHint, which updateGeometry makes the layout ask for again,
// reads the label and value from it.
void TopChip::setLook(Look look) {
    look_ = std::move(look);
    setText(look_.label);
    lit_->fadeTo(look_.lit ? 1.0 : 0.0);
    updateGeometry();
    update();
}

double TopChip::glowAmount() const {
    // std::clamp would pass a NaN through into opacity and sigma, so it is caught here; an
    // infinite amount also counts as 0, not 1.
    if (!glows() || !std::isfinite(look_.glow)) return 0.0;
    return std::clamp(look_.glow, 0.0, 1.0);
}

QColor TopChip::frameColor() const { return look_.lit ? look_.accent.value_or(studio::kGold) : studio::kUnlitFrame; }

QColor TopChip::textColor() const { return look_.lit ? look_.accent.value_or(studio::kGold) : studio::kUnlitText; }

double TopChip::valueBoxWidth() const {
    // A word such as "FULL" may be wider than the box the figures fit in: the box grows for it.
    return look_.value ? std::max(kValueBoxWidth, std::ceil(fontMetrics().horizontalAdvance(*look_.value) + 1.0)) : 0.0;
}

// A 40-pixel label gives 40 + 24 + 2 = 66, and 104 with a 34-pixel value and its gap of 4.
// paintEvent then has 103 - 24 - 38 = 41 pixels left for the label.
QSize TopChip::sizeHint() const {
    // One pixel each side beyond the text: the pill is inset half a pixel from the widget's edges.
    double width = fontMetrics().horizontalAdvance(look_.label) + 2 * kTopChipPadding + 2;
    if (look_.value) width += valueBoxWidth() + 4;
    return {static_cast<int>(std::ceil(width)), 40};
}

// In the 40-pixel height the pill runs from 6 to 34. The half pixel at the sides keeps the
// one-pixel frame, centred on the outline, inside the widget.
QRectF TopChip::pill() const {
    return QRectF(0.5, (height() - kTopChipHeight) / 2.0, width() - 1.0, kTopChipHeight);
}

void TopChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = lit_->progress();
    const QRectF box = pill();
    const double g = glowAmount();
    const QColor accent = look_.accent.value_or(studio::kGold);
    // Painted before the opacity is set, so the edge glow keeps its full strength during a fade.
    // An amount of 0 still glows, with opacity 0.3 and sigma 3.5; 1 gives 0.7 and 10.
    if (glows()) {
        const QColor edge = studio::withOpacity(accent, 0.3 + 0.4 * g);
        drawGlow(p, blurredRoundedStroke(box.size(), kTopChipRadius, 1.6, edge, 3.5 + 6.5 * g), box.topLeft());
    }
    const QColor litInk = accent;
    // Holds for everything painted after it, the text's shadow included: 65 % unlit, 82.5 %
    // halfway, 100 % lit.
    p.setOpacity(0.65 + 0.35 * t);
    p.setPen(QPen(studio::mixColor(studio::kUnlitFrame, litInk, t), 1.0));
    // The fill fades to the same colour at alpha 0, so its hue does not shift and the lit pill
    // lets the glow behind it show.
    p.setBrush(studio::mixColor(studio::kUnlitFill, studio::withOpacity(studio::kUnlitFill, 0.0), t));
    p.drawRoundedRect(box, kTopChipRadius, kTopChipRadius);

    const QColor ink = studio::mixColor(studio::kUnlitText, litInk, t);
    QRectF labelBox = box.adjusted(kTopChipPadding, 0, -kTopChipPadding, 0);
    QRectF valueBox;
    // Laid out from the right: the value box keeps the right edge, and the label is centred in
    // what remains left of the 4-pixel gap.
    if (look_.value) {
        valueBox = QRectF(labelBox.right() - valueBoxWidth(), box.top(), valueBoxWidth(), box.height());
        labelBox.setRight(valueBox.left() - 4);
    }
    p.setFont(font());
    if (glows()) {
        // The text's shadow: blur radius 5 + 5g is about two sigmas.
        const QColor shadow = studio::withOpacity(accent, 0.45 + 0.35 * g);
        drawGlow(p, blurredText(look_.label, font(), labelBox.size(), shadow, (5.0 + 5.0 * g) / 2.0),
                 labelBox.topLeft());
    }
    p.setPen(ink);
    // Never clipped to its box: a glyph's overhang past its advance would lose an edge.
    p.drawText(labelBox, Qt::AlignCenter | Qt::TextDontClip, look_.label);
    if (look_.value)
        p.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, *look_.value);
}

}  // namespace torvelina::smart_eq
