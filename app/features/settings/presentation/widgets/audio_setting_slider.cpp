/*
 * Lays out one slider row from child widgets and feeds it from a stored set of parameters. The
 * constructor only builds and styles the children; setParams then fills in the texts and hands
 * range, value and callback to the slider. The parameters are kept, so when the skin or the parent
 * changes, event() can restyle the labels and send the same set through again with the new accent
 * colour.
 */
#include "app/features/settings/presentation/widgets/audio_setting_slider.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina {

namespace {

class SliderIcon : public QWidget {
public:
    SliderIcon(MaterialIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 22-pixel icon sits centred in the 28-pixel box: 3 + 22 + 3. The accent is looked up
        // at each paint, so a new skin needs only a repaint.
        MaterialIcons::paint(p, icon_, QRectF(3, 3, 22, 22), SkinScope::of(this).accent);
    }

private:
    MaterialIcon icon_;
};

}  // namespace

AudioSettingSlider::AudioSettingSlider(MaterialIcon icon, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 8);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    icon_ = new SliderIcon(icon, this);
    top->addWidget(icon_);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("audioSettingTitle"));
    top->addWidget(title_, 1);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("audioSettingValue"));
    top->addWidget(value_);
    column->addLayout(top);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("audioSettingSlider"));
    column->addWidget(slider_);
    auto* ends = new QHBoxLayout;
    left_ = new QLabel(this);
    right_ = new QLabel(this);
    ends->addWidget(left_);
    ends->addStretch(1);
    ends->addWidget(right_);
    column->addLayout(ends);
    restyle();
}

// Taken by value because event() passes params_ itself: the argument is then a copy, and the move
// below is not a move onto itself.
void AudioSettingSlider::setParams(Params params) {
    params_ = std::move(params);
    title_->setText(params_.title);
    value_->setText(params_.valueLabel);
    left_->setText(params_.leftLabel);
    right_->setText(params_.rightLabel);
    const PlayerSkin& skin = SkinScope::of(this);
    TorvelinaSlider::Params slider;
    // A value outside the range is pulled to its nearer end, so 12 in 0..10 becomes 10. std::clamp
    // requires min not to exceed max.
    slider.value = std::clamp(params_.value, params_.min, params_.max);
    slider.onChanged = params_.onChanged;
    slider.min = params_.min;
    slider.max = params_.max;
    // Zero or a negative count leaves the slider's own default for divisions in place.
    if (params_.divisions > 0) slider.divisions = params_.divisions;
    slider.activeColor = skin.accent;
    slider.semanticLabel = params_.title;
    slider.resetValue = params_.resetValue;
    slider_->setParams(std::move(slider));
}

QString AudioSettingSlider::valueLabel() const { return value_->text(); }

bool AudioSettingSlider::event(QEvent* event) {
    // The skin is looked up from the widget's place in the tree, so a new parent can bring another
    // skin without any skin change being announced.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) {
        restyle();
        setParams(params_);
    }
    return QWidget::event(event);
}

void AudioSettingSlider::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    styleLabel(title_, {.colour = skin.textPrimary, .pixelSize = 15, .weight = 500, .family = skin.bodyFont});
    styleLabel(value_, {.colour = skin.accent, .pixelSize = 14, .weight = 700, .family = skin.bodyFont});
    styleLabel(left_, {.colour = skin.textMuted, .pixelSize = 11, .family = skin.bodyFont});
    styleLabel(right_, {.colour = skin.textMuted, .pixelSize = 11, .family = skin.bodyFont});
    icon_->update();
}

}  // namespace torvelina
