/*
 * Builds the form for a custom station and runs it inside a glass bottom sheet. The widget only
 * reports outcomes through its signals; the dialog function connects them to the sheet, stores an
 * accepted station in a shared slot and closes the sheet. Its coroutine then wakes on the closing
 * and returns what the slot holds.
 */
#include "app/features/radio/presentation/widgets/add_radio_station_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace torvelina::radio {

namespace {
constexpr auto kRefusalShownFor = std::chrono::seconds(3);
}

AddRadioStationSheet::AddRadioStationSheet(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("addRadioStationSheet"));
    // Texts and skin are looked up from the parent where there is one, otherwise from this widget.
    const AppLocalizations& texts = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(texts.addRadioStation(), this);
    title->setObjectName(QStringLiteral("addRadioStationTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: %1;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    const QString fieldStyle =
        QStringLiteral("QLineEdit { background: rgba(255,255,255,14); border: 1px solid %1; border-radius: 8px; "
                       "color: %2; padding: 6px 8px; font-size: 13px; }")
            .arg(skin.border.name(), skin.textPrimary.name());
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("addStationName"));
    name_->setPlaceholderText(texts.stationNameHint());
    name_->setStyleSheet(fieldStyle);
    column->addWidget(name_);
    link_ = new QLineEdit(this);
    link_->setObjectName(QStringLiteral("addStationLink"));
    link_->setPlaceholderText(texts.streamLink());
    // This only advises an on-screen keyboard and restricts nothing, so the link still has to be
    // checked when it is added.
    link_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    link_->setStyleSheet(fieldStyle);
    column->addWidget(link_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(texts.cancel(), this);
    cancel->setObjectName(QStringLiteral("addStationCancel"));
    auto* add = new QPushButton(texts.add(), this);
    add->setObjectName(QStringLiteral("addStationAdd"));
    add->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &AddRadioStationSheet::cancelled);
    connect(add, &QPushButton::clicked, this, &AddRadioStationSheet::add);
    // Enter in the link field takes the same path as the Add button.
    connect(link_, &QLineEdit::returnPressed, this, &AddRadioStationSheet::add);
}

void AddRadioStationSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus waits for the next turn of the event loop, after the show event has been handled. With
    // the field as the timer's context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, name_, [name = name_] { name->setFocus(Qt::OtherFocusReason); });
}

void AddRadioStationSheet::add() {
    const std::optional<RadioStation> station =
        container_.notifier(radioProvider).addCustomStation(name_->text(), link_->text());
    // On a refusal no signal is emitted, so nothing closes the sheet and both fields keep their
    // text for another try.
    if (!station) {
        SnackBar::show(this, AppLocalizations::of(this).checkNameAndLink(), kRefusalShownFor);
        return;
    }
    emit added(*station);
}

QCoro::Task<std::optional<RadioStation>> showAddRadioStationDialog(QWidget* context, ProviderContainer& container) {
    // Shared between this coroutine and the handler below. It starts empty, so every way of
    // closing that never stores a station yields none.
    auto result = std::make_shared<std::optional<RadioStation>>();
    GlassBottomSheet::Options options;
    options.isScrollControlled = true;
    QFuture<QVariant> closed = showGlassBottomSheet(
        context, SkinScope::of(context),
        [&container, result](GlassBottomSheet& sheet) -> QWidget* {
            auto* content = new AddRadioStationSheet(container, &sheet);
            // The station is stored before the close, so it is in place when the closing wakes the
            // coroutine. The sheet is the connection's context, which ends the handler with it.
            QObject::connect(content, &AddRadioStationSheet::added, &sheet, [&sheet, result](const RadioStation& station) {
                *result = station;
                sheet.close(QVariant(true));
            });
            QObject::connect(content, &AddRadioStationSheet::cancelled, &sheet, [&sheet] { sheet.close(); });
            return content;
        },
        options);
    // Only the moment of closing matters here: the value passed to close is not read.
    co_await closed;
    co_return std::optional<RadioStation>(*result);
}

}  // namespace torvelina::radio
