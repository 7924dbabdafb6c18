/*
 * Gives each stream a standing from two sources, the dossier of real plays and the last scan, and
 * sorts stations by it. A standing is a tier, where lower is better, and a time in milliseconds
 * within the tier. When the sources disagree, the newer one decides.
 */
#include "app/features/radio/data/radio_scan_ranking.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace torvelina::radio {

RadioStationStanding RadioScanRanking::standingOf(const RadioStation& station,
                                                  const playback::RadioPlayDossier& dossier,
                                                  std::optional<UtcMicros> scanStart,
                                                  const std::optional<RadioScanMeasurement>& measurement,
                                                  const std::optional<QString>& profile) {
    // Without a profile the dossier is not asked, and the scan alone decides.
    const auto verdict = profile ? dossier.verdict(station.streamUrl, *profile) : std::nullopt;
    // Answered gives tier 0, not measured 2, and measured without an answer 3, so an unknown
    // station ranks above one known to be silent.
    const int scanTier = !measurement ? 2 : measurement->responded ? 0 : 3;
    const std::optional<std::int64_t> scanMs = measurement ? measurement->rankMs() : std::nullopt;
    RadioStationStanding standing;
    standing.tier = scanTier;
    standing.rankMs = scanMs;
    if (!verdict) return standing;

    // With no scan start known, the verdict counts as newer. A verdict from the very microsecond
    // the scan started does not.
    const bool newer = !scanStart || std::chrono::time_point_cast<std::chrono::microseconds>(verdict->last.at) > *scanStart;
    if (!verdict->last.played) {
        // lastFailed is set even when the scan overrules the failure and the tier stays 0.
        standing.lastFailed = true;
        // A scan that started after the failure and found the station alive wins.
        if (!(measurement && measurement->responded && !newer)) standing.tier = 3;
    } else if (!(measurement && !measurement->responded && !newer)) {
        // A station that played goes to the top tier, unless a scan started since then got no
        // answer from it; it then keeps the scan's tier 3.
        standing.tier = 0;
    }
    // The measured time to sound replaces the scan's estimate only in the top tier.
    if (verdict->medianFirstSoundMs && standing.tier == 0) {
        standing.rankMs = verdict->medianFirstSoundMs;
        standing.fromDossier = true;
        standing.dossierMs = verdict->medianFirstSoundMs;
    }
    standing.stalls = verdict->last.played ? verdict->last.stalls : 0;
    // A median of 1500 ms with 5 stalls counts three of them: 1500 + 3 * 4000 = 13500 ms. Only
    // rankMs grows; dossierMs keeps the 1500 and stalls the full 5. A time taken from the scan is
    // charged in the same way.
    if (standing.rankMs && standing.stalls > 0)
        *standing.rankMs += std::min(standing.stalls, kCountedStalls) * kStallPenaltyMs;
    return standing;
}

QList<RadioStation> RadioScanRanking::sorted(const QList<RadioStation>& stations,
                                             const QMap<QString, RadioScanMeasurement>& measurements,
                                             const playback::RadioPlayDossier& dossier,
                                             std::optional<UtcMicros> scanStart,
                                             const std::optional<QString>& profile) {
    struct Keyed {
        qsizetype firstPosition;
        RadioStationStanding standing;
    };
    // One standing per stream URL, from its first station; stations sharing a URL rank together.
    QHash<QString, std::size_t> keyOfUrl;
    keyOfUrl.reserve(stations.size());
    std::vector<Keyed> keyed;
    std::vector<std::size_t> keys;
    keys.reserve(std::size_t(stations.size()));
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const RadioStation& station = stations[i];
        auto found = keyOfUrl.constFind(station.streamUrl);
        if (found == keyOfUrl.cend()) {
            const auto measured = measurements.constFind(station.streamUrl);
            const std::optional<RadioScanMeasurement> measurement =
                measured == measurements.cend() ? std::nullopt : std::optional(*measured);
            // standingOf reads nothing of the station but its stream URL, so the first station's
            // standing holds for the others with that URL.
            keyed.push_back(Keyed{i, standingOf(station, dossier, scanStart, measurement, profile)});
            found = keyOfUrl.insert(station.streamUrl, keyed.size() - 1);
        }
        keys.push_back(*found);
    }
    std::vector<qsizetype> order(std::size_t(stations.size()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = qsizetype(i);
    // Lower tier first, then stations with a time before those without, then the shorter time,
    // then the URL's first position. Stations sharing a URL compare equal, and the stable sort
    // keeps them in input order: for URLs A, B, A with equal standings the result is A, A, B.
    std::stable_sort(order.begin(), order.end(), [&keys, &keyed](qsizetype a, qsizetype b) {
        const Keyed& x = keyed[keys[std::size_t(a)]];
        const Keyed& y = keyed[keys[std::size_t(b)]];
        if (x.standing.tier != y.standing.tier) return x.standing.tier < y.standing.tier;
        if (x.standing.rankMs.has_value() != y.standing.rankMs.has_value()) return x.standing.rankMs.has_value();
        if (x.standing.rankMs && *x.standing.rankMs != *y.standing.rankMs) return *x.standing.rankMs < *y.standing.rankMs;
        return x.firstPosition < y.firstPosition;
    });
    QList<RadioStation> result;
    result.reserve(stations.size());
    // Only indexes were sorted, so the input stays untouched and each station is copied once, into
    // its final place.
    for (qsizetype index : order) result.append(stations[index]);
    return result;
}

}  // namespace torvelina::radio
