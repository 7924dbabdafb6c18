#pragma once
// The radio's published state as far as the desktop home reads it: the catalogue's stations,
// the favourites and the artist stations, and the list the radio screens show.

#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::radio {

struct RadioState {
    QList<RadioStation> stations;  // the catalogue's, for the mode shown
    QList<RadioStation> favorites;
    QList<RadioStation> artistStations;

    // The stations to list: the loaded ones until the radio screens rank and filter them.
    const QList<RadioStation>& visibleStations() const { return stations; }
    bool operator==(const RadioState&) const = default;
};

// The station of a track id ("radio_" + station id) among the catalogue, the favourites and the
// artist stations, in that order; none for other ids.
std::optional<RadioStation> radioStationForTrackId(const std::optional<QString>& trackId,
                                                   const RadioState& state);
// The list to step through from a station: the visible list when it holds the station, else the
// first of the catalogue, the favourites and the artist stations that does; else empty.
QList<RadioStation> radioCycleListForStation(const QString& stationId, const RadioState& state);
// The station `step` places away in `list`, wrapping at both ends; none when the list holds
// fewer than 2 stations or not this one.
std::optional<RadioStation> adjacentRadioStation(const RadioStation& station, const QList<RadioStation>& list,
                                                 int step);

}  // namespace torvelina::radio
