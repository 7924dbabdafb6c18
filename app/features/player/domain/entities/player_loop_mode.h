/*
 * Names the loop modes and their text form; off shares the final return, so a value outside the
 * enumerators also reads as off.
 */
#pragma once

#include <QString>

namespace torvelina::player {

enum class PlayerLoopMode { off, one, all };

inline QString toString(PlayerLoopMode mode) {
    switch (mode) {
        case PlayerLoopMode::one:
            return QStringLiteral("PlayerLoopMode.one");
        case PlayerLoopMode::all:
            return QStringLiteral("PlayerLoopMode.all");
        case PlayerLoopMode::off:
            break;
    }
    return QStringLiteral("PlayerLoopMode.off");
}

}  // namespace torvelina::player
