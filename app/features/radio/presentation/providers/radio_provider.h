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
extern const Provider<std::shared_ptr<RadioBrowserService>> radioBrowserServiceProvider;

extern const Provider<std::shared_ptr<BundledRadioCatalog>> bundledRadioCatalogProvider;

extern const Provider<std::shared_ptr<const RadioBuiltInStations>> radioBuiltInStationsProvider;

extern const Provider<std::shared_ptr<RadioNetworkTypeService>> radioNetworkTypeServiceProvider;

extern const Provider<std::shared_ptr<OfflineRadioIndex>> offlineRadioIndexProvider;

extern const Provider<std::shared_ptr<RuGenreSynonyms>> ruGenreSynonymsProvider;

// The station scan over HTTP probes; it holds back while the airtime gate is held. A scan still
// running is cancelled with the provider.
extern const Provider<std::shared_ptr<RadioScanService>> radioScanServiceProvider;

extern const NotifierProvider<RadioNotifier> radioProvider;

}  // namespace torvelina::radio
