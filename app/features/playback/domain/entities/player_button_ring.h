#pragma once
// The decoration drawn around the player's transport buttons, and the name it is stored by.

#include <QString>

namespace torvelina::playback {

enum class PlayerButtonRing { gear, vinyl, none };

QString playerButtonRingName(PlayerButtonRing ring);

}  // namespace torvelina::playback
