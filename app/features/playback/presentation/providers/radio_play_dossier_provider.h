#pragma once
// `radioPlayDossierProvider`: the running application's record of how each station's starts went.

#include "app/features/playback/data/radio_play_dossier.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::playback {

extern const Provider<std::shared_ptr<RadioPlayDossier>> radioPlayDossierProvider;

}  // namespace torvelina::playback
