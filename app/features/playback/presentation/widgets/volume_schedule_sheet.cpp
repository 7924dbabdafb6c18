/*
 * Shows the volume schedule as a sheet with a switch, one tile per slot and buttons to add a slot
 * or restore the defaults. Data runs in a circle: a user action calls the notifier, the notifier
 * publishes a state, follow copies it into state_ and refresh redraws everything from that copy.
 * The widgets therefore never change the schedule themselves. Times are asked for through a
 * callback, so the sheet does not block while the picker is open.
 */
#include "app/features/playback/presentation/widgets/volume_schedule_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/widgets/volume_slot_texts.h"
#include "app/features/playback/presentation/widgets/volume_slot_tile.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/toggle_switch.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace torvelina::playback {

namespace {

// A dark dialog with a 24-hour time field; answers only when the user confirms.
void pickTimeInDialog(QWidget* parent, QTime initial, std::function<void(QTime)> chosen) {
    const PlayerSkin& skin = SkinScope::of(parent);
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("volumeSlotTimePicker"));
    // The dialog deletes itself when closed; the parent also deletes it if the sheet goes first.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // All three colours go into one arg call; the background fills both uses of %1.
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; } QTimeEdit { color: %2; background: %1; "
                                         "selection-background-color: %3; font-size: 28px; }")
                              .arg(skin.background.name(), skin.textPrimary.name(), skin.accent.name()));
    auto* column = new QVBoxLayout(dialog);
    auto* field = new QTimeEdit(initial, dialog);
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Only accepted is connected to the callback, so Cancel leaves the schedule alone. The field
    // is a child of the dialog and still exists here, as deletion on close is deferred.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [field, chosen = std::move(chosen)] { chosen(field->time()); });
    // Returns at once; the answer comes later through chosen.
    dialog->open();
}

// The schedule (clock) icon of the header.
class ScheduleIcon : public QWidget {
public:
    explicit ScheduleIcon(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Reads the skin at each paint, so the icon needs no colour of its own to keep up to date.
        MaterialIcons::paint(p, icons::scheduleRounded, rect(), SkinScope::of(this).accent);
    }
};

}  // namespace

