/*
 * Turns user actions on the radio screen into one published RadioState: the catalog for a mode,
 * search results, favorites, warmed stations, the network profile and the progress of a station
 * scan. Catalog and search requests share one generation counter, scans have another, and a
 * coroutine that finds its generation outdated after a wait leaves the state alone. Lists appear
 * in stages, with local stations first and the directory's answer merged in later. Scan progress
 * is gathered and published in batches, and the final report replaces it. The play dossier is
 * shared with the outside and may outlive the notifier, so its storage does not depend on the
 * notifier being alive.
 */
#include "app/features/radio/presentation/providers/radio_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/core/services/radio_journal.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/domain/radio_station_lists.h"
#include "platform/state/async_tasks.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace torvelina::radio {

namespace {

using Stations = QList<RadioStation>;

// Reverse of radioModeName(), found by trying the four modes. An empty or unknown stored name
// gives nullopt, which initialize() turns into hiRes.
std::optional<RadioMode> radioModeNamed(const QString& name) {
    for (RadioMode mode : {RadioMode::hiRes, RadioMode::russia, RadioMode::world, RadioMode::favorites})
        if (radioModeName(mode) == name) return mode;
    return std::nullopt;
}

// Every mode but russia gets the world key, so this is meant only for russia and world;
// showCatalog() has already returned for favorites and hiRes when it asks.
QString catalogCacheKey(RadioMode mode) {
    return mode == RadioMode::russia ? prefs::radioCatalogRussiaV2.key() : prefs::radioCatalogWorldV2.key();
}

Stations withoutRussian(Stations stations) {
    stations.removeIf([](const RadioStation& s) { return s.isRussian(); });
    return stations;
}

// Name, country, tags and codec, lower-cased, hold one of the terms.
bool stationMatchesTerms(const RadioStation& station, const QStringList& terms) {
    // Only the station's text is lower-cased here, so the terms must arrive in lower case. The
    // fields are joined by spaces, so the end of one does not run into the start of the next.
    const QString text = QStringList{station.name, station.country, station.tags, station.codec}.join(u' ').toLower();
    return std::any_of(terms.begin(), terms.end(), [&](const QString& term) { return text.contains(term); });
}

// Names starting with the query first, each part in list order.
Stations rankedByQuery(const Stations& stations, const QString& lower) {
    Stations first;
    Stations rest;
    // For "jazz", the list "Radio Jazz", "Jazz FM", "Jazz 24" becomes "Jazz FM", "Jazz 24", "Radio
    // Jazz". The query must already be lower-cased.
    for (const RadioStation& station : stations) (station.name.toLower().startsWith(lower) ? first : rest).append(station);
    return first + rest;
}

// These names also identify groups in runScan(), which uses them to drop a mode listed twice, so
// two modes must not share a name.
QString scanGroupName(RadioMode mode) {
    switch (mode) {
        case RadioMode::russia:
            return QStringLiteral("russia");
        case RadioMode::world:
            return QStringLiteral("world");
        case RadioMode::hiRes:
            return QStringLiteral("hires");
        case RadioMode::favorites:
            break;
    }
    return QStringLiteral("favorites");
}

// Stores the dossier as it changes, whoever listens to it afterwards.
void storeDossierOf(const std::shared_ptr<PreferencesStore>& preferences, const playback::RadioPlayDossier& dossier) {
    if (preferences) preferences->setString(prefs::radioPlayDossierV1.key(), dossier.encode());
}

// Lets a missing directory look like a failed answer, so showCatalog() handles both on one path
// and keeps the stations it has already shown.
QCoro::Task<Result<Stations>> noDirectory() { co_return Error("RadioNotifier: no station directory"); }

}  // namespace

// Copied from one kept value: GCC 12 misreads the moved-from optionals of a temporary as unset.
static const RadioState& emptyRadioState() {
    static const RadioState empty;
    return empty;
}

// The defaults come first because initialState() puts the dossier into the state. The dossier is
// attached last, since that publishes on top of the state set here and would be overwritten if
// done earlier.
RadioNotifier::RadioNotifier(RadioNotifierDependencies dependencies)
    : Notifier(emptyRadioState()), deps_(std::move(dependencies)) {
    if (!deps_.network) deps_.network = std::make_shared<RadioNetworkTypeService>();
    if (!deps_.dossier) deps_.dossier = std::make_shared<playback::RadioPlayDossier>();
    if (!deps_.scanService) deps_.scanService = std::make_shared<RadioScanService>(RadioScanService::httpProbes(), nullptr);
    if (!deps_.clock) deps_.clock = &Clock::system();
    setState(initialState());
    attachDossier();
}

