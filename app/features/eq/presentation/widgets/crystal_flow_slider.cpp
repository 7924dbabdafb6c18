/*
 * Joins the treble motion, the flow lines and a slider into one control. New parameters are
 * resolved into a visual state that retargets the motion, sets the slider's value and goes with a
 * new opacity to fade to; then the ticker is started or stopped to match. While it runs, each tick
 * is passed to the motion, and the canvas repaints when the motion reports a change. Canvas and
 * caption both read the motion's current frame, so neither keeps a copy.
 */
#include "app/features/eq/presentation/widgets/crystal_flow_slider.h"

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

namespace torvelina {

namespace {

constexpr int kFlowCaptionHeight = 14;
constexpr QColor kFlowIce(0xEA, 0xFB, 0xFF);

// The layer the flow lines are painted in: a step repaints this alone.
class CrystalFlowCanvas : public QWidget {
public:
    CrystalFlowCanvas(const CrystalFlowMotion& motion, QWidget* parent) : QWidget(parent), motion_(motion) {
        setObjectName(QStringLiteral("windows-crystal-flow-canvas"));
        // Mouse events pass through as if the canvas were not there, so the lines take no click or
        // drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintCrystalFlow(p, QSizeF(size()), motion_.frame());
    }

private:
    const CrystalFlowMotion& motion_;
};

SliderThemeData crystalSliderTheme() {
    SliderThemeData theme;
    theme.trackHeight = 2;
    theme.activeTrackColor = sound_lab::withAlpha(kFlowIce, 0.78);
    theme.inactiveTrackColor = sound_lab::withAlpha(QColor(0x34, 0x39, 0x42), 0.72);
    theme.thumbColor = kFlowIce;
    theme.overlayColor = sound_lab::withAlpha(QColor(0x6A, 0xD7, 0xFF), 0.12);
    theme.thumbShape = RoundThumbShape{6.5};
    theme.overlayRadius = 14;
    return theme;
}

}  // namespace

CrystalFlowSlider::CrystalFlowSlider(QWidget* parent)
    : QWidget(parent), motion_(CrystalFlowVisualState::resolve(false, false, 0, 0, 0)) {
    setObjectName(QStringLiteral("windows-crystal-flow-slider"));
    // Created before the slider, so it lies beneath it in the stacking order.
    canvas_ = new CrystalFlowCanvas(motion_, this);
    slider_ = new TorvelinaSlider(this);
    slider_->setSliderTheme(crystalSliderTheme());
    ticker_ = new FrameTicker(
        [this](std::chrono::microseconds elapsed) {
            if (motion_.tick(elapsed)) canvas_->update();
        },
        this);
    ticker_->setInterval(CrystalFlowMotion::kStepInterval);
    effect_ = new QGraphicsOpacityEffect(this);
    // The effect covers the widget together with its children, so caption, lines and slider fade
    // as one.
    setGraphicsEffect(effect_);
    // 0.18 is what opacityFor gives for an unavailable effect, the state the motion starts in too.
    fade_ = new LitAnimation(this, 0.18);
}

void CrystalFlowSlider::setParams(Params params) {
    params_ = std::move(params);
    const CrystalFlowVisualState visual = CrystalFlowVisualState::resolve(
        params_.available, params_.running, params_.value, params_.level, params_.flash);
    if (motion_.retarget(visual)) canvas_->update();
    TorvelinaSlider::Params slider;
    slider.value = visual.amount;
    if (params_.enabled) {
        // An enabled slider gets an onChanged even if the caller gave none; a disabled one gets
        // neither callback.
        slider.onChanged = params_.onChanged ? params_.onChanged : [](double) {};
        slider.onChangeEnd = params_.onChangeEnd;
    }
    slider.semanticLabel = QStringLiteral("TORVELINA VIZADIV");
    slider_->setParams(std::move(slider));
    slider_->setAttribute(Qt::WA_TransparentForMouseEvents, !params_.enabled);
    setToolTip(params_.tooltip);
    fade_->fadeTo(opacityFor(params_.available, params_.running));
    // Comes after retarget, because the motion has to answer wantsTicker for the new state.
    syncTicker();
    update();
}

// The opacity the fade is heading for, which differs from the one on screen until the fade ends.
double CrystalFlowSlider::opacity() const { return fade_->target(); }

// Acts only when the ticker's state differs from the wanted one, so repeated calls change nothing.
// The clock restarts at both ends so that the pause is not counted as elapsed motion.
void CrystalFlowSlider::syncTicker() {
    const bool wanted = motion_.wantsTicker() && isVisible();
    if (wanted && !ticker_->isActive()) {
        motion_.restartClock();
        ticker_->start();
    } else if (!wanted && ticker_->isActive()) {
        ticker_->stop();
        motion_.restartClock();
    }
}

QSize CrystalFlowSlider::sizeHint() const { return {160, kFlowCaptionHeight + 1 + kFlowHeight}; }

void CrystalFlowSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect flow(0, kFlowCaptionHeight + 1, width(), kFlowHeight);
    canvas_->setGeometry(flow);
    const int sliderHeight = slider_->sizeHint().height();
    // QRect::center rounds down, and the 1 makes up for it: the flow covers rows 15 to 44 with
    // centre 29, so a slider 28 high starts at 16 and ends at 43, one row free on each side.
    slider_->setGeometry(0, flow.center().y() - sliderHeight / 2 + 1, width(), sliderHeight);
}

void CrystalFlowSlider::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Parameters set while the widget is hidden leave the ticker stopped, so showing it has to
    // look again.
    syncTicker();
}

void CrystalFlowSlider::paintEvent(QPaintEvent*) {
    effect_->setOpacity(fade_->progress());
    const CrystalFlowVisualState& v = motion_.frame().visual;
    QPainter p(this);
    p.setFont(sound_lab::font(9, QFont::Bold));
    p.setPen(sound_lab::lerp(QColor(0xF2, 0xF4, 0xF7), kFlowIce,
                             0.65 * CrystalFlowVisualState::unit(std::max(v.level, v.sparkle))));
    p.drawText(QRectF(0, 0, width(), kFlowCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, params_.label);
}

}  // namespace torvelina
