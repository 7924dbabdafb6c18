#pragma once
// The owner of the radio's state: loads a mode's list from the built-in catalogs, the preference
// cache and the public directory (the latest call wins), keeps favourites and warmed stations in
// the preferences, loads the artist stations once, adds the user's own stations, follows the
// network profile with one stored scan report per profile, and ties the play dossier to the
// preferences with a frozen copy for the order on screen. UI thread only.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "app/features/radio/data/bundled_radio_catalog.h"
#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/radio_browser_service.h"
#include "app/features/radio/data/radio_built_in_stations.h"
#include "app/features/radio/data/radio_network_type_service.h"
#include "app/features/radio/data/radio_scan_service.h"
#include "app/features/radio/data/ru_genre_synonyms.h"
#include "app/features/radio/domain/radio_scan_report.h"
#include "app/features/radio/presentation/providers/radio_state.h"
#include "platform/state/clock.h"
#include "platform/state/generation_counter.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::radio {

struct RadioNotifierDependencies {
    std::shared_ptr<BundledRadioCatalog> catalogs;  // none: the built-in catalogs are empty
    std::shared_ptr<RadioBrowserService> directory;  // none: every directory request fails
    std::shared_ptr<PreferencesStore> preferences;   // none: nothing is read or kept
    std::shared_ptr<RadioNetworkTypeService> network;       // none: the system's interfaces
    std::shared_ptr<playback::RadioPlayDossier> dossier;    // the process-wide one; none: an own one
    std::shared_ptr<OfflineRadioIndex> offlineIndex;  // none: no offline rows
    std::shared_ptr<RuGenreSynonyms> synonyms;        // none: no synonyms
    std::shared_ptr<RadioScanService> scanService;    // none: an own one over HTTP
    RadioBuiltInStations builtIn;
    std::function<void(const QString&)> journal;  // the radio journal when none is given
    std::chrono::milliseconds fallbackLimit{8000};
    std::chrono::milliseconds directoryLimit{8000};  // how long a search waits for the directory
    Clock* clock = &Clock::system();                 // paces the scan's progress in the state
};

class RadioNotifier : public Notifier<RadioState> {
public:
    static constexpr const char* kCustomIdPrefix = "custom_";

    explicit RadioNotifier(RadioNotifierDependencies dependencies);
    ~RadioNotifier() override;

    // The stored mode (hi-res when none or unknown), then the network profile.
    QCoro::Task<> initialize();
    // Shows and refreshes the mode's list; a newer mode or search drops this one's later steps.
    // Fails with a built-in catalog's load error, leaving the state as it was.
    QCoro::Task<Result<void>> selectMode(RadioMode mode);
    // A blank query returns to the mode's list. Otherwise the favourites, the built-in catalogs and
    // the offline index that match the query or its synonyms at once, names starting with the query
    // first; then the same with the directory's answer (waited for at most directoryLimit).
    QCoro::Task<> search(QString query);
    void selectGenre(RadioGenre genre);
    void selectArtistGenre(RadioGenre genre);

    bool isFavorite(const RadioStation& station) const;
    // Adds or removes the station (by id) and stores the favourites at once; a removed favourite
    // is no longer warmed either.
    void toggleFavorite(const RadioStation& station);
    bool isWarmed(const RadioStation& station) const;
    RadioWarmupOutcome toggleWarmup(const RadioStation& station);
    // No warm-up connection is ever opened here, so syncing only has nothing to clear.
    void syncWarmup() {}
    void pauseWarmup() {}
    // A user station ("custom_" + SHA-1 of the link) at the top of the favourites; none for an empty
    // name or a link that is no http(s) address with a host.
    std::optional<RadioStation> addCustomStation(const QString& name, const QString& link);

    // Counts a play at the directory.
    QCoro::Task<> recordClick(RadioStation station);
    // Directory stations that can stand in for the station; empty after the limit or on any error.
    QCoro::Task<QList<RadioStation>> adaptiveFallbacks(RadioStation station);
    // Follows the network: a new profile brings its stored scan report. The current profile key.
    QCoro::Task<QString> syncNetworkProfile();
    // Opens the station's play session in the dossier under the current profile.
    QCoro::Task<> beginPlaySession(RadioStation station);

    // Scans the catalogs and favourites (the current mode's first) on the network of the moment;
    // nothing while a scan runs; refused offline. Progress reaches the state at most every 120 ms;
    // the report is kept under the network's profile.
    void startScan(bool deep, bool playbackRunning);
    // The scan ends with a report marked stopped.
    void stopScan();
    void setScanOrder(bool useScanOrder);
    // Takes a fresh detached copy of the play dossier for the ranking.
    void freezeDossier();

protected:
    void onDispose() override;

private:
    void publish(const RadioState::Changes& changes) { setState(state().copyWith(changes)); }
    RadioState initialState() const;
    RadioState stateWithReport(const RadioState& state, const std::optional<RadioScanReport>& report) const;
    void attachDossier();
    void journal(const QString& line) const;
    QCoro::Task<Result<QList<RadioStation>>> builtInCatalog(RadioMode mode);
    struct BuiltInCatalogs {
        QList<RadioStation> hiRes;
        QList<RadioStation> russia;
        QList<RadioStation> world;
    };
    // The three built-in catalogs, or the first one's load error.
    QCoro::Task<Result<BuiltInCatalogs>> builtInCatalogs();
    QCoro::Task<Result<void>> showCatalog(RadioMode mode, std::int64_t generation);
    QCoro::Task<> loadArtistStations();
    void saveFavorites(const QList<RadioStation>& favorites);
    void saveWarmed(const QSet<QString>& warmedIds);
    QCoro::Task<> runScan(bool deep, bool playbackRunning);
    void queueScanUpdate(const RadioScanUpdate& update);
    void flushScanUpdates();
    QCoro::Task<> flushScanUpdatesLater(std::shared_ptr<DelayCancellation> flush);

    RadioNotifierDependencies deps_;
    GenerationCounter catalogGeneration_;
    GenerationCounter scanGeneration_;
    bool loadingArtists_ = false;
    QMap<QString, RadioScanMeasurement> pendingMeasurements_;
    std::optional<RadioScanUpdate> pendingScanUpdate_;
    std::shared_ptr<DelayCancellation> scanFlush_;  // the flush timer while it runs
    // Held while this notifier follows the dossier's changes.
    std::shared_ptr<const char> attached_ = std::make_shared<const char>('\0');
};

}  // namespace torvelina::radio
