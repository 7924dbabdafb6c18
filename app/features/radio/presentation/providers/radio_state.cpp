#include "app/features/radio/presentation/providers/radio_state.h"

namespace torvelina::radio {

namespace {

bool holds(const QList<RadioStation>& list, const QString& id) {
    return std::any_of(list.begin(), list.end(), [&](const RadioStation& s) { return s.id == id; });
}

}  // namespace

QList<RadioStation> RadioState::visibleStations() const {
    if (selectedGenre == RadioGenre::artist) return artistStations;
    if (mode == RadioMode::favorites && query.isEmpty()) return favorites;
    return stations;
}

std::optional<RadioScanMeasurement> RadioState::scanFor(const RadioStation& station) const {
    const auto found = scanMeasurements.constFind(station.streamUrl);
    if (found == scanMeasurements.cend()) return std::nullopt;
    return *found;
}

RadioStationStanding RadioState::standingOf(const RadioStation&) const { return {}; }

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

QList<RadioStation> radioCycleListForStation(const QString& stationId, const RadioState& state) {
    if (QList<RadioStation> visible = state.visibleStations(); holds(visible, stationId)) return visible;
    for (const QList<RadioStation>* list : {&state.stations, &state.favorites, &state.artistStations})
        if (holds(*list, stationId)) return *list;
    return {};
}

std::optional<RadioStation> adjacentRadioStation(const RadioStation& station, const QList<RadioStation>& list,
                                                 int step) {
    if (list.size() < 2) return std::nullopt;
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const RadioStation& s) { return s.id == station.id; });
    if (at == list.end()) return std::nullopt;
    const qsizetype n = list.size();
    const qsizetype index = ((at - list.begin() + step) % n + n) % n;
    return list[index];
}

}  // namespace torvelina::radio
