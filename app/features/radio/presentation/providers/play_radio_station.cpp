#include "app/features/radio/presentation/providers/play_radio_station.h"

#include "app/features/playback/presentation/providers/player_providers.h"

namespace torvelina::radio {

QCoro::Task<bool> playRadioStation(ProviderContainer* container, RadioStation station) {
    playback::Track track;
    track.id = QStringLiteral("radio_") + station.id;
    track.title = station.name;
    track.filePath = station.streamUrl;
    auto play = container->notifier(playback::playerProvider).setPlaylist({track});
    co_await play;
    const auto& current = container->read(playback::playerProvider).currentTrack();
    co_return current && current->id == track.id;
}

}  // namespace torvelina::radio