RadioNotifier::~RadioNotifier() = default;

// An injected journal replaces the shared RadioJournal completely; a line never goes to both.
void RadioNotifier::journal(const QString& line) const {
    if (deps_.journal)
        deps_.journal(line);
    else
        RadioJournal::write(line);
}

// Builds the state from preferences alone, without waiting. Without preferences the favorites,
// warmed stations and scan results stay at their defaults, while the built-in starter stations and
// the dossier are still set.
RadioState RadioNotifier::initialState() const {
    RadioState initial;
    std::optional<RadioScanReport> report;
    if (const auto& preferences = deps_.preferences) {
        initial.networkProfile = preferences->getString(prefs::radioLastNetworkProfileV1.key());
        report = RadioPreferenceLists::readScanReport(*preferences, initial.networkProfile);
        initial.favorites = RadioPreferenceLists::readStations(
            *preferences, prefs::radioFavoriteStationsV1.key(), [this](const QString& line) { journal(line); });
        const QStringList warmed = preferences->getStringList(prefs::radioWarmedStationsV1.key()).value_or(QStringList());
        initial.warmedIds = QSet<QString>(warmed.begin(), warmed.end());
        // A stored choice wins, even a stored false. With no choice yet, scan order is on exactly
        // when a report was found for the last network profile.
        initial.useScanOrder =
            preferences->getBool(prefs::radioScanOrderEnabledV1.key()).value_or(report.has_value());
    }
    initial.stations = deps_.builtIn.starterHiRes;
    initial.mode = RadioMode::russia;
    initial.liveDossier = deps_.dossier;
    return stateWithReport(initial, report);
}

// Replaces the scan part of a state by a stored or fresh report and leaves the rest as it was. No
// report clears the scan part, so results from another network do not linger. Any scan error is
// dropped as well, and a caller that wants to keep it must put it back.
RadioState RadioNotifier::stateWithReport(const RadioState& state, const std::optional<RadioScanReport>& report) const {
    if (!report) return state.copyWith({.clearScan = true});
    QMap<QString, RadioScanMeasurement> measurements;
    for (const auto& [url, measurement] : report->measurements) measurements.insert(url, measurement);
    // A report is shown only as stopped or completed, never as a phase still in progress, whatever
    // the state said before.
    return state.copyWith({.scanMeasurements = std::move(measurements),
                           .scanPhase = report->stopped ? RadioScanPhase::stopped : RadioScanPhase::completed,
                           .scanFirstByteCompleted = report->firstByteCompleted,
                           .scanFirstByteTotal = report->firstByteTotal,
                           .scanQualityCompleted = report->qualityCompleted,
                           .scanQualityTotal = report->qualityTotal,
                           .scanReceivedBytes = report->receivedBytes,
                           .scanStartedAt = report->startedAt,
                           .scanFinishedAt = report->finishedAt,
                           .scanNetwork = report->network,
                           .scanQualityEnabled = report->qualityEnabled,
                           .clearScanError = true});
}

// Restores the stored records before the change callback is set, so that the restoring itself
// neither writes the preferences nor raises the revision.
void RadioNotifier::attachDossier() {
    playback::RadioPlayDossier& dossier = *deps_.dossier;
    if (deps_.preferences) {
        const QString stored = deps_.preferences->getString(prefs::radioPlayDossierV1.key()).value_or(QString());
        if (!stored.isEmpty()) dossier.restoreRecords(stored);
    }
    // Taken after the restore, so the frozen copy starts with the records of earlier sessions.
    freezeDossier();
    // The dossier outlives this notifier: once it is gone the dossier goes on being stored, with
    // nobody to tell.
    dossier.setOnChange([self = this, attached = std::weak_ptr<const char>(attached_),
                         preferences = deps_.preferences, &dossier] {
        // Storing uses only captured values and therefore comes before the check. The raw self
        // pointer may be touched only while the weak token still locks, which onDispose() ends by
        // resetting attached_.
        storeDossierOf(preferences, dossier);
        if (attached.lock() && !self->disposed())
            self->publish({.dossierRevision = self->state().dossierRevision + 1});
    });
}

// Drops the token first, so a dossier change from here on is stored but no longer published. Then
// the waiting progress flush and a scan in progress are cancelled.
void RadioNotifier::onDispose() {
    attached_.reset();
    // The member is emptied before the cancel, so a flush coroutine that resumes because of it no
    // longer finds its own token there and publishes nothing.
    if (auto flush = std::exchange(scanFlush_, nullptr)) flush->cancel();
    if (isScanRunning(state().scanPhase)) deps_.scanService->cancel();
}

