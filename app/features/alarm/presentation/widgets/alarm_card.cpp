/*
 * Shows one alarm from a copy taken at construction and reports what the user wants through the
 * callbacks in Actions. Nothing here changes that copy: a click on the switch, a click on the card
 * and a confirmed delete each only call toggle, edit or remove, and a callback that is not set is
 * skipped. refresh() fills the labels from the copy and paintEvent() draws the ground, both dimmed
 * while the alarm is off. A read-only card has a disabled switch, no delete button and no reaction
 * to clicks.
 */
#include "app/features/alarm/presentation/widgets/alarm_card.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/alarm/presentation/widgets/alarm_texts.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/message_dialog.h"
#include "app/shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace torvelina::alarm {

namespace {

// There is no default branch, so a compiler that checks switches can point out a category added
// later. Until it gets a case, such a category falls through to the alarm icon.
MaterialIcon categoryIcon(AlarmCategory category) {
    switch (category) {
        case AlarmCategory::medicine:
            return icons::medicationRounded;
        case AlarmCategory::custom:
            return icons::notificationsRounded;
        case AlarmCategory::alarm:
            break;
    }
    return icons::alarmRounded;
}

// The square tile with the category's icon.
class CategoryIcon : public QWidget {
public:
    // Category and state are fixed here; the skin's colours are read afresh at each paint.
    CategoryIcon(AlarmCategory category, bool enabled, QWidget* parent)
        : QWidget(parent), category_(category), enabled_(enabled) {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = enabled_ ? skin.accent : skin.textMuted;
        fill.setAlphaF(enabled_ ? 0.16 : 0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // An inset of 12 on every side leaves a 24 px square for the icon in the 48 px tile.
        MaterialIcons::paint(p, categoryIcon(category_), QRectF(rect()).adjusted(12, 12, -12, -12),
                             enabled_ ? skin.accent : skin.textMuted);
    }

private:
    AlarmCategory category_;
    bool enabled_;
};

// The note before the sound's name.
class NoteIcon : public QWidget {
public:
    explicit NoteIcon(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        MaterialIcons::paint(p, icons::musicNoteRounded, QRectF(rect()), SkinScope::of(this).textSecondary);
    }
};

}  // namespace

AlarmCard::AlarmCard(AlarmModel alarm, Actions actions, bool readOnly, QWidget* parent)
    : QWidget(parent), alarm_(std::move(alarm)), actions_(std::move(actions)), readOnly_(readOnly) {
    // The id in the names of the card, its switch and its delete button tells the cards of a list
    // apart.
    setObjectName(QStringLiteral("alarm-card-") + alarm_.id);
    setCursor(readOnly_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    icon_ = new CategoryIcon(alarm_.category, alarm_.isEnabled, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("alarm-card-time"));
    column->addWidget(time_);
    label_ = new ElidedLabel(this);
    label_->setObjectName(QStringLiteral("alarm-card-label"));
    column->addWidget(label_);
    repeat_ = new QLabel(this);
    repeat_->setObjectName(QStringLiteral("alarm-card-repeat"));
    column->addWidget(repeat_);
    // The note and the sound's name sit in a widget of their own, so refresh() can hide both with
    // one call.
    soundRow_ = new QWidget(this);
    auto* sound = new QHBoxLayout(soundRow_);
    sound->setContentsMargins(0, 2, 0, 0);
    sound->setSpacing(4);
    sound->addWidget(new NoteIcon(soundRow_));
    sound_ = new ElidedLabel(soundRow_);
    sound_->setObjectName(QStringLiteral("alarm-card-sound"));
    sound->addWidget(sound_, 1);
    column->addWidget(soundRow_);
    row->addLayout(column, 1);

    switch_ = new ToggleSwitch(this);
    switch_->setObjectName(QStringLiteral("alarm-switch-") + alarm_.id);
    switch_->setChecked(alarm_.isEnabled);
    switch_->setEnabled(!readOnly_);
    // Clicking flips the switch first, so with the alarm on it turns off, is put back to on here,
    // and then toggle() is asked to make the change. Listening to clicked rather than toggled
    // keeps the setChecked() from calling this handler again.
    connect(switch_, &QAbstractButton::clicked, this, [this] {
        // The switch shows the stored alarm, not its own click.
        switch_->setChecked(alarm_.isEnabled);
        if (actions_.toggle) actions_.toggle();
    });
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    if (!readOnly_) {
        delete_ = new IconButton(icons::deleteOutlineRounded, 22, this);
        delete_->setObjectName(QStringLiteral("alarm-delete-") + alarm_.id);
        delete_->setIconColor(QColor::fromRgba(TorvelinaColors::error));
        connect(delete_, &QAbstractButton::clicked, this, &AlarmCard::confirmDelete);
        row->addWidget(delete_, 0, Qt::AlignVCenter);
    }
    refresh();
}

// Asks first, naming the alarm by time and label, and returns while the dialog is still open; the
// removal happens later, in the continuation.
void AlarmCard::confirmDelete() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    MessageDialog* dialog = MessageDialog::open(
        this, texts.deleteAlarmQuestion(), alarm_.timeString() + QStringLiteral(" · ") + alarm_.label,
        {{texts.cancel(), QStringLiteral("alarm-cancel-delete"), {}, false},
         {texts.delete_(), QStringLiteral("alarm-confirm-delete"), QColor::fromRgba(TorvelinaColors::error), true}});
    QPointer<AlarmCard> self(this);
    dialog->answer().then(this, [self](int answer) {
        // The answer 1 stands for the delete button, second in the list above when counting from
        // 0; cancel is 0. Changing the order of the buttons means changing this number. Any other
        // answer removes nothing.
        if (self && answer == 1 && self->actions_.remove) self->actions_.remove();
    });
}

void AlarmCard::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    const bool on = alarm_.isEnabled;
    styleLabel(time_, {on ? skin.textPrimary : skin.textMuted, 34, 300, skin.titleFont});
    time_->setText(alarm_.timeString());
    styleLabel(label_, {on ? skin.textSecondary : skin.textMuted, 14, 500, skin.bodyFont});
    label_->setText(alarm_.label);
    styleLabel(repeat_, {on ? skin.accent : skin.textMuted, 12, 600, skin.bodyFont});
    repeat_->setText(localizedRepeat(texts, alarm_.repeatDays));
    // An alarm without repeat days shows no repeat line at all.
    repeat_->setVisible(!alarm_.repeatDays.isEmpty());
    // A missing path is treated like an empty one, and either hides the whole sound row.
    const QString soundPath = alarm_.soundPath.value_or(QString());
    soundRow_->setVisible(!soundPath.isEmpty());
    styleLabel(sound_, {skin.textSecondary, 12, 400, skin.bodyFont});
    sound_->setText(alarmSoundName(soundPath));
    // A read-only card creates no delete button, hence the test.
    if (delete_) delete_->setToolTip(texts.deleteAlarmTooltip());
    // The labels repaint themselves, but the ground is painted by the card from the skin and needs
    // its own request.
    update();
}

void AlarmCard::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = skin.surface;
    fill.setAlphaF(alarm_.isEnabled ? 0.92 : 0.6);
    p.setBrush(fill);
    if (alarm_.isEnabled) {
        QColor rim = skin.accent;
        rim.setAlphaF(0.55);
        p.setPen(QPen(rim, 1.2));
    } else {
        p.setPen(Qt::NoPen);
    }
    // The inset of 0.6 is half the 1.2 pen, so the rim of an enabled alarm stays inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 16, 16);
}

void AlarmCard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press, even when the pointer has moved away.
    // The position test therefore lets the user cancel by dragging off the card before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !readOnly_ &&
        actions_.edit) {
        actions_.edit();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool AlarmCard::event(QEvent* event) {
    // Texts and colours are set on the labels rather than looked up when painting, so a new
    // language or skin has to run refresh().
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::alarm
