#pragma once
// A station's logo as a text the logo views understand: "asset:" and a shipped asset's path, the
// path of a cached SVG or raster file, or none. A shipped logo wins and costs no request; else the
// web search of the logo resolver runs once per station and run. The "clear" variant (a logo on a
// transparent ground, for the radar's centre) is only ever shipped.

#include "app/core/assets/asset_bundle.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/features/radio/data/own_station_logo_catalog.h"
#include "app/features/radio/data/station_logo_cache_service.h"
#include "app/features/radio/data/station_logo_hint_catalog.h"
#include "app/features/radio/data/station_logo_resolver.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/state/future_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_family.h"

#include <memory>
#include <optional>
#include <tuple>

namespace torvelina::radio {

// What of a station its logo depends on: the key of the families below.
struct StationLogoSubject {
    QString streamUrl;
    QString faviconUrl;  // empty when the station has none

    static StationLogoSubject of(const RadioStation& station) {
        return {station.streamUrl, station.faviconUrl.value_or(QString())};
    }
    bool operator==(const StationLogoSubject&) const = default;
    bool operator<(const StationLogoSubject& other) const {
        return std::tie(streamUrl, faviconUrl) < std::tie(other.streamUrl, other.faviconUrl);
    }
};

// The request of the web search: the station's own icon, then the hint's (unless the same
// address), the hint's logo page and home page.
StationLogoRequest stationLogoRequest(const StationLogoSubject& subject, const std::optional<StationLogoHint>& hint,
                                      int hintVersion);

extern const Provider<std::shared_ptr<OwnStationLogoCatalog>> ownStationLogoCatalogProvider;

extern const Provider<std::shared_ptr<StationLogoHintCatalog>> stationLogoHintCatalogProvider;

extern const Provider<std::shared_ptr<StationLogoCacheService>> stationLogoCacheProvider;

std::shared_ptr<StationLogoResolver> makeStationLogoResolver(Ref& ref);

extern const Provider<std::shared_ptr<StationLogoResolver>> stationLogoResolverProvider;

QCoro::Task<std::optional<QString>> stationLogoPathOf(Ref& ref, const StationLogoSubject& subject);

// Kept for the run once computed.
extern const ProviderFamily<FutureProvider<std::optional<QString>>, StationLogoSubject>
    stationLogoPathProvider;

extern const ProviderFamily<Provider<std::optional<QString>>, StationLogoSubject>
    stationClearLogoPathProvider;

}  // namespace torvelina::radio