// Opens the stored mode and then looks up the network. A catalog that fails to load is only
// journaled, so the network profile is still brought up to date.
QCoro::Task<> RadioNotifier::initialize() {
    auto alive = keepAlive();
    const QString stored = deps_.preferences
                               ? deps_.preferences->getString(prefs::radioLastMode.key()).value_or(QString())
                               : QString();
    auto select = selectMode(radioModeNamed(stored).value_or(RadioMode::hiRes));
    const Result<void> selected = co_await select;
    if (!selected.ok()) journal(QStringLiteral("каталог не загружен: ") + QString::fromStdString(selected.errorMessage()));
    if (disposed()) co_return;
    auto sync = syncNetworkProfile();
    co_await sync;
}

// Favorites and a missing catalog source give an empty list as a success, not an error. Only a
// failing load gives an error.
QCoro::Task<Result<Stations>> RadioNotifier::builtInCatalog(RadioMode mode) {
    if (!deps_.catalogs) co_return Stations{};
    if (mode == RadioMode::favorites) co_return Stations{};
    auto load = mode == RadioMode::hiRes    ? deps_.catalogs->loadHiRes()
                : mode == RadioMode::russia ? deps_.catalogs->loadRussia()
                                            : deps_.catalogs->loadWorld();
    Result<Stations> loaded = co_await load;
    co_return loaded;
}

// Loads the three lists one after another and gives up at the first failure, so a caller gets all
// of them or none.
QCoro::Task<Result<RadioNotifier::BuiltInCatalogs>> RadioNotifier::builtInCatalogs() {
    BuiltInCatalogs lists;
    const std::array<std::pair<RadioMode, Stations*>, 3> order{
        {{RadioMode::hiRes, &lists.hiRes}, {RadioMode::russia, &lists.russia}, {RadioMode::world, &lists.world}}};
    for (const auto& [mode, into] : order) {
        auto load = builtInCatalog(mode);
        Result<Stations> loaded = co_await load;
        if (!loaded.ok()) co_return loaded.error();
        *into = std::move(loaded).value();
    }
    co_return lists;
}

QCoro::Task<Result<void>> RadioNotifier::selectMode(RadioMode mode) {
    auto alive = keepAlive();
    // The counter is shared with search(), so choosing a mode also outdates a search still
    // waiting, and the other way round.
    const std::int64_t g = catalogGeneration_.invalidate();
    // Stored before the catalog loads, so the chosen mode is remembered for the next start even
    // when the load fails.
    if (deps_.preferences) deps_.preferences->setString(prefs::radioLastMode.key(), radioModeName(mode));
    auto show = showCatalog(mode, g);
    co_return co_await show;
}

// Publishes up to twice: first what is at hand, then the directory's answer. Only a failing
// built-in catalog is returned as an error; a failing directory still counts as success, because
// the first list remains on screen.
QCoro::Task<Result<void>> RadioNotifier::showCatalog(RadioMode mode, std::int64_t g) {
    if (mode == RadioMode::favorites) {
        // The station list is not replaced here, since favorites live in their own field of the
        // state.
        publish({.mode = mode, .selectedGenre = RadioGenre::all, .query = QString(), .isLoading = false,
                 .clearError = true});
        co_return {};
    }
    auto load = builtInCatalog(mode);
    Result<Stations> builtIn = co_await load;
    // Being overtaken by a newer request is reported as success, and the newer request decides
    // what is shown.
    if (disposed() || !catalogGeneration_.isCurrent(g)) co_return {};
    // Returns before anything is published, so the previous mode and its stations stay visible
    // when the built-in list cannot be loaded.
    TORVELINA_CO_TRY(builtIn);
    if (mode == RadioMode::hiRes) {
        publish({.stations = builtIn.value(), .mode = mode, .selectedGenre = RadioGenre::all, .query = QString(),
                 .isLoading = false, .clearError = true});
        co_return {};
    }
    const bool russia = mode == RadioMode::russia;
    const QString cacheKey = catalogCacheKey(mode);
    Stations cached;
    if (deps_.preferences) cached = RadioPreferenceLists::readStations(*deps_.preferences, cacheKey);
    // The cached world list is filtered like the fresh one below, so Russian stations in an older
    // cache do not turn up in world mode.
    if (!russia) cached = withoutRussian(std::move(cached));
    // The cached and fallback stations fill the list until the directory answers. The fallback
    // list is used for russia alone.
    const Stations first =
        russia ? withPinnedRussia(deps_.builtIn.pinnedRussia,
                                  mergeStations(builtIn.value(), cached, deps_.builtIn.fallbackRussia))
               : mergeStations(builtIn.value(), cached);
    // Shown at once with isLoading set, so the user can already choose a station while the
    // directory is being asked.
    publish({.stations = first, .mode = mode, .selectedGenre = RadioGenre::all, .query = QString(),
             .isLoading = true, .clearError = true});

    auto ask = deps_.directory ? deps_.directory->popular(russia ? std::optional(QStringLiteral("RU")) : std::nullopt)
                               : noDirectory();
    const Result<Stations> answer = co_await ask;
    if (disposed() || !catalogGeneration_.isCurrent(g)) co_return {};
    // The failure text is kept in the preferences and the journal. The user sees an error message
    // only when there is no station to show; otherwise the loading mark just goes away.
    if (!answer.ok()) {
        const QString failure = QString::fromStdString(answer.errorMessage());
        if (deps_.preferences) deps_.preferences->setString(prefs::radioLastCatalogErrorV1.key(), failure);
        journal(QStringLiteral("каталог не обновлён: ") + failure);
        if (first.isEmpty())
            publish({.isLoading = false, .errorMessage = L10n::current().catalogRefreshFailed()});
        else
            publish({.isLoading = false, .clearError = true});
        co_return {};
    }
    // Built from the built-in list and the new answer, without the cache, so a station known only
    // from the cache disappears once the directory no longer names it.
    const Stations refreshed = russia ? withPinnedRussia(deps_.builtIn.pinnedRussia,
                                                         mergeStations(builtIn.value(), answer.value()))
                                      : mergeStations(builtIn.value(), withoutRussian(answer.value()));
    publish({.stations = refreshed, .isLoading = false, .clearError = true});
    if (deps_.preferences) {
        // The whole merged list is cached, built-in stations included, and the error of an earlier
        // refresh is cleared because this one succeeded.
        RadioPreferenceLists::saveStations(*deps_.preferences, cacheKey, refreshed);
        deps_.preferences->remove(prefs::radioLastCatalogErrorV1.key());
    }
    co_return {};
}

