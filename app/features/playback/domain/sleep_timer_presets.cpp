/*
 * Turns the timer's remaining time and its preset lengths into display text.
 */
#include "app/features/playback/domain/sleep_timer_presets.h"

#include "app/l10n/app_localizations.h"

#include <algorithm>

namespace torvelina {

QString formatSleepTimerRemaining(std::chrono::milliseconds remaining) {
    // Past the end shows "00:00" instead of a negative time; 59.9 s shows "00:59", and a day or
    // more "24:00:00".
    const auto seconds = std::clamp<long long>(
        std::chrono::duration_cast<std::chrono::seconds>(remaining).count(), 0, 24LL * 60 * 60);
    const auto twoDigits = [](long long value) { return QStringLiteral("%1").arg(value, 2, 10, QChar('0')); };
    const long long hours = seconds / 3600;
    const QString minutesAndSeconds = twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    if (hours == 0) return minutesAndSeconds;
    return twoDigits(hours) + u':' + minutesAndSeconds;
}

QString sleepTimerPresetLabel(const AppLocalizations& texts, int minutes) {
    // The first test also keeps 0, which divides evenly by 60, in minutes; 120 goes on as 2 hours.
    if (minutes < 60 || minutes % 60 != 0) return texts.timerMinutes(minutes);
    return texts.timerHours(minutes / 60);
}

}  // namespace torvelina
