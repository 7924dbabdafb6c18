#pragma once

#include <QString>

namespace torvelina::playback {

enum class PlayerLoopMode { off, one, all };

// The mode the loop button turns to: off, then one, then all, then off again.
inline PlayerLoopMode nextLoopMode(PlayerLoopMode mode) {
    switch (mode) {
        case PlayerLoopMode::off:
            return PlayerLoopMode::one;
        case PlayerLoopMode::one:
            return PlayerLoopMode::all;
        case PlayerLoopMode::all:
            break;
    }
    return PlayerLoopMode::off;
}

// "off", "one" or "all": how the loop mode is stored.
inline QString playerLoopModeName(PlayerLoopMode mode) {
    switch (mode) {
        case PlayerLoopMode::one:
            return QStringLiteral("one");
        case PlayerLoopMode::all:
            return QStringLiteral("all");
        case PlayerLoopMode::off:
            break;
    }
    return QStringLiteral("off");
}

inline QString toString(PlayerLoopMode mode) {
    return QStringLiteral("PlayerLoopMode.") + playerLoopModeName(mode);
}

}  // namespace torvelina::playback