// Searches all catalogs whatever mode is open, and leaves the mode itself unchanged. Local matches
// are published first and the directory's are added afterwards; a newer search or mode choice
// makes this one stop at its next check.
QCoro::Task<> RadioNotifier::search(QString query) {
    auto alive = keepAlive();
    const std::int64_t g = catalogGeneration_.invalidate();
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        // Clearing the query goes back to the current mode's catalog. selectMode() takes a new
        // generation of its own, so the one taken above is not needed on this path.
        if (state().mode != RadioMode::hiRes) {
            auto select = selectMode(state().mode);
            const Result<void> selected = co_await select;
            if (!selected.ok()) journal(QStringLiteral("каталог не загружен: ") + QString::fromStdString(selected.errorMessage()));
            co_return;
        }
        // For hiRes the built-in list is enough and no directory is asked. Unlike selectMode(),
        // this path keeps the selected genre.
        auto load = builtInCatalog(RadioMode::hiRes);
        const Result<Stations> hiRes = co_await load;
        if (disposed() || !catalogGeneration_.isCurrent(g) || !hiRes.ok()) co_return;
        publish({.stations = hiRes.value(), .query = QString(), .isLoading = false, .clearError = true});
        co_return;
    }
    const QString lower = q.toLower();
    QStringList synonyms;
    if (deps_.synonyms) {
        auto expand = deps_.synonyms->expand(q);
        synonyms = co_await expand;
    }
    // The lower-cased query comes first, followed by its synonyms, and a station matching one of
    // them is enough. The offline index below receives the query and synonyms in their original
    // case.
    QStringList terms{lower};
    for (const QString& synonym : std::as_const(synonyms)) terms << synonym.toLower();

    auto loadAll = builtInCatalogs();
    const Result<BuiltInCatalogs> catalogs = co_await loadAll;
    // A failing catalog ends the search without publishing, so the list and query already shown
    // stay as they are.
    if (disposed() || !catalogGeneration_.isCurrent(g) || !catalogs.ok()) co_return;
    const Stations& hiRes = catalogs.value().hiRes;
    const Stations& russia = catalogs.value().russia;
    const Stations& world = catalogs.value().world;
    Stations offline;
    if (deps_.offlineIndex) {
        auto find = deps_.offlineIndex->search(q, synonyms);
        offline = co_await find;
    }
    if (disposed() || !catalogGeneration_.isCurrent(g)) co_return;

    const auto matching = [&terms](const Stations& stations) {
        Stations found;
        for (const RadioStation& station : stations)
            if (stationMatchesTerms(station, terms)) found.append(station);
        return found;
    };
    const Stations russiaList =
        withPinnedRussia(deps_.builtIn.pinnedRussia, mergeStations(russia, deps_.builtIn.fallbackRussia), q);
    // Favorites lead, then hiRes, russia, world and the offline index, whose hits are taken as
    // they come without the term filter. Ranking keeps this order within each of its two parts.
    const Stations local = mergeStations(mergeStations(matching(state().favorites), matching(hiRes), matching(russiaList)),
                                         mergeStations(matching(world), offline));
    publish({.stations = rankedByQuery(local, lower), .selectedGenre = RadioGenre::all, .query = q,
             .isLoading = true, .clearError = true});

    Stations directory;
    if (deps_.directory) {
        try {
            // A timeout, an error result and an exception all leave the directory list empty. The
            // publish below still runs, so the loading mark is always cleared unless the search
            // was overtaken or the notifier disposed.
            auto limited = withTimeout(deps_.directory->search(q), deps_.directoryLimit);
            const std::optional<Result<Stations>> answer = co_await limited;
            if (answer && answer->ok()) directory = answer->value();
        } catch (const std::exception&) {
            // A failing directory only means no further stations.
        }
    }
    if (disposed() || !catalogGeneration_.isCurrent(g)) co_return;
    // Ranked again over the merged list: for "jazz", a directory station "Jazz FM" moves ahead of
    // a local "Smooth Jazz".
    publish({.stations = rankedByQuery(mergeStations(local, directory), lower), .isLoading = false, .clearError = true});
}

