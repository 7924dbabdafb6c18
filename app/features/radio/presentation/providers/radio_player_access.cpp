/*
 * Hands the player a radio station by one of two keys: saved JSON, which is parsed and checked
 * here, or a track id, which is looked up in the radio state. Both play paths end in
 * playRadioStationRead and answer false without calling it when no station is found.
 */
#include "app/features/radio/presentation/providers/radio_player_access.h"

#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"

namespace torvelina::radio {

namespace {

// Parsing runs without exceptions, so broken text comes back as a discarded value. That, a failed
// fromJson and a station without a valid stream all give none.
std::optional<RadioStation> storedStationOf(const QString& stationJson) {
    const auto json = nlohmann::ordered_json::parse(stationJson.toStdString(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    Result<RadioStation> station = RadioStation::fromJson(json);
    if (!station.ok() || !station.value().hasValidStream()) return std::nullopt;
    return std::move(station).value();
}

}  // namespace

std::optional<QString> RadioPlayerAccess::stationIdOfJson(const QString& stationJson) {
    const auto station = storedStationOf(stationJson);
    if (!station) return std::nullopt;
    return station->id;
}

QCoro::Task<bool> RadioPlayerAccess::playStationJson(QString stationJson) {
    const auto station = storedStationOf(stationJson);
    if (!station) co_return false;
    co_return co_await playRadioStationRead(*reader_, *station);
}

QCoro::Task<bool> RadioPlayerAccess::playStationForTrackId(QString trackId) {
    // The state is read at call time, so the search covers the lists loaded by then.
    const auto station = radioStationForTrackId(trackId, reader_->read(radioProvider));
    if (!station) co_return false;
    co_return co_await playRadioStationRead(*reader_, *station);
}

}  // namespace torvelina::radio