// Builds the fixed widgets first and subscribes last, because refresh touches the labels, the
// switch and both buttons. Slot tiles are left to refresh.
VolumeScheduleSheet::VolumeScheduleSheet(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container), pickTime_(pickTimeInDialog) {
    setObjectName(QStringLiteral("volumeScheduleSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 28, 20, 20);  // the drag handle is painted in the top margin
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new ScheduleIcon(this));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("volumeScheduleTitle"));
    header->addWidget(title_, 1);
    switch_ = new ToggleSwitch(this);
    switch_->setObjectName(QStringLiteral("volumeScheduleSwitch"));
    // clicked comes from a user's click and not from setChecked, so setting the switch here or in
    // refresh cannot start another toggle.
    connect(switch_, &QAbstractButton::clicked, this, [this] {
        // The switch shows the published state, not its own click.
        switch_->setChecked(state_.enabled);
        if (auto* schedule = notifier()) schedule->toggle();
    });
    header->addWidget(switch_);
    column->addLayout(header);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("volumeScheduleHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    tileColumn_ = new QVBoxLayout;
    tileColumn_->setSpacing(8);
    column->addLayout(tileColumn_);

    auto* bottom = new QHBoxLayout;
    add_ = new LabelledButton(this);
    add_->setObjectName(QStringLiteral("volumeScheduleAdd"));
    add_->setMaterialIcon(icons::addRounded);
    add_->setFixedHeight(32);
    connect(add_, &QAbstractButton::clicked, this, &VolumeScheduleSheet::addSlot);
    bottom->addWidget(add_);
    bottom->addStretch(1);
    auto* reset = new LabelledButton(this);
    reset->setObjectName(QStringLiteral("volumeScheduleReset"));
    reset->setFixedHeight(32);
    connect(reset, &QAbstractButton::clicked, this, [this] {
        if (auto* schedule = notifier()) schedule->resetToDefaults();
    });
    reset_ = reset;
    bottom->addWidget(reset);
    column->addLayout(bottom);

    if (container_) {
        // The handle is kept in a member so that the subscription lasts beyond the constructor.
        schedule_ = container_->watch(volumeScheduleProvider,
                                      [this](const VolumeScheduleState& state) { follow(state); });
    } else {
        // Without a container there is nothing to follow, so the sheet is filled once from its
        // initial state_.
        refresh();
    }
}

// Null without a container; callers test for it, and their actions then do nothing.
VolumeScheduleNotifier* VolumeScheduleSheet::notifier() const {
    return container_ ? &container_->notifier(volumeScheduleProvider) : nullptr;
}

void VolumeScheduleSheet::follow(const VolumeScheduleState& state) {
    // The copy is what the tile actions and index checks read later, so it must be replaced before
    // refresh runs.
    state_ = state;
    refresh();
}

void VolumeScheduleSheet::addSlot() {
    // The answer may come after the sheet is gone; the guarded pointer then reads as null.
    QPointer<VolumeScheduleSheet> self(this);
    // The picker opens at 15:00. The new slot starts at volume 0.5, and its label follows from the
    // chosen hour in the language in force at that moment.
    pickTime_(this, QTime(15, 0), [self](QTime time) {
        if (!self) return;
        const AppLocalizations& texts = AppLocalizations::of(self);
        if (auto* schedule = self->notifier())
            schedule->addSlot(
                VolumeSlot{time.hour(), time.minute(), 0.5, slotLabelForHour(texts, time.hour())});
    });
}

void VolumeScheduleSheet::pickTime(int index) {
    if (index < 0 || index >= state_.slotList.size()) return;
    // Copied because state_ may be replaced while the picker is open. The answer changes only hour
    // and minute; volume and label are those from when it opened.
    const VolumeSlot slot = state_.slotList[index];
    QPointer<VolumeScheduleSheet> self(this);
    pickTime_(this, QTime(slot.hour, slot.minute), [self, index, slot](QTime time) {
        if (!self) return;
        if (auto* schedule = self->notifier())
            schedule->updateSlot(index, slot.copyWith(time.hour(), time.minute(), std::nullopt));
    });
}

// Safe to repeat: it sets every text, colour and tile anew from state_, the skin and the language,
// and adds or drops only as many tiles as the slot count requires.
void VolumeScheduleSheet::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);

    styleLabel(title_, {skin.textPrimary, 18, 700, skin.titleFont});
    title_->setText(texts.volumeScheduleTitle());
    styleLabel(hint_, {skin.textSecondary, 12, 400, skin.bodyFont});
    hint_->setText(texts.volumeScheduleHint());
    switch_->setChecked(state_.enabled);

    const auto& slotList = state_.slotList;
    // Tiles belong to positions, not slots. When slot 1 of four is removed, the last tile goes and
    // the others are filled with the slots that moved up.
    while (tiles_.size() > slotList.size()) {
        // Later: the change may come from this very tile's remove button.
        VolumeSlotTile* gone = tiles_.takeLast();
        tileColumn_->removeWidget(gone);
        // Hidden now, since deleteLater leaves the widget in place until control returns to the
        // event loop.
        gone->hide();
        gone->deleteLater();
    }
    while (tiles_.size() < slotList.size()) {
        auto* tile = new VolumeSlotTile(this);
        tileColumn_->addWidget(tile);
        tiles_.append(tile);
    }
    // Only governs what the tile offers; the notifier's removeSlot makes its own check of the
    // count.
    const bool removable = slotList.size() >= kMinSlotsForRemoval;
    for (int i = 0; i < slotList.size(); ++i) {
        // The actions capture the position rather than the slot, so they are handed over afresh
        // with each refresh.
        VolumeSlotTile::Actions actions;
        actions.pickTime = [this, i] { pickTime(i); };
        actions.changeVolume = [this, i](double volume) {
            // A late call may find a shorter list than the one the tile was filled from, so the
            // index is tested before use.
            if (i >= state_.slotList.size()) return;
            if (auto* schedule = notifier())
                schedule->updateSlot(i, state_.slotList[i].copyWith(std::nullopt, std::nullopt, volume));
        };
        actions.remove = [this, i] {
            if (auto* schedule = notifier()) schedule->removeSlot(i);
        };
        // The highlight also needs the switch on: toggle first publishes the off state with the
        // old active index still in it.
        tiles_[i]->present(slotList[i], state_.enabled && state_.activeSlotIndex == i, state_.enabled,
                           removable, std::move(actions));
    }

    add_->setText(texts.add());
    LabelledButton::Look addLook;
    QColor addRim = skin.accent;
    addRim.setAlphaF(0.4);
    addLook.rim = addRim;
    addLook.foreground = skin.accent;
    addLook.radius = 8;
    add_->setLook(addLook);
    // The notifier's addSlot sets no upper limit; hiding the button at kMaxSlots is how the sheet
    // keeps one.
    add_->setVisible(slotList.size() < kMaxSlots);
    reset_->setText(texts.reset());
    LabelledButton::Look resetLook;
    resetLook.foreground = skin.textMuted;
    resetLook.bold = false;
    // The cast holds because the constructor creates reset_ as a LabelledButton.
    static_cast<LabelledButton*>(reset_)->setLook(resetLook);
    // The panel, its top line and the handle are drawn in paintEvent from the skin, so a skin
    // change needs a repaint as well.
    update();
}

// Texts and colours are copied into the child widgets, so a new language or skin shows only after
// a refresh. The event still goes on to the base class.
bool VolumeScheduleSheet::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

void VolumeScheduleSheet::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the top corners are round; the bottom edge runs straight from side to side.
    QPainterPath panel;
    const QRectF box(rect());
    constexpr qreal radius = 20;
    panel.moveTo(box.left(), box.bottom());
    panel.lineTo(box.left(), box.top() + radius);
    // Angles count anticlockwise from three o'clock, so this goes clockwise from the left edge
    // (180) to the top (90); the second arc goes on from 90 to 0.
    panel.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
    panel.lineTo(box.right() - radius, box.top());
    panel.arcTo(QRectF(box.right() - 2 * radius, box.top(), 2 * radius, 2 * radius), 90, -90);
    panel.lineTo(box.right(), box.bottom());
    panel.closeSubpath();
    p.fillPath(panel, skin.background);
    QColor line = skin.accent;
    line.setAlphaF(0.3);
    p.setPen(QPen(line, 1));
    // Inset by the radius to stay on the straight part of the top edge. At y 0.5 the one-pixel pen
    // covers exactly the first row.
    p.drawLine(QPointF(radius, 0.5), QPointF(box.right() - radius, 0.5));
    // Without this the handle would get an outline in the line's colour.
    p.setPen(Qt::NoPen);
    p.setBrush(skin.textMuted);
    // Centred: at width 360 it spans x 160 to 200. It ends at y 16, inside the layout's top margin
    // of 28.
    p.drawRoundedRect(QRectF((width() - 40) / 2.0, 12, 40, 4), 2, 2);
}

}  // namespace torvelina::playback