void RadioNotifier::selectGenre(RadioGenre genre) {
    if (state().selectedGenre == genre) return;
    publish({.selectedGenre = genre});
    // Artist stations are loaded only when first asked for. An empty list counts as not loaded, so
    // choosing the genre again after a failed load tries once more.
    if (genre == RadioGenre::artist && state().artistStations.isEmpty() && !loadingArtists_)
        startDetached(loadArtistStations(), "loading the artist stations");
}

void RadioNotifier::selectArtistGenre(RadioGenre genre) {
    if (state().artistGenre != genre) publish({.artistGenre = genre});
}

// Collects the stations marked as artists from the russia and world catalogs, in that order. Both
// must load; with only one of them nothing is published.
QCoro::Task<> RadioNotifier::loadArtistStations() {
    auto alive = keepAlive();
    if (!deps_.catalogs) co_return;
    // Set before the first wait, so choosing the genre again meanwhile starts no second load. It
    // is cleared before the results are checked, which leaves a retry possible after an error
    // result.
    loadingArtists_ = true;
    auto loadRussia = deps_.catalogs->loadRussia();
    const Result<Stations> russia = co_await loadRussia;
    auto loadWorld = deps_.catalogs->loadWorld();
    const Result<Stations> world = co_await loadWorld;
    loadingArtists_ = false;
    if (disposed() || !russia.ok() || !world.ok()) co_return;
    Stations artists;
    for (const Stations* list : {&russia.value(), &world.value()})
        for (const RadioStation& station : *list)
            if (station.isArtistStation) artists.append(station);
    publish({.artistStations = std::move(artists)});
}

// Stations are the same when their ids are equal; a changed name or stream address does not
// matter.
bool RadioNotifier::isFavorite(const RadioStation& station) const {
    const auto& favorites = state().favorites;
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const RadioStation& favorite) { return favorite.id == station.id; });
}

// A failed write is only journaled, and the state keeps the new favorites for the running session.
void RadioNotifier::saveFavorites(const Stations& favorites) {
    if (deps_.preferences &&
        !RadioPreferenceLists::saveStations(*deps_.preferences, prefs::radioFavoriteStationsV1.key(), favorites))
        journal(QStringLiteral("избранные станции не сохранены"));
}

void RadioNotifier::saveWarmed(const QSet<QString>& warmedIds) {
    if (deps_.preferences)
        deps_.preferences->setStringList(prefs::radioWarmedStationsV1.key(), QStringList(warmedIds.begin(), warmedIds.end()));
}

// Adds the station at the end or removes the one with the same id, then publishes and stores the
// new list.
void RadioNotifier::toggleFavorite(const RadioStation& station) {
    Stations favorites = state().favorites;
    const auto at = std::find_if(favorites.begin(), favorites.end(),
                                 [&](const RadioStation& s) { return s.id == station.id; });
    const bool removed = at != favorites.end();
    if (removed)
        favorites.erase(at);
    else
        favorites.append(station);
    publish({.favorites = favorites});
    saveFavorites(favorites);
    // A station taken out of the favorites also stops being warmed. Adding one does not warm it,
    // so the warmed set is touched on removal only.
    if (removed && state().warmedIds.contains(station.id)) {
        QSet<QString> warmed = state().warmedIds;
        warmed.remove(station.id);
        publish({.warmedIds = warmed});
        saveWarmed(warmed);
        syncWarmup();
    }
}

