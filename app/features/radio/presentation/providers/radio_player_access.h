#pragma once
// The radio's part in the player's restore: a saved station's JSON read back, and a station played
// through the radio's one road, from its saved JSON or found in the radio state by its track id.

#include "app/features/playback/presentation/providers/player_notifier.h"
#include "platform/state/provider_container.h"

namespace torvelina::radio {

class RadioPlayerAccess final : public playback::PlayerRadioAccess {
public:
    explicit RadioPlayerAccess(ProviderContainer* reader) : reader_(reader) {}

    std::optional<QString> stationIdOfJson(const QString& stationJson) override;
    QCoro::Task<bool> playStationJson(QString stationJson) override;
    QCoro::Task<bool> playStationForTrackId(QString trackId) override;

private:
    ProviderContainer* reader_;
};

}  // namespace torvelina::radio
