// The providers that radio_play_dossier_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/features/playback/presentation/providers/radio_play_dossier_provider.h"

namespace torvelina::playback {

const Provider<std::shared_ptr<RadioPlayDossier>> radioPlayDossierProvider{
    "radioPlayDossier", [](Ref&) { return std::make_shared<RadioPlayDossier>(); }};

}  // namespace torvelina::playback