bool RadioNotifier::isWarmed(const RadioStation& station) const { return state().warmedIds.contains(station.id); }

RadioWarmupOutcome RadioNotifier::toggleWarmup(const RadioStation& station) {
    QSet<QString> warmed = state().warmedIds;
    // remove() tells whether the id was in the set: a warmed station is gone after this line, and
    // any other is inserted on the next one.
    const RadioWarmupOutcome outcome = warmed.remove(station.id) ? RadioWarmupOutcome::removed : RadioWarmupOutcome::added;
    if (outcome == RadioWarmupOutcome::added) warmed.insert(station.id);
    publish({.warmedIds = warmed});
    saveWarmed(warmed);
    syncWarmup();
    return outcome;
}

// A blank name or a link that is not an HTTP stream gives nullopt and changes nothing. Otherwise
// the station goes to the front of the favorites, and the view switches there so that it is
// visible.
std::optional<RadioStation> RadioNotifier::addCustomStation(const QString& name, const QString& link) {
    const QString trimmedName = name.trimmed();
    const QString trimmedLink = link.trimmed();
    if (trimmedName.isEmpty() || !isHttpStreamUrl(trimmedLink)) return std::nullopt;
    RadioStation station;
    // The id depends on the trimmed link alone. Adding one link first as "A" and then as "B"
    // leaves a single favorite named "B", because the loop below skips the old entry with that id.
    station.id = QLatin1String(kCustomIdPrefix) + sha1Hex(trimmedLink);
    station.name = trimmedName;
    station.streamUrl = trimmedLink;
    station.country = L10n::current().myStation();
    station.isCustom = true;
    Stations favorites{station};
    for (const RadioStation& old : state().favorites)
        if (old.id != station.id) favorites.append(old);
    publish({.favorites = favorites, .mode = RadioMode::favorites, .selectedGenre = RadioGenre::all,
             .query = QString(), .clearError = true});
    saveFavorites(favorites);
    return station;
}

// The station is taken by value because the coroutine may go on after the caller's object is gone.
// Without a directory nothing is counted.
QCoro::Task<> RadioNotifier::recordClick(RadioStation station) {
    auto alive = keepAlive();
    if (!deps_.directory) co_return;
    auto click = deps_.directory->recordClick(station.id);
    co_await click;
}

// Callers need no error handling for the lookup: no directory, a timeout, an error result and a
// standard exception all give an empty list.
QCoro::Task<QList<RadioStation>> RadioNotifier::adaptiveFallbacks(RadioStation station) {
    auto alive = keepAlive();
    if (!deps_.directory) co_return Stations{};
    try {
        auto limited = withTimeout(deps_.directory->adaptiveFallbacks(std::move(station)), deps_.fallbackLimit);
        const std::optional<Result<Stations>> answer = co_await limited;
        if (answer && answer->ok()) co_return answer->value();
    } catch (const std::exception&) {
        // A failing lookup only means no stand-ins.
    }
    co_return Stations{};
}

// Returns the current profile key in every case, even when the state is left alone, so
// beginPlaySession() can rely on it.
QCoro::Task<QString> RadioNotifier::syncNetworkProfile() {
    auto alive = keepAlive();
    auto current = deps_.network->current();
    const RadioNetworkSnapshot network = co_await current;
    const QString key = network.profileKey();
    // During a scan the profile is left as it is, since loading another report would replace the
    // measurements being gathered.
    if (disposed() || state().networkProfile == key || isScanRunning(state().scanPhase)) co_return key;
    std::optional<RadioScanReport> report;
    if (deps_.preferences) report = RadioPreferenceLists::readScanReport(*deps_.preferences, key);
    // Measurements belong to one network: the new profile's own report is shown, or none at all
    // when that network has not been scanned.
    setState(stateWithReport(state().copyWith({.networkProfile = key}), report));
    journal(QStringLiteral("профиль сети: ") + key +
            (report ? QStringLiteral(" — снимок радара поднят") : QStringLiteral(" — снимка радара нет")));
    if (deps_.preferences) deps_.preferences->setString(prefs::radioLastNetworkProfileV1.key(), key);
    co_return key;
}

// Waits for the network lookup first, so the session is filed under the network in use now and not
// under the last one remembered.
QCoro::Task<> RadioNotifier::beginPlaySession(RadioStation station) {
    auto alive = keepAlive();
    auto sync = syncNetworkProfile();
    const QString profile = co_await sync;
    deps_.dossier->begin(station.streamUrl, profile);
}

