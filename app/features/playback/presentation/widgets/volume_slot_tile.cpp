/*
 * Builds one row of the schedule editor and refills it on demand. The constructor makes the child
 * widgets and connects their clicks once; present() then supplies the slot, the colours and the
 * callbacks, and can be called again on the same tile. Clicks and slider moves go out through the
 * stored callbacks, and the tile does not change its own slot in response. The background and the
 * dot are painted by hand from the state present() left behind.
 */
#include "app/features/playback/presentation/widgets/volume_slot_tile.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/playback/presentation/widgets/volume_slot_texts.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace torvelina::playback {

VolumeSlotTile::VolumeSlotTile(QWidget* parent) : QWidget(parent) {
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 6, 8, 6);  // the dot is painted in the left margin
    row->setSpacing(10);
    time_ = new LabelledButton(this);
    time_->setObjectName(QStringLiteral("volumeSlotTime"));
    time_->setFixedSize(64, 30);
    // The callback is looked up at click time, so present() can swap the actions without
    // reconnecting. Before the first present() it is empty and a click does nothing.
    connect(time_, &QAbstractButton::clicked, this, [this] {
        if (actions_.pickTime) actions_.pickTime();
    });
    row->addWidget(time_);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("volumeSlotLabel"));
    // Fixed widths here and on the percentage keep the sliders of neighbouring tiles aligned,
    // whatever their texts.
    label_->setFixedWidth(44);
    row->addWidget(label_);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("volumeSlotSlider"));
    // The stretch of 1 gives the slider all the width the other widgets leave over.
    row->addWidget(slider_, 1);
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("volumeSlotPercent"));
    percent_->setFixedWidth(32);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(percent_);
    remove_ = new LabelledButton(this);
    remove_->setObjectName(QStringLiteral("volumeSlotRemove"));
    remove_->setMaterialIcon(icons::closeRounded);
    remove_->setFixedSize(28, 28);
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        if (actions_.remove) actions_.remove();
    });
    row->addWidget(remove_);
}

// Everything shown is set anew on each call, so a reused tile keeps nothing from the slot it
// showed before. The skin and the language are also looked up here, so a change in either reaches
// the child widgets with the next call.
void VolumeSlotTile::present(const VolumeSlot& slot, bool inForce, bool scheduleOn, bool removable,
                             Actions actions) {
    slot_ = slot;
    inForce_ = inForce;
    scheduleOn_ = scheduleOn;
    actions_ = std::move(actions);
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);

    time_->setText(formattedSlotTime(slot));
    LabelledButton::Look chip;
    chip.fill = skin.surface;
    chip.foreground = inForce ? skin.accent : skin.textPrimary;
    chip.fontPixelSize = 14;
    time_->setLook(chip);
    QFont timeFont(QStringLiteral("Montserrat"));
    timeFont.setPixelSize(14);
    timeFont.setWeight(QFont::Bold);
    time_->setFont(timeFont);

    styleLabel(label_, {skin.textSecondary, 11, 400, skin.bodyFont});
    label_->setText(localizedSlotLabel(texts, slot.label));

    TorvelinaSlider::Params params;
    params.value = slot.volume;
    // While the schedule is off the slider gets no change callback, so a drag has nowhere to
    // report to. The muted colour below shows the same state.
    if (scheduleOn) {
        params.onChanged = [this](double volume) {
            if (actions_.changeVolume) actions_.changeVolume(volume);
        };
    }
    params.activeColor = scheduleOn ? skin.accent : skin.textMuted;
    // The slot's time tells this slider apart from those of the other tiles.
    params.semanticLabel = formattedSlotTime(slot);
    slider_->setParams(std::move(params));

    styleLabel(percent_, {inForce ? skin.accent : skin.textSecondary, 12, 600, skin.bodyFont});
    percent_->setText(QString::number(slot.volumePercent()) + u'%');

    LabelledButton::Look cross;
    cross.foreground = skin.textMuted;
    // Half of the button's 28 pixels, which makes its outline a circle.
    cross.radius = 14;
    remove_->setLook(cross);
    remove_->setVisible(removable);
    // The box and the dot belong to no child widget, so a change of inForce_ needs this explicit
    // repaint.
    update();
}

void VolumeSlotTile::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset is half of the 1.5 pixel rim. On a 52 pixel tile the box runs from 0.75 to 51.25,
    // so the stroke reaches exactly 0 and 52 and is not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    shape.addRoundedRect(box, 12, 12);
    if (inForce_) {
        QColor fill = skin.accent;
        fill.setAlphaF(0.10);
        p.fillPath(shape, fill);
        QColor rim = skin.accent;
        rim.setAlphaF(0.40);
        p.setPen(QPen(rim, 1.5));
        p.drawPath(shape);
    } else {
        QColor fill = skin.surface;
        fill.setAlphaF(0.5);
        p.fillPath(shape, fill);
    }
    QColor dot = inForce_ ? skin.accent : skin.textMuted;
    if (!inForce_) dot.setAlphaF(0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    // Centred at x 14 with radius 4, the dot covers 10 to 18 and stays inside the 28 pixel left
    // margin, clear of the time button.
    p.drawEllipse(QPointF(14, height() / 2.0), 4, 4);
}

}  // namespace torvelina::playback
