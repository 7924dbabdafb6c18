#pragma once
// The hearing test's objects, one each for the life of the provider container: the tone
// generator, the engine over it, the profile repository and the notifier the screens watch.

#include "app/features/audio_dna/data/diriz_era_repository_impl.h"
#include "app/features/audio_dna/data/portaudio_tone_generator.h"
#include "app/features/audio_dna/domain/hearing_test_engine.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_notifier.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "platform/state/async_tasks.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::audio_dna {

extern const Provider<std::shared_ptr<ToneGenerator>> toneGeneratorProvider;

extern const Provider<std::shared_ptr<HearingTestEngine>> hearingTestEngineProvider;

extern const Provider<std::shared_ptr<const DirizEraRepositoryImpl>> dirizEraRepositoryProvider;

extern const NotifierProvider<HearingTestNotifier> hearingTestProvider;

}  // namespace torvelina::audio_dna
