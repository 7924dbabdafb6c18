/*
 * Places a mute button, a slider and a painted volume text side by side. Both controls only report
 * a wanted volume through onVolume_; volume_ itself changes when the owner calls setVolume().
 * refresh() then carries the value, the icon, the labels and the skin's colours into the child
 * widgets, and does the same after a change of language, skin or parent.
 */
#include "app/features/desktop/presentation/transport/transport_volume.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/desktop/domain/transport_rules.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/tabular_text.h"

#include <QPainter>

#include <algorithm>

namespace torvelina {

namespace {

constexpr int kMuteSide = 36;
constexpr int kGap = 6;

}  // namespace

TransportVolume::TransportVolume(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transportVolume"));
    mute_ = new IconButton(icons::volumeUpRounded, 22, this);
    mute_->setObjectName(QStringLiteral("transportMute"));
    connect(mute_, &QAbstractButton::clicked, this, [this] {
        // The target depends on the volume last set, and volume_ is left as it is until the owner
        // answers with setVolume().
        if (onVolume_) onVolume_(muteButtonTarget(volume_));
    });
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("transportVolumeSlider"));
    refresh();
}

void TransportVolume::setVolume(double volume, std::function<void(double)> onVolume) {
    // Values outside the range are cut: 1.2 becomes 1 and -0.3 becomes 0.
    volume_ = std::clamp(volume, 0.0, 1.0);
    onVolume_ = std::move(onVolume);
    refresh();
}

QString TransportVolume::readoutText() const { return transportVolumeText(volume_); }

void TransportVolume::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    switch (transportVolumeIcon(volume_)) {
        case TransportVolumeIcon::off:
            mute_->setIcon(icons::volumeOffRounded);
            mute_->setIconColor(skin.accent);
            mute_->setToolTip(t.wUnmute());
            break;
        case TransportVolumeIcon::down:
            mute_->setIcon(icons::volumeDownRounded);
            mute_->setIconColor(skin.textSecondary);
            mute_->setToolTip(t.wMute());
            break;
        case TransportVolumeIcon::up:
            mute_->setIcon(icons::volumeUpRounded);
            mute_->setIconColor(skin.textSecondary);
            mute_->setToolTip(t.wMute());
            break;
    }
    // Comes after the switch because it copies the tooltip chosen there, which names what a click
    // will do.
    mute_->setAccessibleName(mute_->toolTip());
    // Of the skin, the slider's theme takes only the accent, so it is built again only when that
    // differs from the one last used.
    if (themedAccent_ != skin.accent) {
        themedAccent_ = skin.accent;
        SliderThemeData theme = SliderThemeData::application();
        theme.thumbShape = GemThumbShape{skin.accent, 8};
        theme.trackHeight = 4;
        theme.activeTrackColor = skin.accent;
        slider_->setSliderTheme(theme);
    }
    TorvelinaSlider::Params params;
    params.value = volume_;
    params.min = 0;
    params.max = 1;
    params.activeColor = skin.accent;
    params.semanticLabel = t.volume();
    // The slider's every move is the volume action itself: the volume follows the drag.
    if (onVolume_) params.onChanged = onVolume_;
    slider_->setParams(params);
    update();
}

void TransportVolume::resizeEvent(QResizeEvent*) {
    const int h = height();
    mute_->setGeometry(0, (h - kMuteSide) / 2, kMuteSide, kMuteSide);
    const int sliderLeft = kMuteSide + kGap;
    // The button takes 36 pixels and the gap 6, so the slider starts at 42; a second gap and the
    // readout are taken off on the right. In a widget too narrow for all this the width stops at 0
    // instead of going negative.
    const int sliderWidth = std::max(0, width() - sliderLeft - kGap - kReadoutWidth);
    const int sliderHeight = std::max(slider_->sizeHint().height(), 28);
    slider_->setGeometry(sliderLeft, (h - sliderHeight) / 2, sliderWidth, sliderHeight);
}

void TransportVolume::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    QFont font(skin.bodyFont);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(skin.textSecondary);
    // Uses the strip that resizeEvent() keeps free at the right edge, so both depend on
    // kReadoutWidth.
    paintTabularText(p, QRectF(width() - kReadoutWidth, 0, kReadoutWidth, height()), readoutText());
}

bool TransportVolume::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

}  // namespace torvelina
