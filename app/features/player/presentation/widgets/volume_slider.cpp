/*
 * Puts a mute button, a slider and a percentage label in one row, all showing the same volume.
 * refresh asks the hold which volume to show, given the owner's value and the time, and passes it
 * to the three children. Dragging and releasing update the hold and the display first and report
 * to the owner afterwards. Colours, fonts and names are set apart from that, in restyle.
 */
#include "app/features/player/presentation/widgets/volume_slider.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace torvelina::player {

MaterialIcon volumeIconFor(double volume) {
    // Only exact zero counts as muted: 0.004 gets the low icon although its percentage rounds to
    // 0%.
    if (volume == 0) return icons::volumeOffRounded;
    return volume < 0.5 ? icons::volumeDownRounded : icons::volumeUpRounded;
}

VolumeSlider::VolumeSlider(QWidget* parent) : QWidget(parent), clock_([] { return HoldClock::now(); }) {
    setObjectName(QStringLiteral("playerVolume"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    mute_ = new IconButton(icons::volumeUpRounded, 24, this);
    mute_->setObjectName(QStringLiteral("playerMute"));
    mute_->setFixedSize(32, 32);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("playerVolumeSlider"));
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("playerVolumePercent"));
    // The fixed width keeps the slider from changing length as the text grows from 5% to 100%.
    percent_->setFixedWidth(44);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(mute_);
    row->addSpacing(6);
    row->addWidget(slider_, 1);
    row->addSpacing(6);
    row->addWidget(percent_);
    connect(mute_, &QAbstractButton::clicked, this, [this] {
        // The choice follows the volume on screen, not the owner's last value, so a click agrees
        // with the icon. The earlier volume is not remembered; the display changes once the owner
        // passes in new inputs.
        if (inputs_.onChanged) inputs_.onChanged(shown_ > 0 ? 0.0 : 0.7);
    });
    // restyle comes first because refresh hands the mute button's accessible name, set there, to
    // the slider as its label.
    restyle();
    refresh();
}

void VolumeSlider::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

QString VolumeSlider::percentText() const { return percent_->text(); }

void VolumeSlider::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    mute_->setIconColor(skin.accent);
    const QString name = AppLocalizations::of(this).volume();
    mute_->setToolTip(name);
    mute_->setAccessibleName(name);
    QFont label(QStringLiteral("Montserrat"));
    label.setPixelSize(12);
    label.setWeight(QFont::DemiBold);
    percent_->setFont(label);
    percent_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.textSecondary.name(QColor::HexArgb)));

    SliderThemeData theme;
    theme.thumbShape = RoundThumbShape{8};
    theme.trackHeight = 6;
    QColor active = skin.accent;
    active.setAlphaF(0.9);
    QColor inactive = skin.border;
    // The border's own transparency is scaled, not replaced: an alpha of 0.5 becomes 0.2.
    inactive.setAlphaF(inactive.alphaF() * 0.4);
    QColor halo = skin.accent;
    halo.setAlphaF(0.2);
    theme.activeTrackColor = active;
    theme.inactiveTrackColor = inactive;
    theme.thumbColor = skin.accent;
    theme.overlayColor = halo;
    theme.overlayRadius = 16;
    slider_->setSliderTheme(theme);
}

void VolumeSlider::refresh() {
    // While the hold is in force this can differ from the volume in the inputs.
    shown_ = hold_.shown(inputs_.volume, clock_());
    mute_->setIcon(volumeIconFor(shown_));
    percent_->setText(QString::number(std::lround(shown_ * 100)) + QLatin1Char('%'));
    TorvelinaSlider::Params params;
    params.value = shown_;
    params.semanticLabel = mute_->accessibleName();
    params.onChanged = [this](double volume) {
        hold_.drag(volume);
        refresh();
        // With commitOnRelease a drag moves only the display, and the owner hears nothing until
        // the release.
        if (!inputs_.commitOnRelease && inputs_.onChanged) inputs_.onChanged(volume);
    };
    params.onChangeEnd = [this](double volume) {
        const double released = hold_.release(volume, clock_());
        refresh();
        // Without commitOnRelease the drag has already reported its values, so the release is not
        // reported again.
        if (inputs_.commitOnRelease && inputs_.onChanged) inputs_.onChanged(released);
    };
    slider_->setParams(std::move(params));
}

bool VolumeSlider::event(QEvent* event) {
    // The skin and the texts are looked up through this widget, so a new parent may change them
    // too.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        restyle();
    return QWidget::event(event);
}

}  // namespace torvelina::player
