// The providers that radio_play_dossier_provider.h declares.
#include "app/features/playback/presentation/providers/radio_play_dossier_provider.h"

namespace torvelina::playback {

const Provider<std::shared_ptr<RadioPlayDossier>> radioPlayDossierProvider{
    "radioPlayDossier", [](Ref&) { return std::make_shared<RadioPlayDossier>(); }};

}  // namespace torvelina::playback