// Ignored while the state shows a scan in progress. The phase changes only after runScan() has
// done its first lookups, so a second start can still slip in before that; the generation then
// ends the earlier run.
void RadioNotifier::startScan(bool deep, bool playbackRunning) {
    if (isScanRunning(state().scanPhase)) return;
    startDetached(runScan(deep, playbackRunning), "a radio scan");
}

// Checks the network, loads the catalogs, groups the stations, runs the scan and stores its
// report. Offline or without catalogs it ends as stopped with a message, and the earlier
// measurements are kept.
QCoro::Task<> RadioNotifier::runScan(bool deep, bool playbackRunning) {
    auto alive = keepAlive();
    const std::int64_t s = scanGeneration_.invalidate();
    auto current = deps_.network->current();
    const RadioNetworkSnapshot network = co_await current;
    if (disposed() || !scanGeneration_.isCurrent(s)) co_return;
    if (network.kind == RadioNetworkKind::offline) {
        publish({.scanPhase = RadioScanPhase::stopped, .scanNetwork = network,
                 .scanErrorMessage = L10n::current().noNetworkScanNotStarted()});
        co_return;
    }
    auto loadAll = builtInCatalogs();
    const Result<BuiltInCatalogs> catalogs = co_await loadAll;
    if (disposed() || !scanGeneration_.isCurrent(s)) co_return;
    if (!catalogs.ok()) {
        const QString why = QString::fromStdString(catalogs.errorMessage());
        publish({.scanPhase = RadioScanPhase::stopped, .scanFinishedAt = utcNow(), .scanNetwork = network,
                 .scanErrorMessage = L10n::current().scanStoppedWithError(why)});
        co_return;
    }
    QList<RadioScanGroup> groups;
    // The current mode is scanned first and its second mention is skipped. With world open the
    // order is world, russia, hires, favorites.
    for (const RadioMode mode : {state().mode, RadioMode::russia, RadioMode::world, RadioMode::hiRes, RadioMode::favorites}) {
        const QString name = scanGroupName(mode);
        if (std::any_of(groups.begin(), groups.end(), [&](const RadioScanGroup& g) { return g.name == name; })) continue;
        const Stations& stations = mode == RadioMode::russia  ? catalogs.value().russia
                                   : mode == RadioMode::world ? catalogs.value().world
                                   : mode == RadioMode::hiRes ? catalogs.value().hiRes
                                                              : state().favorites;
        groups.append({name, stations});
    }
    // Discards what an earlier scan left unpublished, so its measurements cannot mix with the new
    // ones.
    if (auto flush = std::exchange(scanFlush_, nullptr)) flush->cancel();
    pendingMeasurements_.clear();
    pendingScanUpdate_.reset();
    const QString key = network.profileKey();
    if (deps_.preferences) deps_.preferences->setString(prefs::radioLastNetworkProfileV1.key(), key);
    if (disposed() || !scanGeneration_.isCurrent(s)) co_return;
    // A station found in two groups counts twice: groups of 40, 25, 10 and 3 stations give 78.
    std::int64_t total = 0;
    for (const RadioScanGroup& group : groups) total += group.stations.size();
    publish({.selectedGenre = RadioGenre::all,
             .query = QString(),
             .scanMeasurements = QMap<QString, RadioScanMeasurement>(),
             .scanPhase = RadioScanPhase::firstByte,
             .scanFirstByteCompleted = 0,
             .scanFirstByteTotal = total,
             .scanQualityCompleted = 0,
             .scanQualityTotal = 0,
             .scanReceivedBytes = 0,
             .scanStartedAt = utcNow(),
             .scanNetwork = network,
             .scanQualityEnabled = deep,
             .useScanOrder = true,
             .networkProfile = key,
             .clearScanError = true,
             .clearScanFinishedAt = true});
    if (deps_.preferences) deps_.preferences->setBool(prefs::radioScanOrderEnabledV1.key(), true);

    std::optional<RadioScanReport> report;
    QString failure;
    try {
        auto scan = deps_.scanService->scan(
            deep, groups, network,
            [this, s](const RadioScanUpdate& update) {
                // Updates from a scan that has been replaced, or that arrive after disposal, are
                // dropped before they reach the pending fields.
                if (!disposed() && scanGeneration_.isCurrent(s)) queueScanUpdate(update);
            },
            playbackRunning, deep);
        report = co_await scan;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (disposed() || !scanGeneration_.isCurrent(s)) co_return;
    // Publishes what is still pending before the outcome is set. Done later, these older counters
    // and phase would overwrite the final ones.
    flushScanUpdates();
    if (!report) {
        publish({.scanPhase = RadioScanPhase::stopped, .scanFinishedAt = utcNow(),
                 .scanErrorMessage = L10n::current().scanStoppedWithError(failure)});
        co_return;
    }
    // Renewed only here and at construction, so the frozen copy stays the same between finished
    // scans while the live dossier goes on changing.
    freezeDossier();
    // stateWithReport() clears the scan error. The start of the scan had cleared it too, so a
    // message present now came up during this scan and is put back below.
    const std::optional<QString> shownError = state().scanErrorMessage;
    RadioState finished = stateWithReport(state(), report);
    if (shownError) finished = finished.copyWith({.scanErrorMessage = *shownError});
    setState(finished);
    // Filed under the network named in the report itself, which need not be the profile the state
    // shows by now.
    if (deps_.preferences)
        deps_.preferences->setString(RadioPreferenceLists::scanSnapshotKey(report->network.profileKey()), report->encode());
}

// Gathers updates so that a fast scan does not publish for each station. Only the latest counters
// are kept, while measurements add up by stream address: 50 updates within 120 ms lead to one
// publish with all their measurements.
void RadioNotifier::queueScanUpdate(const RadioScanUpdate& update) {
    pendingScanUpdate_ = update;
    if (update.measurement) pendingMeasurements_.insert(update.measurement->streamUrl, *update.measurement);
    // A final phase is published at once, without waiting for the timer.
    if (update.phase == RadioScanPhase::completed || update.phase == RadioScanPhase::stopped) {
        flushScanUpdates();
        return;
    }
    // A timer already running is not restarted; otherwise a steady stream of updates could put off
    // the publish again and again.
    if (scanFlush_) return;
    scanFlush_ = std::make_shared<DelayCancellation>();
    startDetached(flushScanUpdatesLater(scanFlush_), "the radio scan's progress");
}

QCoro::Task<> RadioNotifier::flushScanUpdatesLater(std::shared_ptr<DelayCancellation> flush) {
    auto alive = keepAlive();
    auto wait = deps_.clock->delay(std::chrono::milliseconds(120), flush);
    const bool due = co_await wait;
    // The token comparison stops a timer that was replaced or already flushed from publishing the
    // batch of a later one.
    if (!due || scanFlush_ != flush || disposed()) co_return;
    flushScanUpdates();
}

// Can be called at any time: it ends a waiting timer and does nothing more when no update is
// pending. Emptying scanFlush_ also lets the next update start a new timer.
void RadioNotifier::flushScanUpdates() {
    if (auto flush = std::exchange(scanFlush_, nullptr)) flush->cancel();
    if (!pendingScanUpdate_) return;
    const RadioScanUpdate update = *std::exchange(pendingScanUpdate_, std::nullopt);
    QMap<QString, RadioScanMeasurement> merged = state().scanMeasurements;
    // New values replace old ones for the same address: {a: 1} with pending {a: 2, b: 3} becomes
    // {a: 2, b: 3}.
    for (auto it = pendingMeasurements_.cbegin(); it != pendingMeasurements_.cend(); ++it) merged.insert(it.key(), it.value());
    pendingMeasurements_.clear();
    publish({.scanMeasurements = std::move(merged),
             .scanPhase = update.phase,
             .scanFirstByteCompleted = update.firstByteCompleted,
             .scanFirstByteTotal = update.firstByteTotal,
             .scanQualityCompleted = update.qualityCompleted,
             .scanQualityTotal = update.qualityTotal,
             .scanReceivedBytes = update.receivedBytes});
}

// Shows the stop at once, without waiting for the service. The generation stays valid, so a report
// that the cancelled scan still returns is taken up and stored by runScan().
void RadioNotifier::stopScan() {
    if (!isScanRunning(state().scanPhase)) return;
    deps_.scanService->cancel();
    publish({.scanPhase = RadioScanPhase::stopped});
}

// Once stored, this choice overrides the default that initialState() derives from the presence of
// a report, until the next scan turns the order on again.
void RadioNotifier::setScanOrder(bool useScanOrder) {
    publish({.useScanOrder = useScanOrder});
    if (deps_.preferences) deps_.preferences->setBool(prefs::radioScanOrderEnabledV1.key(), useScanOrder);
}

// Encoding and decoding gives an independent copy, so later changes to the live dossier do not
// reach it. The copy holds only what the encoded form carries.
void RadioNotifier::freezeDossier() {
    publish({.frozenDossier = std::make_shared<const playback::RadioPlayDossier>(
                 playback::RadioPlayDossier::decode(deps_.dossier->encode()))});
}

}  // namespace torvelina::radio
