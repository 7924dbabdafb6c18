/*
 * Finds a station's logo in two stages: a shipped logo is looked up by stream address and returned
 * at once, and failing that a request built from the station's own icon and the shipped hints goes
 * to the resolver. The catalogs, the cache and the resolver are shared through providers, while
 * the path providers are keyed by the stream and icon addresses together.
 */
#include "app/features/radio/presentation/providers/station_logo_provider.h"

#include "app/core/constants/app_build_settings.h"

namespace torvelina::radio {

namespace {

// Wraps a known path in a task, so that the shipped logo and the web search can be returned from
// the same plain function.
QCoro::Task<std::optional<QString>> readyLogoPath(std::optional<QString> path) { co_return path; }

}  // namespace

StationLogoRequest stationLogoRequest(const StationLogoSubject& subject, const std::optional<StationLogoHint>& hint,
                                      int hintVersion) {
    // The request carries the hint catalog's version even when there is no hint for the station.
    StationLogoRequest request{subject.streamUrl, hintVersion, {}, {}, std::nullopt};
    const QString own = subject.faviconUrl.trimmed();
    if (!own.isEmpty()) request.candidates.append({own, QStringLiteral("catalog")});
    if (!hint) return request;
    const QString hinted = hint->faviconUrl.value_or(QString()).trimmed();
    // Both addresses are trimmed before they are compared, so a hint that differs from the
    // station's icon only in outer spaces adds no second candidate. With no icon of its own, the
    // station gets the hint's as its first candidate.
    if (!hinted.isEmpty() && hinted != own) request.candidates.append({hinted, hint->faviconSource});
    const QString page = hint->logoPageUrl.value_or(QString()).trimmed();
    if (!page.isEmpty()) request.pageCandidates.append({page, hint->faviconSource});
    request.homepageUrl = hint->homepageUrl;
    return request;
}

std::shared_ptr<StationLogoResolver> makeStationLogoResolver(Ref& ref) {
    auto resolver = std::make_shared<StationLogoResolver>(ref.watch(stationLogoCacheProvider),
                                                          AppBuildSettings::guideSite());
    // The callback holds its own reference, so the resolver still exists when the provider is
    // disposed and close() runs.
    ref.onDispose([resolver] { resolver->close(); });
    return resolver;
}

// Not a coroutine itself: it picks one of two tasks and hands it on, so the references it receives
// are not kept across a suspension here.
QCoro::Task<std::optional<QString>> stationLogoPathOf(Ref& ref, const StationLogoSubject& subject) {
    if (auto own = ref.read(ownStationLogoCatalogProvider)->find(subject.streamUrl)) return readyLogoPath(own);
    const auto& hints = ref.read(stationLogoHintCatalogProvider);
    const StationLogoRequest request = stationLogoRequest(subject, hints->find(subject.streamUrl), hints->version());
    // The resolver outlives the search: its searches keep what they use.
    return ref.read(stationLogoResolverProvider)->resolve(request);
}

const Provider<std::shared_ptr<OwnStationLogoCatalog>> ownStationLogoCatalogProvider{
    "ownStationLogoCatalog",
    [](Ref&) { return std::make_shared<OwnStationLogoCatalog>(AssetBundle::shared()); }};

const Provider<std::shared_ptr<StationLogoHintCatalog>> stationLogoHintCatalogProvider{
    "stationLogoHintCatalog",
    [](Ref&) { return std::make_shared<StationLogoHintCatalog>(AssetBundle::shared()); }};

const Provider<std::shared_ptr<StationLogoCacheService>> stationLogoCacheProvider{
    "stationLogoCache", [](Ref& ref) {
        return std::make_shared<StationLogoCacheService>(ref.watch(appDirectoriesProvider).supportDirectory,
                                                         Clock::system());
    }};

const Provider<std::shared_ptr<StationLogoResolver>> stationLogoResolverProvider{"stationLogoResolver",
                                                                                 makeStationLogoResolver};

const ProviderFamily<FutureProvider<std::optional<QString>>, StationLogoSubject> stationLogoPathProvider{
    "stationLogoPath", stationLogoPathOf};

// Answers synchronously from the shipped catalog; without a clear variant the result is none, and
// no search is started.
const ProviderFamily<Provider<std::optional<QString>>, StationLogoSubject> stationClearLogoPathProvider{
    "stationClearLogoPath", [](Ref& ref, const StationLogoSubject& subject) {
        return ref.read(ownStationLogoCatalogProvider)->findClear(subject.streamUrl);
    }};

}  // namespace torvelina::radio
