#include "app/features/radio/presentation/providers/radio_provider.h"

#include <algorithm>

namespace torvelina::radio {

namespace {

bool nameHolds(const RadioStation& station, const QString& query) {
    return station.name.contains(query, Qt::CaseInsensitive);
}

}  // namespace

QCoro::Task<> RadioNotifier::search(QString query) {
    query = query.trimmed();
    RadioState next = state();
    if (query.isEmpty()) {
        if (modeStations_) next.stations = *std::exchange(modeStations_, std::nullopt);
        next.query.clear();
        setState(std::move(next));
        co_return;
    }
    if (!modeStations_) modeStations_ = next.stations;
    QList<RadioStation> found;
    for (const QList<RadioStation>* list : {&*modeStations_, &next.favorites, &next.artistStations})
        for (const RadioStation& station : *list)
            if (nameHolds(station, query) &&
                std::none_of(found.begin(), found.end(),
                             [&](const RadioStation& s) { return s.id == station.id; }))
                found.append(station);
    next.query = query;
    next.selectedGenre = RadioGenre::all;
    next.stations = std::move(found);
    setState(std::move(next));
    co_return;
}

QCoro::Task<> RadioNotifier::selectMode(RadioMode mode) {
    RadioState next = state();
    if (modeStations_) next.stations = *std::exchange(modeStations_, std::nullopt);
    next.mode = mode;
    next.selectedGenre = RadioGenre::all;
    next.query.clear();
    next.isLoading = false;
    setState(std::move(next));
    co_return;
}

void RadioNotifier::selectGenre(RadioGenre genre) {
    if (state().selectedGenre == genre) return;
    RadioState next = state();
    next.selectedGenre = genre;
    setState(std::move(next));
}

bool RadioNotifier::isFavorite(const RadioStation& station) const {
    const auto& favorites = state().favorites;
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const RadioStation& favorite) { return favorite.id == station.id; });
}

void RadioNotifier::toggleFavorite(const RadioStation& station) {
    RadioState next = state();
    const auto removed = next.favorites.removeIf([&](const RadioStation& s) { return s.id == station.id; });
    if (removed == 0) next.favorites.append(station);
    setState(std::move(next));
}

void RadioNotifier::startScan(bool deep, bool playbackRunning) {
    (void)deep;
    (void)playbackRunning;
    if (isScanRunning(state().scanPhase)) return;
    RadioState next = state();
    if (modeStations_) next.stations = *std::exchange(modeStations_, std::nullopt);
    next.query.clear();
    next.selectedGenre = RadioGenre::all;
    next.useScanOrder = true;
    next.scanMeasurements.clear();
    next.scanFirstByteCompleted = next.scanFirstByteTotal = 0;
    next.scanQualityCompleted = next.scanQualityTotal = 0;
    next.scanPhase = RadioScanPhase::completed;
    setState(std::move(next));
}

void RadioNotifier::stopScan() {
    if (!isScanRunning(state().scanPhase)) return;
    RadioState next = state();
    next.scanPhase = RadioScanPhase::stopped;
    setState(std::move(next));
}

void RadioNotifier::setScanOrder(bool useScanOrder) {
    RadioState next = state();
    next.useScanOrder = useScanOrder;
    setState(std::move(next));
}

void RadioNotifier::freezeDossier() {
    RadioState next = state();
    ++next.frozenDossierRevision;
    setState(std::move(next));
}

}  // namespace torvelina::radio
