#pragma once
// The reverb's rooms and decay steps as the user reads them, in the current language.

#include "app/features/eq/domain/reverb_vocabulary.h"

#include <QString>

class AppLocalizations;

namespace torvelina {

QString reverbPresetLabel(ReverbPreset preset, const AppLocalizations& t);
QString reverbPresetDescription(ReverbPreset preset, const AppLocalizations& t);
QString reverbDecayLabel(ReverbDecay decay, const AppLocalizations& t);

}  // namespace torvelina
