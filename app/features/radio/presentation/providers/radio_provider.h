#pragma once
// `radioProvider` and the services the radio notifier is made from: the station directory, the
// built-in catalogs and lists, the offline index and the genre synonyms, the network kind, the
// station scan, the preferences and the process-wide play dossier. The notifier initialises
// itself when the provider is first read.

#include "app/core/assets/asset_bundle.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/playback/presentation/providers/radio_airtime_priority_provider.h"
#include "app/features/playback/presentation/providers/radio_play_dossier_provider.h"
#include "app/features/radio/presentation/providers/radio_notifier.h"
#include "platform/state/async_tasks.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <QNetworkAccessManager>

#include <memory>

namespace torvelina::radio {

// The directory client with its own HTTP client, closed with the provider.
inline const Provider<std::shared_ptr<RadioBrowserService>> radioBrowserServiceProvider{
    "radioBrowserService", [](Ref& ref) {
        auto service = std::make_shared<RadioBrowserService>(std::make_unique<QNetworkAccessManager>(),
                                                             RadioDirectoryMirrors::current());
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

inline const Provider<std::shared_ptr<BundledRadioCatalog>> bundledRadioCatalogProvider{
    "bundledRadioCatalog", [](Ref&) { return std::make_shared<BundledRadioCatalog>(AssetBundle::shared()); }};

inline const Provider<std::shared_ptr<const RadioBuiltInStations>> radioBuiltInStationsProvider{
    "radioBuiltInStations",
    [](Ref&) { return std::make_shared<const RadioBuiltInStations>(RadioBuiltInStations::load(AssetBundle::shared())); }};

inline const Provider<std::shared_ptr<RadioNetworkTypeService>> radioNetworkTypeServiceProvider{
    "radioNetworkTypeService", [](Ref&) { return std::make_shared<RadioNetworkTypeService>(); }};

inline const Provider<std::shared_ptr<OfflineRadioIndex>> offlineRadioIndexProvider{
    "offlineRadioIndex", [](Ref&) { return std::make_shared<OfflineRadioIndex>(AssetBundle::shared()); }};

inline const Provider<std::shared_ptr<RuGenreSynonyms>> ruGenreSynonymsProvider{
    "ruGenreSynonyms", [](Ref&) { return std::make_shared<RuGenreSynonyms>(AssetBundle::shared()); }};

// The station scan over HTTP probes; it holds back while the airtime gate is held. A scan still
// running is cancelled with the provider.
inline const Provider<std::shared_ptr<RadioScanService>> radioScanServiceProvider{
    "radioScanService", [](Ref& ref) {
        auto service = std::make_shared<RadioScanService>(RadioScanService::httpProbes(),
                                                          ref.watch(playback::radioAirtimePriorityProvider));
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

inline const NotifierProvider<RadioNotifier> radioProvider{
    "radio", [](Ref& ref) {
        RadioNotifierDependencies deps;
        deps.directory = ref.watch(radioBrowserServiceProvider);
        deps.catalogs = ref.watch(bundledRadioCatalogProvider);
        deps.builtIn = *ref.watch(radioBuiltInStationsProvider);
        deps.network = ref.watch(radioNetworkTypeServiceProvider);
        deps.offlineIndex = ref.watch(offlineRadioIndexProvider);
        deps.synonyms = ref.watch(ruGenreSynonymsProvider);
        deps.scanService = ref.watch(radioScanServiceProvider);
        deps.preferences = ref.watch(sharedPreferencesProvider);
        deps.dossier = ref.watch(playback::radioPlayDossierProvider);
        auto notifier = std::make_shared<RadioNotifier>(std::move(deps));
        startDetached(notifier->initialize(), "starting the radio");
        return notifier;
    }};

}  // namespace torvelina::radio
