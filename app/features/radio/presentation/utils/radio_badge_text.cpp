/*
 * Chooses a station's badge by testing cases in a fixed order, where the first match wins: a
 * failed play, then the dossier's own result, then the scan measurement. Reordering the tests
 * changes which source is believed.
 */
#include "app/features/radio/presentation/utils/radio_badge_text.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"

#include <cmath>

namespace torvelina::radio {

namespace {

QString burstNote(const AppLocalizations& texts, const std::optional<std::int64_t>& burstMs) {
    // An unknown burst leaves the note empty, while a known value of zero or less has its own
    // wording.
    if (!burstMs) return {};
    if (*burstMs <= 0) return texts.badgeNoBurstNote();
    return texts.badgeBurstNote(RadioBadgeText::seconds(*burstMs));
}

}  // namespace

QString RadioBadgeText::seconds(std::int64_t ms) {
    // Stopping at 950 keeps one-decimal rounding from reaching 1.0: 949 ms shows as 0.9, and 950
    // ms rounds to a whole 1 below.
    if (ms < 950) return fmtSeconds(double(ms) / 1000.0, 1);
    // Rounding can reach the limit itself: 59'600 ms reads as 60 seconds, not as over a minute.
    if (ms < 60'000) return fmtSeconds(std::round(double(ms) / 1000.0), 0);
    return L10n::current().longerThanMinute();
}

std::optional<RadioBadgeText> RadioBadgeText::describe(const std::optional<RadioScanMeasurement>& measurement,
                                                       const RadioStationStanding& standing) {
    const AppLocalizations& texts = L10n::current();
    // Outside tier 3 a failed last play does not decide the badge, and the later cases are tried.
    if (standing.lastFailed && standing.tier == 3)
        return RadioBadgeText{texts.badgeNotPlayed(), texts.badgeNotPlayedHint(), RadioBadgeTone::bad};
    if (standing.fromDossier && standing.dossierMs) {
        const QString heard = QStringLiteral("\u266A ") + seconds(*standing.dossierMs);
        if (standing.stalls == 0)
            return RadioBadgeText{heard, texts.badgeDossierHint(), RadioBadgeTone::good};
        return RadioBadgeText{heard + QStringLiteral("  \u224B"),
                              texts.badgeDossierStallsHint(standing.stalls), RadioBadgeTone::warn};
    }
    if (!measurement) return std::nullopt;
    const RadioScanMeasurement& m = *measurement;
    const QString mark = m.viaHost ? QStringLiteral("\u2248") : QString();
    if (m.responded) {
        const auto sound = m.timeToSoundMs();
        if (!sound)
            return RadioBadgeText{QStringLiteral("\u2014"), texts.badgeNotMeasured(),
                                  RadioBadgeTone::neutral};
        const QString time = mark + seconds(*sound);
        // Only a checked stream with no audible gap is good; a checked one with a gap falls to the
        // next test, and an unchecked one gets the accent tone.
        if (m.qualityChecked && m.audibleGapMs() == 0)
            return RadioBadgeText{time + QStringLiteral("  \u2713"),
                                  texts.badgeSteadyHint(burstNote(texts, m.burstMs)), RadioBadgeTone::good};
        if (m.qualityChecked)
            return RadioBadgeText{time + QStringLiteral("  \u224B"),
                                  texts.badgeGapHint(seconds(m.audibleGapMs()), burstNote(texts, m.burstMs)),
                                  RadioBadgeTone::warn};
        return RadioBadgeText{time, m.viaHost ? texts.badgeViaHostHint() : texts.badgeQuickHint(),
                              RadioBadgeTone::accent};
    }
    if (!m.viaHost)
        return RadioBadgeText{texts.badgeTimedOut(), texts.badgeTimedOutHint(), RadioBadgeTone::bad};
    // Anything but an explicit false here ends in the approximate time-out below.
    if (m.hostReachable == false)
        return RadioBadgeText{texts.badgeHostSilent(), texts.badgeHostSilentHint(), RadioBadgeTone::bad};
    return RadioBadgeText{texts.badgeTimedOutApprox(), texts.badgeTimedOutHint(), RadioBadgeTone::bad};
}

}  // namespace torvelina::radio
