// The crossfade runs in its own controller; the notifier feeds it position events and cancels
// it before every transport request.
#include "app/features/playback/presentation/providers/player_notifier_links.h"

namespace torvelina::playback {

void PlayerNotifier::checkCrossfade(const PositionData& data) {
    crossfade_->checkCrossfade(data.position, data.duration);
}

QCoro::Task<> PlayerNotifier::cancelCrossfade() { return crossfade_->cancelCrossfade(); }

}  // namespace torvelina::playback
