// The providers that radio_provider.h declares.
#include "app/features/radio/presentation/providers/radio_provider.h"

namespace torvelina::radio {

const Provider<std::shared_ptr<RadioBrowserService>> radioBrowserServiceProvider{
    "radioBrowserService", [](Ref& ref) {
        auto service = std::make_shared<RadioBrowserService>(std::make_unique<QNetworkAccessManager>(),
                                                             RadioDirectoryMirrors::current());
        // The callback holds its own pointer to the service, so the object is still alive to be
        // disposed even when nobody else keeps it.
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

const Provider<std::shared_ptr<BundledRadioCatalog>> bundledRadioCatalogProvider{
    "bundledRadioCatalog", [](Ref&) { return std::make_shared<BundledRadioCatalog>(AssetBundle::shared()); }};

const Provider<std::shared_ptr<const RadioBuiltInStations>> radioBuiltInStationsProvider{
    "radioBuiltInStations", [](Ref&) {
        // Shared as const, so holders of the pointer cannot change the lists; radioProvider copies
        // them out.
        return std::make_shared<const RadioBuiltInStations>(
            RadioBuiltInStations::load(AssetBundle::shared()));
    }};

const Provider<std::shared_ptr<RadioNetworkTypeService>> radioNetworkTypeServiceProvider{
    "radioNetworkTypeService", [](Ref&) { return std::make_shared<RadioNetworkTypeService>(); }};

const Provider<std::shared_ptr<OfflineRadioIndex>> offlineRadioIndexProvider{
    "offlineRadioIndex", [](Ref&) { return std::make_shared<OfflineRadioIndex>(AssetBundle::shared()); }};

const Provider<std::shared_ptr<RuGenreSynonyms>> ruGenreSynonymsProvider{
    "ruGenreSynonyms", [](Ref&) { return std::make_shared<RuGenreSynonyms>(AssetBundle::shared()); }};

const Provider<std::shared_ptr<RadioScanService>> radioScanServiceProvider{
    "radioScanService", [](Ref& ref) {
        auto service = std::make_shared<RadioScanService>(RadioScanService::httpProbes(),
                                                          ref.watch(playback::radioAirtimePriorityProvider));
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

// Wires the notifier from the providers above. The journal, the time limits and the clock keep the
// struct's defaults, so lines go to the radio journal, fallbacks and searches wait at most 8000 ms
// each, and the system clock paces the scan's progress.
const NotifierProvider<RadioNotifier> radioProvider{
    "radio", [](Ref& ref) {
        RadioNotifierDependencies deps;
        deps.directory = ref.watch(radioBrowserServiceProvider);
        deps.catalogs = ref.watch(bundledRadioCatalogProvider);
        // The dependencies hold the lists by value, so this line copies them out of the shared
        // object.
        deps.builtIn = *ref.watch(radioBuiltInStationsProvider);
        deps.network = ref.watch(radioNetworkTypeServiceProvider);
        deps.offlineIndex = ref.watch(offlineRadioIndexProvider);
        deps.synonyms = ref.watch(ruGenreSynonymsProvider);
        deps.scanService = ref.watch(radioScanServiceProvider);
        deps.preferences = ref.watch(sharedPreferencesProvider);
        deps.dossier = ref.watch(playback::radioPlayDossierProvider);
        // The dependencies are moved in here, so every field must be set before this line and none
        // read after it.
        auto notifier = std::make_shared<RadioNotifier>(std::move(deps));
        // Initialisation is a coroutine that is not awaited: the provider returns the notifier
        // straight away, so a reader may see its initial state before the stored mode's list has
        // arrived.
        startDetached(notifier->initialize(), "starting the radio");
        return notifier;
    }};

}  // namespace torvelina::radio
