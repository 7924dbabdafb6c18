#pragma once
// The three small station lists the radio starts from, read from "assets/radio/built-in-stations.json"
// (an object of three arrays of stored stations): the hi-res stations shown before the first
// catalog load, the regional stations pinned at the top of Russia lists, and the popular Russian
// stations merged into Russia lists and search results. The shipped file holds no station nobody
// here could check, so the lists may be empty; a missing or unreadable file gives empty lists.

#include "app/core/assets/asset_bundle.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>

namespace torvelina::radio {

struct RadioBuiltInStations {
    static constexpr const char* kAssetPath = "assets/radio/built-in-stations.json";

    QList<RadioStation> starterHiRes;
    QList<RadioStation> pinnedRussia;
    QList<RadioStation> fallbackRussia;

    static RadioBuiltInStations load(AssetBundle& assets);
    // The lists of one file text; entries that do not read, or have no valid stream, are skipped.
    static RadioBuiltInStations parse(const QString& text);
};

}  // namespace torvelina::radio
