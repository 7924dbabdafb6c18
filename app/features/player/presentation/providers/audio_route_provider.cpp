/*
 * Turns the route service's coroutine generator into a stream by running one detached drain for
 * each listener.
 */
#include "app/features/player/presentation/providers/audio_route_provider.h"

#include "platform/state/async_tasks.h"

#include <QCoroAsyncGenerator>

#include <memory>

namespace torvelina::player {

namespace {

QCoro::Task<> drainAudioRoutes(std::shared_ptr<bool> listening, Stream<AudioRoute>::Listener listener) {
    auto watch = AudioRouteService::watch();
    QCORO_FOREACH(AudioRoute route, watch) {
        // The flag is tested when a route arrives, so a cancelled drain stays suspended until the
        // next one, drops it and ends.
        if (!*listening) co_return;
        listener(route);
    }
}

}  // namespace

Stream<AudioRoute> audioRouteStream() {
    return Stream<AudioRoute>([](Stream<AudioRoute>::Listener listener) {
        // Shared by the drain and the subscription, so it stays valid whichever ends first.
        auto listening = std::make_shared<bool>(true);
        startDetached(drainAudioRoutes(listening, std::move(listener)), "watching the audio route");
        return Subscription([listening] { *listening = false; });
    });
}

const StreamProvider<AudioRoute> audioRouteProvider{"audioRoute", [](Ref&) { return audioRouteStream(); }};

}  // namespace torvelina::player
