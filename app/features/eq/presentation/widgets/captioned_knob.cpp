/*
 * Pairs a knob with a caption painted below it, scaling and fading the two together. The access
 * setting starts a fade, and each paint event hands the fade's progress to the opacity effect that
 * covers the whole widget. New parameters and resizes both work out the knob's size afresh from
 * its natural size and the current scale.
 */
#include "app/features/eq/presentation/widgets/captioned_knob.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/eq/presentation/widgets/paint_scale.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

CaptionedKnob::CaptionedKnob(SoundLabKnob::Params knob, QSize box, QWidget* parent, double knobSize)
    : QWidget(parent), caption_(knob.label), box_(box), knobSize_(knobSize) {
    knob.size = knobSize_;
    knob_ = new SoundLabKnob(std::move(knob), this);
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    fade_ = new LitAnimation(this, 1.0);
    resize(box_);
}

void CaptionedKnob::setKnob(SoundLabKnob::Params knob) {
    // Overwrites whatever size the caller passed, so owners can send new parameters without
    // knowing the current scale.
    knob.size = knobSize_ * paintScale(this);
    knob_->setParams(std::move(knob));
}

void CaptionedKnob::setCaption(QString caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    update();
}

void CaptionedKnob::setAccess(bool operable, double opacity) {
    operable_ = operable;
    knob_->setAttribute(Qt::WA_TransparentForMouseEvents, !operable);
    knob_->setFocusPolicy(operable ? Qt::StrongFocus : Qt::NoFocus);
    // Blocking the pointer does not by itself end a drag already under way, so that is cancelled
    // here.
    if (!operable && knob_->dragging()) knob_->cancelDrag();
    fade_->fadeTo(opacity);
}

// The opacity being faded to, which can differ from the one on screen while the fade runs.
double CaptionedKnob::opacity() const { return fade_->target(); }

void CaptionedKnob::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double scale = paintScale(this);
    SoundLabKnob::Params params = knob_->params();
    params.size = knobSize_ * scale;
    knob_->setParams(std::move(params));
    // Centred after setParams, so that the width read here belongs to the new size.
    knob_->move(int((width() - knob_->width()) / 2), 0);
}

void CaptionedKnob::paintEvent(QPaintEvent*) {
    effect_->setOpacity(fade_->progress());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = beginScaledPaint(p, this);
    QFont face = sound_lab::pixelFont(8, QFont::Bold);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    // A long caption ("COMP AMOUNT") is set tighter and smaller rather than cut at the box's edges.
    const double room = size.width() - 2.0;
    if (const double wide = QFontMetricsF(face).horizontalAdvance(caption_); wide > room) {
        face.setLetterSpacing(QFont::AbsoluteSpacing, 0.0);
        const double plain = QFontMetricsF(face).horizontalAdvance(caption_);
        // Shrinks in proportion: a caption 50 wide in a room of 44 gives floor(7.04) = 7. The size
        // stops at 6, so a much longer caption can still overrun.
        if (plain > room) face.setPixelSize(std::max(6, int(std::floor(8.0 * room / plain))));
    }
    p.setFont(face);
    p.setPen(QColor(0x9A, 0xA0, 0xAA));
    p.drawText(QRectF(0, knobSize_, size.width(), size.height() - knobSize_), Qt::AlignHCenter | Qt::AlignTop,
               caption_);
}

}  // namespace torvelina
