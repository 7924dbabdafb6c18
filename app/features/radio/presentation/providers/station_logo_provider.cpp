#include "app/features/radio/presentation/providers/station_logo_provider.h"

#include "app/core/constants/app_build_settings.h"

namespace torvelina::radio {

namespace {

QCoro::Task<std::optional<QString>> readyLogoPath(std::optional<QString> path) { co_return path; }

}  // namespace

StationLogoRequest stationLogoRequest(const StationLogoSubject& subject, const std::optional<StationLogoHint>& hint,
                                      int hintVersion) {
    StationLogoRequest request{subject.streamUrl, hintVersion, {}, {}, std::nullopt};
    const QString own = subject.faviconUrl.trimmed();
    if (!own.isEmpty()) request.candidates.append({own, QStringLiteral("catalog")});
    if (!hint) return request;
    const QString hinted = hint->faviconUrl.value_or(QString()).trimmed();
    if (!hinted.isEmpty() && hinted != own) request.candidates.append({hinted, hint->faviconSource});
    const QString page = hint->logoPageUrl.value_or(QString()).trimmed();
    if (!page.isEmpty()) request.pageCandidates.append({page, hint->faviconSource});
    request.homepageUrl = hint->homepageUrl;
    return request;
}

std::shared_ptr<StationLogoResolver> makeStationLogoResolver(Ref& ref) {
    auto resolver = std::make_shared<StationLogoResolver>(ref.watch(stationLogoCacheProvider),
                                                          AppBuildSettings::guideSite());
    ref.onDispose([resolver] { resolver->close(); });
    return resolver;
}

QCoro::Task<std::optional<QString>> stationLogoPathOf(Ref& ref, const StationLogoSubject& subject) {
    if (auto own = ref.read(ownStationLogoCatalogProvider)->find(subject.streamUrl)) return readyLogoPath(own);
    const auto& hints = ref.read(stationLogoHintCatalogProvider);
    const StationLogoRequest request = stationLogoRequest(subject, hints->find(subject.streamUrl), hints->version());
    // The resolver outlives the search: its searches keep what they use.
    return ref.read(stationLogoResolverProvider)->resolve(request);
}

}  // namespace torvelina::radio
