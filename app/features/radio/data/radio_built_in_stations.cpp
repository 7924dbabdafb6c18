/*
 * Loads the shipped station file and splits it into three lists by key. The entries themselves are
 * read by RadioPreferenceLists, and any failure on the way ends in empty lists.
 */
#include "app/features/radio/data/radio_built_in_stations.h"

#include "app/features/radio/data/radio_preference_lists.h"

#include <nlohmann/json.hpp>

namespace torvelina::radio {

RadioBuiltInStations RadioBuiltInStations::load(AssetBundle& assets) {
    Result<QString> text = assets.readText(QLatin1String(kAssetPath));
    if (!text.ok()) return {};
    return parse(text.value());
}

RadioBuiltInStations RadioBuiltInStations::parse(const QString& text) {
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return {};
    // A missing key empties only its own list. The value is written back to text because the
    // shared reader takes text.
    const auto listOf = [&json](const char* key) {
        const auto found = json.find(key);
        if (found == json.end()) return QList<RadioStation>();
        return RadioPreferenceLists::stationsOfText(QString::fromStdString(found->dump()), QLatin1String(key));
    };
    // The order must follow the declaration of the struct's fields, since they are filled by
    // position.
    return {listOf("starterHiRes"), listOf("pinnedRussia"), listOf("fallbackRussia")};
}

}  // namespace torvelina::radio
