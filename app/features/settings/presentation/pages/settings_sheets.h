#pragma once
// The sheets and choosers the settings rows open: playback speed, crossfade, sleep timer, the
// volume schedule, the button ring, the shuffle mode and the page to open on. Each takes the value
// it shows when it opens; a choice calls its setter and closes the sheet; closing it otherwise
// changes nothing. The option lists are built apart, so their marks can be checked alone.

#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"
#include "app/features/settings/presentation/widgets/settings_option_sheet.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina {

inline constexpr double kCrossfadeSheetHeightShare = 0.82;

// 0.5x … 2x; each option closer than 0.01 to `currentSpeed` is marked.
QList<SettingsOption> speedOptions(double currentSpeed, const AppLocalizations& texts);
// Off, 1, 2 and 3 seconds; the one equal to `currentSeconds` is marked.
QList<SettingsOption> crossfadeOptions(std::int64_t currentSeconds, const AppLocalizations& texts);
// With a timer running, "turn off" with what is left first; then 5 minutes … 1.5 hours, unmarked.
// The turn-off row's value is the text "off", the others' their minutes.
QList<SettingsOption> sleepTimerOptions(std::optional<std::chrono::milliseconds> remaining,
                                        const AppLocalizations& texts);

QCoro::Task<> showSpeedSheet(QPointer<QWidget> screen, ProviderContainer* container, double currentSpeed);
QCoro::Task<> showCrossfadeSheet(QPointer<QWidget> screen, ProviderContainer* container,
                                 std::int64_t currentSeconds);
QCoro::Task<> showSleepTimerSheet(QPointer<QWidget> screen, ProviderContainer* container,
                                  playback::SleepTimerState timer);
void showVolumeScheduleSheet(QWidget* screen, ProviderContainer* container);
QCoro::Task<> chooseButtonRing(QPointer<QWidget> screen, ProviderContainer* container);
QCoro::Task<> chooseShuffleMode(QPointer<QWidget> screen, ProviderContainer* container);
QCoro::Task<> chooseStartupSection(QPointer<QWidget> screen, ProviderContainer* container);

}  // namespace torvelina
