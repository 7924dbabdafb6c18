/*
 * Draws a checkable chip that fades between an unselected and a selected look. The owner decides
 * the selection through setState, which also starts the fade; a click only runs the callback, and
 * paintEvent mixes its colours from the current progress.
 */
#include "app/features/eq/presentation/widgets/reverb_choice_chip.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr QColor kReverbBlue(0x8F, 0xA6, 0xC9);
constexpr QColor kChipGround(0x15, 0x17, 0x1C);

}  // namespace

ReverbChoiceChip::ReverbChoiceChip(QString label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
    setText(label.toUpper());
    setAccessibleName(text());
    setCheckable(true);
    pick_ = new LitAnimation(this);
    pick_->setDurationMs(140);
    // The click leaves the checked state alone because nextCheckState does nothing, so the look
    // changes only when setState is called.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
}

void ReverbChoiceChip::setState(bool selected, bool operable) {
    selected_ = selected;
    setChecked(selected);
    setEnabled(operable);
    setCursor(operable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    pick_->fadeTo(selected ? 1.0 : 0.0);
    update();
}

void ReverbChoiceChip::paintEvent(QPaintEvent*) {
    const double t = pick_->progress();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the 1 px frame inside the widget and on whole pixels.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(box, kChipGround);
    p.fillPath(box, sound_lab::withAlpha(kReverbBlue, 0.18 * t));
    p.setPen(QPen(sound_lab::lerp(QColor(0x30, 0x34, 0x3B), kReverbBlue, t), 1));
    p.drawPath(box);
    // The weight is not blended like the colours; it switches halfway through the fade.
    QFont face = sound_lab::font(11, t > 0.5 ? QFont::Bold : QFont::Medium);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.35);
    p.setFont(face);
    p.setPen(sound_lab::lerp(sound_lab::withAlpha(Qt::white, 0.7), kReverbBlue, t));
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace torvelina
