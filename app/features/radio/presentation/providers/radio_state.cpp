/*
 * Derives what the radio shows and plays from one state value, without changing that value.
 * copyWith makes the next state from a set of optional changes, and visibleStations picks a source
 * list, orders it and filters it by genre. The free functions at the end build on this: they find
 * a station by track id, choose the list to step through and give the neighbour in it. Stations
 * are matched by id, but scan measurements by stream link.
 */
#include "app/features/radio/presentation/providers/radio_state.h"

#include "app/features/radio/data/radio_scan_ranking.h"

#include <algorithm>

namespace torvelina::radio {

namespace {

bool listHoldsStation(const QList<RadioStation>& list, const QString& id) {
    return std::any_of(list.begin(), list.end(), [&](const RadioStation& s) { return s.id == id; });
}

// An absent value means "keep the field". It therefore cannot empty a field that is itself
// optional, which is why Changes has separate clear flags for those.
template <class T>
void takeIfGiven(T& field, const std::optional<T>& given) {
    if (given) field = *given;
}

// Stands in when no dossier is attached: nothing has been played.
const playback::RadioPlayDossier& emptyDossier() {
    // Static, so the returned reference stays valid after the call.
    static const playback::RadioPlayDossier empty;
    return empty;
}

}  // namespace

// Works on a full copy, so fields that the changes do not mention carry over. Where a value and
// its clear flag are both given, the flag wins, because it is applied second.
RadioState RadioState::copyWith(const Changes& c) const {
    RadioState next = *this;
    takeIfGiven(next.stations, c.stations);
    takeIfGiven(next.favorites, c.favorites);
    takeIfGiven(next.warmedIds, c.warmedIds);
    takeIfGiven(next.artistStations, c.artistStations);
    takeIfGiven(next.mode, c.mode);
    takeIfGiven(next.selectedGenre, c.selectedGenre);
    takeIfGiven(next.artistGenre, c.artistGenre);
    takeIfGiven(next.query, c.query);
    takeIfGiven(next.isLoading, c.isLoading);
    if (c.errorMessage) next.errorMessage = c.errorMessage;
    if (c.clearError) next.errorMessage.reset();
    takeIfGiven(next.useScanOrder, c.useScanOrder);
    if (c.networkProfile) next.networkProfile = c.networkProfile;
    takeIfGiven(next.dossierRevision, c.dossierRevision);
    if (c.frozenDossier) next.frozenDossier = c.frozenDossier;
    // Returns early: scan values given in the same Changes are dropped, while the fields handled
    // above, such as mode or useScanOrder, are still taken. To clear a scan and start another,
    // publish two changes. A new scan field in the state needs a reset here as well as a line
    // below.
    if (c.clearScan) {
        next.scanMeasurements.clear();
        next.scanPhase = RadioScanPhase::idle;
        next.scanFirstByteCompleted = next.scanFirstByteTotal = 0;
        next.scanQualityCompleted = next.scanQualityTotal = 0;
        next.scanReceivedBytes = 0;
        next.scanStartedAt.reset();
        next.scanFinishedAt.reset();
        next.scanNetwork.reset();
        next.scanErrorMessage.reset();
        next.scanQualityEnabled = false;
        return next;
    }
    takeIfGiven(next.scanMeasurements, c.scanMeasurements);
    takeIfGiven(next.scanPhase, c.scanPhase);
    takeIfGiven(next.scanFirstByteCompleted, c.scanFirstByteCompleted);
    takeIfGiven(next.scanFirstByteTotal, c.scanFirstByteTotal);
    takeIfGiven(next.scanQualityCompleted, c.scanQualityCompleted);
    takeIfGiven(next.scanQualityTotal, c.scanQualityTotal);
    takeIfGiven(next.scanReceivedBytes, c.scanReceivedBytes);
    if (c.scanStartedAt) next.scanStartedAt = c.scanStartedAt;
    if (c.scanFinishedAt) next.scanFinishedAt = c.scanFinishedAt;
    // Applied after the value above. A scan that starts over an older report needs this flag,
    // since an absent scanFinishedAt would keep the old time.
    if (c.clearScanFinishedAt) next.scanFinishedAt.reset();
    if (c.scanNetwork) next.scanNetwork = c.scanNetwork;
    takeIfGiven(next.scanQualityEnabled, c.scanQualityEnabled);
    if (c.scanErrorMessage) next.scanErrorMessage = c.scanErrorMessage;
    if (c.clearScanError) next.scanErrorMessage.reset();
    return next;
}

bool isBuiltInCatalogStation(const RadioStation& station) {
    return station.id.startsWith(QLatin1String("torvelina_")) || station.id.startsWith(QLatin1String("verified_flac_"));
}

// A narrower prefix of the built-in one: "torvelina_radio_x" satisfies both tests, so a caller
// that tells the two apart must ask this one first.
bool isPinnedRegionalStation(const RadioStation& station) {
    return station.id.startsWith(QLatin1String("torvelina_radio_"));
}

namespace {

// 0: the pinned regional stations, 1: the other built-in catalog stations, 2: the rest.
int catalogOriginRank(const RadioStation& station) {
    if (isPinnedRegionalStation(station)) return 0;
    return isBuiltInCatalogStation(station) ? 1 : 2;
}

}  // namespace

// Orders by origin rank, then by lowercased name. A pinned "Zebra" (0) comes before a built-in
// "Beta" (1), and that before a directory station "alpha" (2).
QList<RadioStation> sortedByCatalogOrigin(const QList<RadioStation>& stations) {
    struct Keyed {
        int origin;
        QString name;
        qsizetype at;
    };
    // Each name is lowercased once here instead of in every comparison, and the sort moves these
    // small keys; the index leads back to the station afterwards.
    std::vector<Keyed> keys;
    keys.reserve(std::size_t(stations.size()));
    for (qsizetype i = 0; i < stations.size(); ++i)
        keys.push_back({catalogOriginRank(stations[i]), stations[i].name.toLower(), i});
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.origin != b.origin) return a.origin < b.origin;
        return a.name < b.name;  // QString compares by UTF-16 code units
    });
    QList<RadioStation> sorted;
    sorted.reserve(stations.size());
    for (const Keyed& key : keys) sorted.append(stations.at(key.at));
    return sorted;
}

