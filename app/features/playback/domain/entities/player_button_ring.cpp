/*
 * Maps each ring to a fixed text; gear leaves the switch, so the last return also answers a value
 * outside the enum.
 */
#include "app/features/playback/domain/entities/player_button_ring.h"

namespace torvelina::playback {

QString playerButtonRingName(PlayerButtonRing ring) {
    switch (ring) {
        case PlayerButtonRing::vinyl:
            return QStringLiteral("vinyl");
        case PlayerButtonRing::none:
            return QStringLiteral("none");
        case PlayerButtonRing::gear:
            break;
    }
    return QStringLiteral("gear");
}

}  // namespace torvelina::playback
