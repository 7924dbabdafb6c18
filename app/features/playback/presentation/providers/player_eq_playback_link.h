#pragma once
// The equalizer's view of the player and the engine's capabilities, as start-up hands it in:
// it follows the player's state and the capability probe, and sets the player's volume and
// balance through the player notifier.

#include "app/features/eq/presentation/providers/eq_playback_link.h"

#include "platform/state/provider_container.h"

#include <memory>

namespace torvelina::playback {

std::shared_ptr<EqPlaybackLink> playerEqPlaybackLink(Ref& ref);

}  // namespace torvelina::playback
