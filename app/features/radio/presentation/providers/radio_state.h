#pragma once
// The radio's one published state: the mode shown and its stations, the favourites and warmed
// stations, the genre filters and the query, loading and error flags, and the scan block (the
// progress and results of the last scan on the current network) with the frozen play dossier
// that orders the list on screen. Replaced whole on every change.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "app/features/radio/domain/radio_catalog.h"
#include "app/features/radio/domain/radio_network_snapshot.h"
#include "app/features/radio/domain/radio_scan_measurement.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::radio {

enum class RadioWarmupOutcome { added, removed };

struct RadioState {
    struct Changes;

    QList<RadioStation> stations;  // the mode's list, or the results of the current search
    QList<RadioStation> favorites;
    QSet<QString> warmedIds{};
    QList<RadioStation> artistStations{};
    RadioMode mode = RadioMode::hiRes;
    RadioGenre selectedGenre = RadioGenre::all;
    RadioGenre artistGenre = RadioGenre::all;
    QString query{};  // trimmed; "" while no search is active
    bool isLoading = false;
    std::optional<QString> errorMessage{};
    QMap<QString, RadioScanMeasurement> scanMeasurements{};  // by stream URL
    RadioScanPhase scanPhase = RadioScanPhase::idle;
    std::int64_t scanFirstByteCompleted = 0;
    std::int64_t scanFirstByteTotal = 0;
    std::int64_t scanQualityCompleted = 0;
    std::int64_t scanQualityTotal = 0;
    std::int64_t scanReceivedBytes = 0;
    std::optional<UtcMicros> scanStartedAt{};
    std::optional<UtcMicros> scanFinishedAt{};
    std::optional<RadioNetworkSnapshot> scanNetwork{};
    bool scanQualityEnabled = false;
    bool useScanOrder = false;
    std::optional<QString> scanErrorMessage{};
    std::optional<QString> networkProfile{};  // profile key of the current network
    std::int64_t dossierRevision = 0;         // counts changes of the play dossier
    // A detached copy of the play dossier: ranking with it keeps the list still while plays are
    // recorded.
    std::shared_ptr<const playback::RadioPlayDossier> frozenDossier{};
    // The process-wide dossier the engine records into, for the badges.
    std::shared_ptr<const playback::RadioPlayDossier> liveDossier{};

    // An omitted value keeps its field; the flags set fields back to none. `clearScan` resets the
    // whole scan block and ignores every scan value given with it.
    RadioState copyWith(const Changes& changes) const;

    // The stations to list: the artist shelf, the favourites in their mode while no search runs,
    // else the loaded stations; ranked by the scan when scan order is on and measurements exist,
    // else (outside the favourites) the built-in catalogs' stations first, then by name; then
    // filtered by the genre.
    QList<RadioStation> visibleStations() const;
    // The scan's measurement of the station's stream, if any.
    std::optional<RadioScanMeasurement> scanFor(const RadioStation& station) const;
    // How the station stands for the ranking, with the live dossier.
    RadioStationStanding standingOf(const RadioStation& station) const;

    bool operator==(const RadioState&) const = default;
};

struct RadioState::Changes {
    std::optional<QList<RadioStation>> stations{};
    std::optional<QList<RadioStation>> favorites{};
    std::optional<QSet<QString>> warmedIds{};
    std::optional<QList<RadioStation>> artistStations{};
    std::optional<RadioMode> mode{};
    std::optional<RadioGenre> selectedGenre{};
    std::optional<RadioGenre> artistGenre{};
    std::optional<QString> query{};
    std::optional<bool> isLoading{};
    std::optional<QString> errorMessage{};
    std::optional<QMap<QString, RadioScanMeasurement>> scanMeasurements{};
    std::optional<RadioScanPhase> scanPhase{};
    std::optional<std::int64_t> scanFirstByteCompleted{};
    std::optional<std::int64_t> scanFirstByteTotal{};
    std::optional<std::int64_t> scanQualityCompleted{};
    std::optional<std::int64_t> scanQualityTotal{};
    std::optional<std::int64_t> scanReceivedBytes{};
    std::optional<UtcMicros> scanStartedAt{};
    std::optional<UtcMicros> scanFinishedAt{};
    std::optional<RadioNetworkSnapshot> scanNetwork{};
    std::optional<bool> scanQualityEnabled{};
    std::optional<bool> useScanOrder{};
    std::optional<QString> scanErrorMessage{};
    std::optional<QString> networkProfile{};
    std::optional<std::int64_t> dossierRevision{};
    std::shared_ptr<const playback::RadioPlayDossier> frozenDossier{};
    bool clearError = false;
    bool clearScan = false;
    bool clearScanError = false;
    bool clearScanFinishedAt = false;
};

// Whether a station comes from the program's own catalogs (their ids and the starter list's);
// such stations lead lists sorted by catalog origin.
bool isBuiltInCatalogStation(const RadioStation& station);
// The regional stations pinned at the top of Russia lists ("torvelina_radio_..." ids).
bool isPinnedRegionalStation(const RadioStation& station);
// The catalog order: the pinned regional stations, then the other built-in catalog stations, then
// the rest, each group by lower-cased name.
QList<RadioStation> sortedByCatalogOrigin(const QList<RadioStation>& stations);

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
