/*
 * Combines a painted caption, a child slider and an opacity fade into one control. setParams() is
 * the single entry: it derives the slider's theme and values from the parameters, sets whether it
 * takes input, and starts the fade. The fade then requests repaints, and paintEvent() passes its
 * progress to the opacity effect.
 */
#include "app/features/eq/presentation/widgets/fx_intensity_slider.h"

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

constexpr int kIntensityCaptionHeight = 14;
constexpr int kIntensityCaptionGap = 2;

QFont intensityCaptionFont() { return sound_lab::font(9, QFont::Bold); }

}  // namespace

FxIntensitySlider::FxIntensitySlider(QWidget* parent) : QWidget(parent) {
    slider_ = new TorvelinaSlider(this);
    effect_ = new QGraphicsOpacityEffect(this);
    // The widget takes ownership of the effect, which fades the child slider along with the
    // caption.
    setGraphicsEffect(effect_);
    // The faded start value shows only until the first setParams(), whose fadeTo() jumps to its
    // target.
    fade_ = new LitAnimation(this, 0.18);
}

void FxIntensitySlider::setParams(Params params) {
    params_ = std::move(params);
    const double raw = std::max(params_.signalLevel, params_.signalFlash);
    // The stronger of level and flash drives the glow, and a non-finite result counts as no
    // signal.
    const double s = std::isfinite(raw) ? std::clamp(raw, 0.0, 1.0) : 0.0;
    SliderThemeData theme;
    theme.trackHeight = 7;
    // Even a full signal moves the filled track only 45 % of the way from accent to highlight.
    theme.activeTrackColor = sound_lab::lerp(params_.accent, params_.highlight, 0.45 * s);
    theme.inactiveTrackColor = QColor(0x34, 0x39, 0x42);
    theme.thumbColor = params_.highlight;
    theme.thumbShape = GemThumbShape{params_.accent, 8};
    theme.overlayColor = sound_lab::withAlpha(params_.accent, 0.12);
    theme.overlayRadius = 14;
    slider_->setSliderTheme(std::move(theme));
    TorvelinaSlider::Params slider;
    slider.value = std::isfinite(params_.value) ? std::clamp(params_.value, 0.0, 1.0) : 0.0;
    // An empty std::function throws when called, so a missing handler is replaced by one that does
    // nothing.
    slider.onChanged = params_.onChanged ? params_.onChanged : [](double) {};
    slider.onChangeEnd = params_.onChangeEnd;
    slider.semanticLabel = params_.label;
    slider_->setParams(std::move(slider));
    slider_->setAttribute(Qt::WA_TransparentForMouseEvents, !params_.enabled);
    slider_->setFocusPolicy(params_.enabled ? Qt::StrongFocus : Qt::NoFocus);
    // The attribute and focus policy above concern input; a drag already under way is ended
    // explicitly.
    if (!params_.enabled && slider_->isDragging()) slider_->cancelDrag();
    setToolTip(params_.tooltip);
    fade_->fadeTo(opacityFor(params_.available, params_.isOn));
    update();
}

double FxIntensitySlider::opacity() const { return fade_->target(); }

QSize FxIntensitySlider::sizeHint() const {
    return {160, kIntensityCaptionHeight + kIntensityCaptionGap + slider_->sizeHint().height()};
}

void FxIntensitySlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The slider starts at y = 16, below the 14 pixel caption and its 2 pixel gap; sizeHint()
    // counts the same offset.
    slider_->setGeometry(0, kIntensityCaptionHeight + kIntensityCaptionGap, width(), slider_->sizeHint().height());
}

void FxIntensitySlider::paintEvent(QPaintEvent*) {
    effect_->setOpacity(fade_->progress());
    QPainter p(this);
    p.setFont(intensityCaptionFont());
    p.setPen(QColor(0xF2, 0xF4, 0xF7));
    p.drawText(QRectF(0, 0, width(), kIntensityCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, params_.label);
}

}  // namespace torvelina
