/*
 * Keeps the alarm being entered in plain fields and treats the widgets as a view of them. The
 * pickers, day chips and clear buttons change a field and then call refresh(), which rewrites
 * texts, colours and visibility from the fields; typing in the label field only updates label_.
 * Saving runs from save() through built(), which turns the fields into an AlarmModel, to
 * runSave(), which awaits the save action. saving_ blocks a second save meanwhile and is lowered
 * again when the save fails. Callbacks that can arrive after the sheet is gone hold it through a
 * QPointer and test that first.
 */
#include "app/features/alarm/presentation/widgets/add_alarm_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/alarm/presentation/widgets/alarm_station_list.h"
#include "app/features/alarm/presentation/widgets/alarm_texts.h"
#include "app/features/alarm/presentation/widgets/alarm_time_picker.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/message_dialog.h"
#include "platform/state/async_tasks.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::alarm {

namespace {

// A row of the sheet that opens a picker when clicked: rounded, faintly filled.
class PickerRow : public QAbstractButton {
public:
    explicit PickerRow(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = skin.textPrimary;
        fill.setAlphaF(underMouse() || hasFocus() ? 0.08 : 0.05);
        QColor rim = skin.border;
        p.setBrush(fill);
        p.setPen(QPen(rim, 1));
        // The half-pixel inset keeps the 1 px rim wholly inside the widget, so it is not clipped
        // at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

// One day of the week: a square chip, drawn selected while the day is in the repeat list.
class DayChip : public QAbstractButton {
public:
    explicit DayChip(QWidget* parent) : QAbstractButton(parent) {
        // A click flips the chip before clicked is sent, but toggleDay() ends in refresh(), which
        // sets the checked state again from repeatDays_. The list decides, not the chip.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = isChecked() ? skin.accent : skin.textPrimary;
        fill.setAlphaF(isChecked() ? 0.22 : 0.05);
        p.setBrush(fill);
        p.setPen(QPen(isChecked() ? skin.accent : skin.border, isChecked() ? 1.4 : 1.0));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        QFont font = this->font();
        font.setPixelSize(12);
        font.setBold(isChecked());
        p.setFont(font);
        p.setPen(isChecked() ? skin.accent : skin.textSecondary);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// An icon that lets the clicks through to its row.
class RowIcon : public QWidget {
public:
    RowIcon(MaterialIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setFixedSize(24, 24);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setIcon(MaterialIcon icon) {
        icon_ = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        MaterialIcons::paint(p, icon_, QRectF(rect()), SkinScope::of(this).accent);
    }

private:
    MaterialIcon icon_;
};

// Labels inside a PickerRow must let the mouse through; otherwise a click on the text would not
// reach the row and its picker would not open.
QLabel* passiveLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ElidedLabel* passiveElided(QWidget* parent, const QString& name) {
    auto* label = new ElidedLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Blocks until the dialog closes, and turns the empty path of a cancelled dialog into nullopt. The
// filter is one group built from the extension list, in the form "Audio (*.mp3 *.flac ...)".
std::optional<QString> pickSoundInDialog(QWidget* parent, const QString& title) {
    QStringList patterns;
    for (const QString& extension : AddAlarmSheet::kSoundExtensions) patterns << QStringLiteral("*.") + extension;
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(),
                                                      QStringLiteral("Audio (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

// Written without the dot, because pickSoundInDialog() puts "*." before each entry.
const QStringList AddAlarmSheet::kSoundExtensions{
    QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("wav"),  QStringLiteral("m4a"),
    QStringLiteral("aac"), QStringLiteral("ogg"),  QStringLiteral("opus"), QStringLiteral("wma"),
    QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("ape")};

// category_ reads the member setup_, not the parameter, which has been moved from by then; this
// relies on setup_ being declared before category_ in the class. The three standard pickers are
// installed here and stay until a setter replaces them.
AddAlarmSheet::AddAlarmSheet(Setup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      category_(setup_.initialCategory),
      pickTime_([](QWidget* parent, QTime initial, std::function<void(QTime)> chosen) {
          AlarmTimePicker::open(parent, initial, std::move(chosen));
      }),
      pickSound_(pickSoundInDialog),
      pickStation_(openAlarmStationList) {
    setObjectName(QStringLiteral("add-alarm-sheet"));
    if (setup_.editAlarm) {
        const AlarmModel& edit = *setup_.editAlarm;
        hour_ = int(edit.hour);
        minute_ = int(edit.minute);
        label_ = edit.label;
        category_ = edit.category;
        repeatDays_ = edit.repeatDays;
        // The alarm's own sound wins, and the opener's initial sound only fills the gap when the
        // alarm has none. initialLabel and initialCategory are not used for an edited alarm.
        soundPath_ = edit.soundPath ? edit.soundPath : setup_.initialSoundPath;
        radioUrl_ = edit.radioUrl;
        radioName_ = edit.radioName;
    } else {
        // A new alarm starts one minute from now. Only the time of day is kept, so opening the
        // sheet at 23:59:30 gives 00:00.
        const QTime soon = setup_.now().addSecs(60).time();
        hour_ = soon.hour();
        minute_ = soon.minute();
        label_ = setup_.initialLabel.value_or(QString());
        soundPath_ = setup_.initialSoundPath;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 30, 24, 22);  // the drag handle is painted in the top margin
    column->setSpacing(14);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("add-alarm-title"));
    column->addWidget(title_);

    auto* timeButton = new PickerRow(this);
    timeButton->setObjectName(QStringLiteral("alarm-time-button"));
    auto* timeRow = new QHBoxLayout(timeButton);
    timeRow->setContentsMargins(0, 6, 0, 6);
    time_ = passiveLabel(timeButton, QStringLiteral("alarm-time-text"));
    time_->setAlignment(Qt::AlignCenter);
    timeRow->addWidget(time_);
    connect(timeButton, &QAbstractButton::clicked, this, &AddAlarmSheet::pickTime);
    column->addWidget(timeButton);

    labelField_ = new QLineEdit(label_, this);
    labelField_->setObjectName(QStringLiteral("alarm-label-field"));
    // textEdited is sent for the user's typing only, so the setText() in save() does not come back
    // through here.
    connect(labelField_, &QLineEdit::textEdited, this, [this](const QString& text) { label_ = text; });
    column->addWidget(labelField_);

    auto* days = new QHBoxLayout;
    days->setSpacing(8);
    // The same number, 0 to 6, is the chip's place in dayChips_, the value stored in repeatDays_
    // and the argument of shortDayName(). The lambda copies it, so each chip keeps its own day.
    for (int day = 0; day < 7; ++day) {
        auto* chip = new DayChip(this);
        chip->setObjectName(QStringLiteral("alarm-day-%1").arg(day));
        connect(chip, &QAbstractButton::clicked, this, [this, day] { toggleDay(day); });
        days->addWidget(chip);
        dayChips_ << chip;
    }
    days->addStretch();
    column->addLayout(days);

    auto* songRow = new PickerRow(this);
    songRow->setObjectName(QStringLiteral("alarm-song-picker"));
    auto* song = new QHBoxLayout(songRow);
    song->setContentsMargins(14, 10, 10, 10);
    song->setSpacing(12);
    songIcon_ = new RowIcon(icons::notificationsActiveRounded, songRow);
    song->addWidget(songIcon_);
    auto* songLines = new QVBoxLayout;
    songLines->setSpacing(2);
    songCaption_ = passiveLabel(songRow, QStringLiteral("alarm-song-caption"));
    songLines->addWidget(songCaption_);
    songName_ = passiveElided(songRow, QStringLiteral("alarm-selected-song-name"));
    songLines->addWidget(songName_);
    song->addLayout(songLines, 1);
    songEnd_ = new IconButton(icons::folderOpenRounded, 22, songRow);
    // This button serves only as a picture at the end of the row: its clicks fall through to the
    // row and open the picker. clearSong_ keeps its own clicks, so clearing does not open the
    // picker as well. refresh() shows one of the two at a time.
    songEnd_->setAttribute(Qt::WA_TransparentForMouseEvents);
    song->addWidget(songEnd_);
    clearSong_ = new IconButton(icons::closeRounded, 20, songRow);
    clearSong_->setObjectName(QStringLiteral("alarm-clear-song-button"));
    connect(clearSong_, &QAbstractButton::clicked, this, [this] {
        soundPath_.reset();
        refresh();
    });
    song->addWidget(clearSong_);
    connect(songRow, &QAbstractButton::clicked, this, &AddAlarmSheet::pickSound);
    column->addWidget(songRow);

    auto* radioRow = new PickerRow(this);
    radioRow->setObjectName(QStringLiteral("alarm-radio-picker"));
    auto* radio = new QHBoxLayout(radioRow);
    radio->setContentsMargins(14, 10, 10, 10);
    radio->setSpacing(12);
    radio->addWidget(new RowIcon(icons::radioOutlined, radioRow));
    auto* radioLines = new QVBoxLayout;
    radioLines->setSpacing(2);
    radioCaption_ = passiveLabel(radioRow, QStringLiteral("alarm-radio-caption"));
    radioLines->addWidget(radioCaption_);
    radioNameLabel_ = passiveElided(radioRow, QStringLiteral("alarm-selected-radio-name"));
    radioLines->addWidget(radioNameLabel_);
    radio->addLayout(radioLines, 1);
    radioEnd_ = new IconButton(icons::chevronRightRounded, 22, radioRow);
    radioEnd_->setAttribute(Qt::WA_TransparentForMouseEvents);
    radio->addWidget(radioEnd_);
    clearRadio_ = new IconButton(icons::closeRounded, 20, radioRow);
    clearRadio_->setObjectName(QStringLiteral("alarm-clear-radio-button"));
    // The address and the name go together, since refresh() judges by the address alone whether a
    // station is chosen and built() copies both.
    connect(clearRadio_, &QAbstractButton::clicked, this, [this] {
        radioUrl_.reset();
        radioName_.reset();
        refresh();
    });
    radio->addWidget(clearRadio_);
    connect(radioRow, &QAbstractButton::clicked, this, &AddAlarmSheet::pickStation);
    column->addWidget(radioRow);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("alarm-no-vibration-note"));
    note_->setWordWrap(true);
    column->addWidget(note_);

    // The button and the spinner share one grid cell, which puts the spinner over the middle of
    // the button while a save runs.
    auto* saveRow = new QGridLayout;
    saveButton_ = new LabelledButton(this);
    saveButton_->setObjectName(QStringLiteral("alarm-save-button"));
    saveButton_->setFixedHeight(48);
    connect(saveButton_, &QAbstractButton::clicked, this, &AddAlarmSheet::save);
    saveRow->addWidget(saveButton_, 0, 0);
    spinner_ = new BusySpinner(20, QColor::fromRgba(0xFF0A0A0A), this);
    spinner_->setObjectName(QStringLiteral("alarm-save-progress"));
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    saveRow->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    column->addLayout(saveRow);
    // Has to come last: refresh() uses the widgets created above without checking the pointers.
    refresh();
}

// The chosen time comes back through a callback, possibly after the sheet has been destroyed,
// hence the QPointer. An invalid time leaves hour_ and minute_ as they were.
void AddAlarmSheet::pickTime() {
    QPointer<AddAlarmSheet> self(this);
    pickTime_(this, QTime(hour_, minute_), [self](QTime time) {
        if (!self || !time.isValid()) return;
        self->hour_ = time.hour();
        self->minute_ = time.minute();
        self->refresh();
    });
}

void AddAlarmSheet::pickSound() {
    QPointer<AddAlarmSheet> self(this);
    const std::optional<QString> path = pickSound_(this, AppLocalizations::of(this).chooseAlarmSongDialog());
    // The standard dialog runs its own event loop, in which the sheet can be deleted, so self is
    // tested before any member is touched. A cancelled dialog keeps the sound chosen earlier.
    if (!self || !path || path->isEmpty()) return;
    soundPath_ = *path;
    refresh();
}

void AddAlarmSheet::pickStation() {
    // The favourites are asked for at each click, so stations added while the sheet is open are
    // offered too. A missing callback counts as an empty list, which leads to the hint instead of
    // the picker.
    const QList<radio::RadioStation> favorites = setup_.favorites ? setup_.favorites() : QList<radio::RadioStation>{};
    if (favorites.isEmpty()) {
        const AppLocalizations& texts = AppLocalizations::of(this);
        MessageDialog::open(this, texts.alarmNoFavoritesTitle(), texts.alarmNoFavoritesHint(),
                            {{texts.ok(), QStringLiteral("alarm-no-favorites-ok"), SkinScope::of(this).accent, true}});
        return;
    }
    QPointer<AddAlarmSheet> self(this);
    // The address of the present choice goes along, or an empty string when there is none. Name
    // and address are replaced together from the station taken.
    pickStation_(this, favorites, radioUrl_.value_or(QString()), [self](const radio::RadioStation& station) {
        if (!self) return;
        self->radioUrl_ = station.streamUrl;
        self->radioName_ = station.name;
        self->refresh();
    });
}

// Removing and adding again moves a day to the end: with 1, 3 stored, toggling 1 leaves 3, and
// toggling 1 once more gives 3, 1. removeAll() also clears a day that a stored alarm lists twice.
void AddAlarmSheet::toggleDay(int day) {
    QList<std::int64_t> days = repeatDays_;
    if (days.contains(day))
        days.removeAll(day);
    else
        days.append(day);
    repeatDays_ = days;
    refresh();
}

// Not const, because a label that is empty or only spaces is replaced in label_ itself by the
// default text. Otherwise only the copy in the alarm is trimmed: " Gym " is saved as "Gym" while
// label_ keeps its spaces. The model starts fresh rather than as a copy of editAlarm, so a field
// of the edited alarm survives only if it is assigned here.
AlarmModel AddAlarmSheet::built() {
    if (label_.trimmed().isEmpty()) label_ = AppLocalizations::of(this).alarmDefaultLabel();
    AlarmModel alarm;
    // An edited alarm keeps its id, so the save action can tell which one it is; a new one takes
    // the current time in milliseconds since the epoch, written as a string.
    alarm.id = setup_.editAlarm ? setup_.editAlarm->id : QString::number(setup_.now().toMSecsSinceEpoch());
    alarm.hour = hour_;
    alarm.minute = minute_;
    alarm.label = label_.trimmed();
    // Editing does not switch an alarm on: one that was off is saved as off, while a new one
    // starts on.
    alarm.isEnabled = setup_.editAlarm ? setup_.editAlarm->isEnabled : true;
    alarm.repeatDays = repeatDays_;
    alarm.category = category_;
    alarm.soundPath = soundPath_;
    // Set for edited alarms as well, whatever the stored one held.
    alarm.vibrate = false;
    alarm.radioUrl = radioUrl_;
    alarm.radioName = radioName_;
    return alarm;
}

void AddAlarmSheet::save() {
    if (saving_) return;
    const AlarmModel alarm = built();
    // Shows the default label if built() has just filled it in, so the field and the saved alarm
    // agree.
    labelField_->setText(label_);
    // Must be set before runSave() is called. A QCoro task starts running at once, so a save that
    // fails without waiting would clear the flag first and a later assignment would lock the
    // sheet.
    saving_ = true;
    refresh();
    startDetached(runSave(QPointer<AddAlarmSheet>(this), alarm), "saving an alarm");
}

// Static, with the alarm passed by value, so that the coroutine frame owns what it needs and does
// not hold a bare this. The sheet can disappear during the await, which is why self is tested
// again after it.
QCoro::Task<> AddAlarmSheet::runSave(QPointer<AddAlarmSheet> self, AlarmModel alarm) {
    if (!self || !self->setup_.onSave) co_return;
    auto saving = self->setup_.onSave(alarm);
    const Result<void> saved = co_await saving;
    if (!self) co_return;
    if (saved.ok()) {
        // The flag stays set: the sheet is on its way out.
        if (self->setup_.close) self->setup_.close();
        // Nothing may use the sheet after close(), which may have destroyed it.
        co_return;
    }
    // The sheet is made usable again before the dialog opens. The fields were not touched by the
    // save, so the user can correct the entry or press save again.
    self->saving_ = false;
    self->refresh();
    const AppLocalizations& texts = AppLocalizations::of(self);
    MessageDialog::open(self, texts.alarmNotEnabled(), QString::fromStdString(saved.errorMessage()),
                        {{texts.ok(), QStringLiteral("alarm-not-enabled-ok"), SkinScope::of(self).accent, true}});
}

// Safe to repeat at any time, as it derives everything from the fields, the skin and the language.
// It leaves the text of labelField_ alone so that typing is not disturbed.
void AddAlarmSheet::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    styleLabel(title_, {skin.textPrimary, 20, 700, skin.titleFont});
    title_->setText(setup_.editAlarm ? texts.editAlarm() : texts.newAlarm());
    styleLabel(time_, {skin.textPrimary, 56, 300, skin.titleFont});
    // Both parts are padded to two digits: 7 and 5 become "07:05".
    time_->setText(QStringLiteral("%1:%2").arg(hour_, 2, 10, QLatin1Char('0')).arg(minute_, 2, 10, QLatin1Char('0')));
    labelField_->setPlaceholderText(texts.alarmLabelHint());
    labelField_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: rgba(255,255,255,14); border: 1px "
                                              "solid %2; border-radius: 12px; padding: 10px 12px; font-size: 15px; }")
                                   .arg(skin.textPrimary.name(), skin.border.name()));
    for (int day = 0; day < dayChips_.size(); ++day) {
        // dayChips_ and songIcon_ are declared as plain QWidget because their real classes exist
        // only in this source file. The casts hold as long as the constructor puts nothing else
        // there.
        auto* chip = static_cast<QAbstractButton*>(dayChips_[day]);
        chip->setText(shortDayName(texts, day));
        // setChecked() does not send clicked, so this cannot run toggleDay() again.
        chip->setChecked(repeatDays_.contains(day));
    }

    // An empty path counts as no sound, the same as a missing one.
    const bool hasSound = soundPath_ && !soundPath_->isEmpty();
    static_cast<RowIcon*>(songIcon_)->setIcon(hasSound ? icons::musicNoteRounded : icons::notificationsActiveRounded);
    styleLabel(songCaption_, {skin.textSecondary, 12, 500, skin.bodyFont});
    songCaption_->setText(texts.alarmSong());
    styleLabel(songName_, {hasSound ? skin.textPrimary : skin.accent, 14, hasSound ? 400 : 600, skin.bodyFont});
    songName_->setText(hasSound ? alarmSoundName(*soundPath_) : texts.chooseSong());
    songEnd_->setIconColor(skin.textSecondary);
    songEnd_->setVisible(!hasSound);
    clearSong_->setIconColor(skin.textSecondary);
    clearSong_->setVisible(hasSound);

    const bool hasStation = radioUrl_.has_value();
    styleLabel(radioCaption_, {skin.textSecondary, 12, 500, skin.bodyFont});
    radioCaption_->setText(texts.alarmWakeRadio());
    styleLabel(radioNameLabel_, {hasStation ? skin.textPrimary : skin.accent, 14, hasStation ? 400 : 600, skin.bodyFont});
    // A station without a name is shown by its address.
    radioNameLabel_->setText(hasStation ? radioName_.value_or(*radioUrl_) : texts.alarmChooseStation());
    radioEnd_->setIconColor(skin.textSecondary);
    radioEnd_->setVisible(!hasStation);
    clearRadio_->setIconColor(skin.textSecondary);
    clearRadio_->setVisible(hasStation);

    styleLabel(note_, {skin.textMuted, 12, 400, skin.bodyFont});
    note_->setText(texts.windowsNoVibration());

    LabelledButton::Look look;
    look.fill = skin.accent;
    look.foreground = QColor::fromRgba(0xFF0A0A0A);
    look.radius = 14;
    look.fontPixelSize = 15;
    saveButton_->setLook(look);
    // The caption is blanked during a save to leave room for the spinner drawn over the button.
    saveButton_->setText(saving_ ? QString() : (setup_.editAlarm ? texts.save() : texts.add()));
    saveButton_->setEnabled(!saving_);
    spinner_->setVisible(saving_);
}

void AddAlarmSheet::paintEvent(QPaintEvent*) {
    // The drag handle.
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor handle = skin.textSecondary;
    handle.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(handle);
    // The bar is 40 by 4 and centred: in a sheet 400 wide it runs from x 180 to 220. It covers y
    // 10 to 14, within the 30 px top margin that the layout leaves free.
    p.drawRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
}

// A change of language or skin rebuilds the texts and colours from the fields, so nothing entered
// is lost. The event still goes on to QWidget.
bool AddAlarmSheet::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::alarm
