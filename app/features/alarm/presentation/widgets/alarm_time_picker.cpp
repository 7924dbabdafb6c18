/*
 * Builds a panel with a time field and two buttons, and opens it in the overlay layer found from
 * the context widget. OK and the Enter keys lead to the same confirm step, which closes the entry
 * first and then calls the callback. Cancelling closes the entry without calling it.
 */
#include "app/features/alarm/presentation/widgets/alarm_time_picker.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace torvelina::alarm {

namespace {

// Large digits on the page's own dark background, the buttons in the accent.
DimmedPanelEntry::Look pickerLook(const PlayerSkin& skin) {
    // %1 is the text colour, %2 the accent and %3 the background. The accent serves both the
    // buttons and the selection behind the digits, where the background colour becomes the text
    // colour to keep the selected section readable.
    const QString rules = QStringLiteral(
                              "QTimeEdit { color: %1; background: transparent; border: none; "
                              "font-size: 48px; font-weight: 300; selection-background-color: %2; "
                              "selection-color: %3; }"
                              "QPushButton { color: %2; font-weight: 600; padding: 6px 14px; "
                              "border: none; background: transparent; }")
                              .arg(skin.textPrimary.name(), skin.accent.name(), skin.background.name());
    return DimmedPanelEntry::Look(QStringLiteral("alarm-time-picker-panel"), skin.background, skin.accent)
        .withRimOpacity(0.4)
        .withRadius(16)
        .withChildRules(rules)
        .withDimAlpha(150);
}

}  // namespace

AlarmTimePicker* AlarmTimePicker::open(QWidget* context, QTime initial, std::function<void(QTime)> chosen) {
    auto* picker = new AlarmTimePicker(context, initial, std::move(chosen));
    if (OverlayLayer* layer = OverlayLayer::of(context)) layer->open(picker);
    // Focus goes to the field after the layer has taken the picker, so the time can be typed
    // without a click first.
    picker->field_->setFocus();
    return picker;
}

AlarmTimePicker::AlarmTimePicker(QWidget* context, QTime initial, std::function<void(QTime)> chosen)
    : DimmedPanelEntry(pickerLook(SkinScope::of(context))), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("alarm-time-picker"));
    // Without a context widget the texts are looked up from the picker itself.
    const AppLocalizations& texts = AppLocalizations::of(context ? context : this);
    QWidget* panel = this->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 22, 28, 14);
    column->setSpacing(12);
    field_ = new QTimeEdit(initial, panel);
    field_->setObjectName(QStringLiteral("alarm-time-field"));
    field_->setDisplayFormat(QStringLiteral("HH:mm"));
    field_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With wrapping, stepping the hour up from 23 goes to 00 instead of stopping.
    field_->setWrapping(true);
    field_->setAlignment(Qt::AlignCenter);
    column->addWidget(field_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(texts.cancel(), panel);
    cancel->setObjectName(QStringLiteral("alarm-time-cancel"));
    auto* ok = new QPushButton(texts.ok(), panel);
    ok->setObjectName(QStringLiteral("alarm-time-ok"));
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &AlarmTimePicker::dismiss);
    connect(ok, &QPushButton::clicked, this, &AlarmTimePicker::confirm);
}

void AlarmTimePicker::confirm() {
    const QTime time = field_->time();
    // The time is read before closing. When closeEntry() returns false the callback is skipped, so
    // a confirm that did not close the entry gives no answer.
    if (!closeEntry()) return;
    // The time is rebuilt from hour and minute because the field shows no seconds but can carry
    // them from the initial time: 07:30:45 is passed on as 07:30:00.
    if (chosen_) chosen_(QTime(time.hour(), time.minute()));
}

void AlarmTimePicker::dismiss() { closeEntry(); }

void AlarmTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    // Other keys keep the base panel's handling.
    DimmedPanelEntry::keyPressEvent(event);
}

}  // namespace torvelina::alarm
