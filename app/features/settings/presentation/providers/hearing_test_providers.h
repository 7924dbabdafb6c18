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

inline const Provider<std::shared_ptr<ToneGenerator>> toneGeneratorProvider{
    "toneGenerator", [](Ref&) -> std::shared_ptr<ToneGenerator> { return std::make_shared<PortAudioToneGenerator>(); }};

inline const Provider<std::shared_ptr<HearingTestEngine>> hearingTestEngineProvider{
    "hearingTestEngine",
    [](Ref& ref) { return std::make_shared<HearingTestEngine>(ref.watch(toneGeneratorProvider)); }};

inline const Provider<std::shared_ptr<const DirizEraRepositoryImpl>> dirizEraRepositoryProvider{
    "dirizEraRepository",
    [](Ref& ref) { return std::make_shared<const DirizEraRepositoryImpl>(ref.watch(hearingProfileBoxProvider)); }};

inline const NotifierProvider<HearingTestNotifier> hearingTestProvider{"hearingTest", [](Ref& ref) {
    HearingTestDependencies deps;
    deps.engine = ref.watch(hearingTestEngineProvider);
    const std::shared_ptr<const DirizEraRepositoryImpl> repository = ref.watch(dirizEraRepositoryProvider);
    deps.getProfile = [repository] { return repository->getProfile(); };
    deps.saveProfile = [repository](HearingProfile profile) { return repository->saveProfile(std::move(profile)); };
    ProviderContainer* container = &ref.container();
    deps.pauseMusic = [container] {
        auto& player = container->notifier(playback::playerProvider);
        if (player.state().isPlaying()) startDetached(player.pause(), "pausing the music for the hearing test");
    };
    return HearingTestNotifier::create(std::move(deps));
}};

}  // namespace torvelina::audio_dna
