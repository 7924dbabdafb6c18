/*
 * Condenses player state and probe result into one snapshot for the equalizer and carries its
 * volume and balance requests back. The link starts with a snapshot taken at once; after that, a
 * change in either source rebuilds the whole snapshot from both. Requests run detached, so the
 * equalizer gets no result from them.
 */
#include "app/features/playback/presentation/providers/player_eq_playback_link.h"

#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"

#include "platform/state/async_tasks.h"

namespace torvelina::playback {

namespace {

EqPlaybackView viewOf(const PlayerState& player,
                      const AsyncValue<Result<native_audio::AudioEngineCapabilities>>& probe) {
    EqPlaybackView view;
    if (const std::optional<Track>& track = player.currentTrack()) {
        view.hasTrack = true;
        view.trackId = track->id;
        view.filePath = track->filePath;
    }
    view.isPlaying = player.isPlaying();
    view.position = player.position();
    view.volume = player.volume();
    view.stereoBalanceDb = player.stereoBalanceDb();
    // Needs both an answer from the probe and a success inside it; otherwise the view keeps its
    // default capabilities.
    if (const auto* answered = probe.valueOrNull(); answered && answered->ok())
        view.capabilities = answered->value();
    return view;
}

}  // namespace

std::shared_ptr<EqPlaybackLink> playerEqPlaybackLink(Ref& ref) {
    ProviderContainer* container = &ref.container();
    const auto current = [container] {
        return viewOf(container->read(playerProvider),
                      container->read(native_audio::audioEngineCapabilitiesProvider));
    };
    EqPlaybackLink::Actions actions;
    actions.setVolume = [container](double volume) {
        startDetached(container->notifier(playerProvider).setVolume(volume),
                      "setting the volume from the equalizer");
    };
    actions.setStereoBalanceDb = [container](double balanceDb) {
        startDetached(container->notifier(playerProvider).setStereoBalanceDb(balanceDb),
                      "setting the balance from the equalizer");
    };
    auto link = std::make_shared<EqPlaybackLink>(current(), std::move(actions));
    // The listeners hold the link weakly, so they don't keep it alive once its owners let go; a
    // change that arrives later finds no link and does nothing.
    const std::weak_ptr<EqPlaybackLink> weak = link;
    const auto follow = [weak, current](const auto&) {
        if (auto alive = weak.lock()) alive->follow(current());
    };
    ref.listen(playerProvider, follow);
    ref.listen(native_audio::audioEngineCapabilitiesProvider, follow);
    return link;
}

}  // namespace torvelina::playback
