/*
 * Turns a slot's numbers and stored label into display text, taking the words from the
 * localizations passed in and keeping nothing between calls.
 */
#include "app/features/playback/presentation/widgets/volume_slot_texts.h"

#include "app/l10n/app_localizations.h"

namespace torvelina::playback {

QString formattedSlotTime(const VolumeSlot& slot) {
    // Both fields are zero-padded to two digits, so 7 and 5 give "07:05".
    return QStringLiteral("%1:%2").arg(slot.hour, 2, 10, QChar('0')).arg(slot.minute, 2, 10, QChar('0'));
}

QString slotLabelForHour(const AppLocalizations& texts, int hour) {
    if (hour >= 6 && hour <= 11) return texts.morning();
    if (hour >= 12 && hour <= 17) return texts.day();
    if (hour >= 18 && hour <= 22) return texts.evening();
    // Night wraps past midnight: 23 and 0 to 5 both end here.
    return texts.night();
}

QString localizedSlotLabel(const AppLocalizations& texts, const QString& label) {
    // Lower-casing lets "Morning" and "MORNING" match too.
    const QString key = label.toLower();
    if (key == QStringLiteral("утро") || key == QStringLiteral("morning")) return texts.morning();
    if (key == QStringLiteral("день") || key == QStringLiteral("day")) return texts.day();
    if (key == QStringLiteral("вечер") || key == QStringLiteral("evening")) return texts.evening();
    if (key == QStringLiteral("ночь") || key == QStringLiteral("night")) return texts.night();
    return label;
}

}  // namespace torvelina::playback
