#pragma once
// The one road from a chosen station to the player: a play session in the dossier, stand-in
// streams from the directory (waited for at most 1.2 s; later ones are handed to the player while
// the station is still current), the play counted at the directory, the station kept as
// `last_radio_station`, and a one-track queue ("radio_" + the station id) with a 60 s prebuffer for
// a warmed station. Answers whether the station is then the player's current track; a failure of
// the player's load reaches the caller.

#include "app/features/playback/domain/entities/track.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <optional>

namespace torvelina::radio {

inline constexpr std::chrono::milliseconds kQuickFallbackWait{1200};
inline constexpr std::chrono::seconds kWarmedPrebuffer{60};

// The station's track: its name, country ("Internet radio" when none), format ("Live" when
// unknown), streams and logo, with `fallbackUrls` as its adaptive fallbacks.
playback::Track radioTrackFor(const RadioStation& station, const QStringList& fallbackUrls = {});

// What the road hands the player: the one track, and a 60 s prebuffer for a warmed station.
struct RadioQueueRequest {
    playback::Track track;
    std::optional<std::chrono::microseconds> prebuffer;
};
RadioQueueRequest radioQueueRequest(const RadioStation& station, const QStringList& fallbackUrls, bool warmed);

QCoro::Task<bool> playRadioStationRead(ProviderContainer& reader, RadioStation station);
QCoro::Task<bool> playRadioStation(ProviderContainer* container, RadioStation station);

}  // namespace torvelina::radio
