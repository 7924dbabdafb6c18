#pragma once
// The signal lamp beside the output line: what kind of path the sound leaves through, told by a
// colour and a name. Worked out from the engine's facts and the system's audio route.

#include "app/core/services/audio_route_service.h"
#include "app/l10n/app_localizations.h"

#include <QRgb>
#include <QString>

namespace torvelina::player {

struct SoundPathFacts;

// In this order: the converter gets the file's samples unchanged; the converter held alone but
// with processing on the way; DSD passed on unchanged; a Bluetooth route; the system's mixer.
enum class TractLampState { bitPerfect, ostirDsp, dsd, bluetooth, mixer };

struct TractLamp {
    TractLampState state = TractLampState::mixer;
    bool playing = false;
    bool operator==(const TractLamp&) const = default;
};

// Exclusive output is bit-perfect or processed; otherwise Bluetooth or the mixer by the route.
TractLampState tractLampStateFor(const SoundPathFacts& facts, AudioRoute route);

QRgb tractLampColour(TractLampState state);
QString tractLampLabel(TractLampState state, const AppLocalizations& texts);
// Only a processed converter path breathes, and only while it plays.
bool tractLampBreathes(const TractLamp& lamp);

}  // namespace torvelina::player
