/*
 * Turns the engine's output facts and the audio route into one lamp state, from which the colour,
 * the label and the breathing follow. The functions keep nothing between calls.
 */
#include "app/features/player/domain/tract_lamp.h"

#include "app/features/player/domain/signal_path_steps.h"

namespace torvelina::player {

// The route counts only when output is not exclusive: exclusive output over a Bluetooth route
// still gives bitPerfect or ostirDsp.
TractLampState tractLampStateFor(const SoundPathFacts& facts, AudioRoute route) {
    if (facts.exclusive) return facts.bitPerfect ? TractLampState::bitPerfect : TractLampState::ostirDsp;
    return route == AudioRoute::bluetooth ? TractLampState::bluetooth : TractLampState::mixer;
}

// No default case, so a compiler with switch warnings can point out an enumerator added later.
QRgb tractLampColour(TractLampState state) {
    switch (state) {
    case TractLampState::bitPerfect:
    case TractLampState::ostirDsp: return 0xFF3DDC84;
    case TractLampState::dsd: return 0xFF2979FF;
    case TractLampState::bluetooth: return 0xFF4FA3FF;
    case TractLampState::mixer: break;
    }
    return 0xFFFFB300;
}

QString tractLampLabel(TractLampState state, const AppLocalizations& t) {
    switch (state) {
    case TractLampState::bitPerfect: return t.tractLampBitPerfect();
    case TractLampState::ostirDsp: return t.tractLampDsp();
    case TractLampState::dsd: return t.tractLampDsd();
    case TractLampState::bluetooth: return QStringLiteral("Bluetooth");
    case TractLampState::mixer: break;
    }
    return t.tractLampMixer();
}

bool tractLampBreathes(const TractLamp& lamp) { return lamp.playing && lamp.state == TractLampState::ostirDsp; }

}  // namespace torvelina::player
