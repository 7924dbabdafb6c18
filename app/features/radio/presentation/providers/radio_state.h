#pragma once
// The radio's published state as far as the desktop reads it: the catalogue's stations, the
// favourites and the artist stations, the mode and filter shown, the search query, and the
// progress and results of the station scan.

#include "app/features/radio/domain/radio_catalog.h"
#include "app/features/radio/domain/radio_scan_measurement.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace torvelina::radio {

struct RadioState {
    QList<RadioStation> stations;  // the catalogue's, for the mode shown, or the search results
    QList<RadioStation> favorites;
    QList<RadioStation> artistStations;
    RadioMode mode = RadioMode::hiRes;
    RadioGenre selectedGenre = RadioGenre::all;
    QString query{};  // trimmed; "" while no search is active
    bool isLoading = false;
    QMap<QString, RadioScanMeasurement> scanMeasurements{};  // by stream URL
    RadioScanPhase scanPhase = RadioScanPhase::idle;
    int scanFirstByteCompleted = 0;
    int scanFirstByteTotal = 0;
    int scanQualityCompleted = 0;
    int scanQualityTotal = 0;
    bool useScanOrder = false;
    int frozenDossierRevision = 0;  // counts the frozen copies taken of the play dossier

    // The stations to list: the artist shelf, the favourites in their mode while no search runs,
    // else the loaded stations.
    QList<RadioStation> visibleStations() const;
    // The scan's measurement of the station's stream, if any.
    std::optional<RadioScanMeasurement> scanFor(const RadioStation& station) const;
    // How the station stands for the ranking; neutral until the play dossier ranks stations.
    RadioStationStanding standingOf(const RadioStation& station) const;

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
