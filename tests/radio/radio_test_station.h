#pragma once
// A station of the radio tests: the given id and name, its stream on the reserved test host.

#include "app/features/radio/domain/radio_station.h"

namespace torvelina::radio {

inline RadioStation testStation(const QString& id, const QString& name) {
    RadioStation station;
    station.id = id;
    station.name = name;
    station.streamUrl = QStringLiteral("http://radio.test/") + id;
    return station;
}

}  // namespace torvelina::radio