QList<RadioStation> RadioState::visibleStations() const {
    const bool artistShelf = selectedGenre == RadioGenre::artist;
    // The artist shelf wins over the mode. Favourites mode shows the favourites only while the
    // query is empty; with a query it shows stations like the other modes.
    const QList<RadioStation>& source = artistShelf                                            ? artistStations
                                        : (mode == RadioMode::favorites && query.isEmpty()) ? favorites
                                                                                              : stations;
    QList<RadioStation> ordered;
    if (useScanOrder && !scanMeasurements.isEmpty()) {
        // The frozen copy comes first, so plays added to the live dossier do not reshuffle the
        // list on screen. The live one serves until a copy has been taken.
        const playback::RadioPlayDossier& dossier =
            frozenDossier ? *frozenDossier : (liveDossier ? *liveDossier : emptyDossier());
        ordered = RadioScanRanking::sorted(source, scanMeasurements, dossier, scanStartedAt, networkProfile);
    } else if (mode != RadioMode::favorites) {
        ordered = sortedByCatalogOrigin(source);
    } else {
        // Favourites keep their stored order, in which a newly added user station stands at the
        // top.
        ordered = source;
    }
    // On the artist shelf selectedGenre is the shelf itself, so the genre to filter by comes from
    // artistGenre.
    const RadioGenre genre = artistShelf ? artistGenre : selectedGenre;
    if (genre == RadioGenre::all) return ordered;
    // Removal keeps the order of the remaining stations, so filtering after sorting is enough.
    ordered.removeIf([genre](const RadioStation& s) { return !RadioGenreDetails::matches(genre, s); });
    return ordered;
}

std::optional<RadioScanMeasurement> RadioState::scanFor(const RadioStation& station) const {
    // Keyed by the stream link, so two stations with the same link share one measurement, and a
    // station whose link has changed has none.
    const auto found = scanMeasurements.constFind(station.streamUrl);
    if (found == scanMeasurements.cend()) return std::nullopt;
    return *found;
}

// Judges by the live dossier, unlike the order in visibleStations, so a station's standing can
// change while its place in the list stays.
RadioStationStanding RadioState::standingOf(const RadioStation& station) const {
    return RadioScanRanking::standingOf(station, liveDossier ? *liveDossier : emptyDossier(), scanStartedAt,
                                        scanFor(station), networkProfile);
}

// Strips the prefix and looks for the rest as a station id: "radio_custom_ab" looks for
// "custom_ab". The lists are searched in the order written, and the first match is returned as a
// copy.
std::optional<RadioStation> radioStationForTrackId(const std::optional<QString>& trackId,
                                                   const RadioState& state) {
    static const QLatin1String prefix("radio_");
    if (!trackId || !trackId->startsWith(prefix)) return std::nullopt;
    const QString id = trackId->mid(prefix.size());
    for (const QList<RadioStation>* list : {&state.stations, &state.favorites, &state.artistStations})
        for (const RadioStation& station : *list)
            if (station.id == id) return station;
    return std::nullopt;
}

// Prefers the visible list, so stepping follows the order and filter on screen. A station filtered
// out of view falls back to the first whole list that holds it, in that list's own order; an
// unknown id gives an empty list.
QList<RadioStation> radioCycleListForStation(const QString& stationId, const RadioState& state) {
    if (QList<RadioStation> visible = state.visibleStations(); listHoldsStation(visible, stationId)) return visible;
    for (const QList<RadioStation>* list : {&state.stations, &state.favorites, &state.artistStations})
        if (listHoldsStation(*list, stationId)) return *list;
    return {};
}

std::optional<RadioStation> adjacentRadioStation(const RadioStation& station, const QList<RadioStation>& list,
                                                 int step) {
    // With a single station the neighbour would be the station itself.
    if (list.size() < 2) return std::nullopt;
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const RadioStation& s) { return s.id == station.id; });
    if (at == list.end()) return std::nullopt;
    const qsizetype n = list.size();
    // Wraps at both ends. The remainder of a negative number is not positive in C++, hence the
    // added n: with 5 stations, a step of -1 from index 0 gives (-1 + 5) % 5 = 4, and a step of 1
    // from index 4 gives 0.
    const qsizetype index = ((at - list.begin() + step) % n + n) % n;
    return list[index];
}

}  // namespace torvelina::radio
