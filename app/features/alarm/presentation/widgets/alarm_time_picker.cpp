#include "app/features/alarm/presentation/widgets/alarm_time_picker.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace torvelina::alarm {

AlarmTimePicker* AlarmTimePicker::open(QWidget* context, QTime initial, std::function<void(QTime)> chosen) {
    auto* picker = new AlarmTimePicker(context, initial, std::move(chosen));
    if (OverlayLayer* layer = OverlayLayer::of(context)) layer->open(picker);
    picker->field_->setFocus();
    return picker;
}

AlarmTimePicker::AlarmTimePicker(QWidget* context, QTime initial, std::function<void(QTime)> chosen)
    : chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("alarm-time-picker"));
    setFocusPolicy(Qt::StrongFocus);
    const PlayerSkin& skin = SkinScope::of(context ? context : this);
    const AppLocalizations& texts = AppLocalizations::of(context ? context : this);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("alarm-time-picker-panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    QColor rim = skin.accent;
    rim.setAlphaF(0.4);
    panel_->setStyleSheet(
        QStringLiteral("#alarm-time-picker-panel { background: %1; border: 1px solid %2; border-radius: 16px; }"
                       "QTimeEdit { color: %3; background: transparent; border: none; font-size: 48px; "
                       "font-weight: 300; selection-background-color: %4; selection-color: %1; }"
                       "QPushButton { color: %4; font-weight: 600; padding: 6px 14px; border: none; "
                       "background: transparent; }")
            .arg(skin.background.name(), rim.name(QColor::HexArgb), skin.textPrimary.name(), skin.accent.name()));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(28, 22, 28, 14);
    column->setSpacing(12);
    field_ = new QTimeEdit(initial, panel_);
    field_->setObjectName(QStringLiteral("alarm-time-field"));
    field_->setDisplayFormat(QStringLiteral("HH:mm"));
    field_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field_->setWrapping(true);
    field_->setAlignment(Qt::AlignCenter);
    column->addWidget(field_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(texts.cancel(), panel_);
    cancel->setObjectName(QStringLiteral("alarm-time-cancel"));
    auto* ok = new QPushButton(texts.ok(), panel_);
    ok->setObjectName(QStringLiteral("alarm-time-ok"));
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &AlarmTimePicker::dismiss);
    connect(ok, &QPushButton::clicked, this, &AlarmTimePicker::confirm);
}

void AlarmTimePicker::confirm() {
    if (closed_) return;
    const QTime time = field_->time();
    close();
    if (chosen_) chosen_(QTime(time.hour(), time.minute()));
}

void AlarmTimePicker::dismiss() { close(); }

void AlarmTimePicker::close() {
    if (closed_) return;
    closed_ = true;
    hide();
    deleteLater();
}

void AlarmTimePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void AlarmTimePicker::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void AlarmTimePicker::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void AlarmTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

}  // namespace torvelina::alarm
