// The providers that hearing_test_providers.h declares.
#include "app/features/settings/presentation/providers/hearing_test_providers.h"

namespace torvelina::audio_dna {

// Typed as the ToneGenerator interface, so the engine does not depend on PortAudio; another
// generator would be swapped in here.
const Provider<std::shared_ptr<ToneGenerator>> toneGeneratorProvider{
    "toneGenerator",
    [](Ref&) -> std::shared_ptr<ToneGenerator> { return std::make_shared<PortAudioToneGenerator>(); }};

const Provider<std::shared_ptr<HearingTestEngine>> hearingTestEngineProvider{
    "hearingTestEngine",
    [](Ref& ref) { return std::make_shared<HearingTestEngine>(ref.watch(toneGeneratorProvider)); }};

const Provider<std::shared_ptr<const DirizEraRepositoryImpl>> dirizEraRepositoryProvider{
    "dirizEraRepository", [](Ref& ref) {
        return std::make_shared<const DirizEraRepositoryImpl>(ref.watch(hearingProfileBoxProvider));
    }};

// Gives the notifier plain functions instead of the repository and the player, so it needs to know
// neither.
const NotifierProvider<HearingTestNotifier> hearingTestProvider{
    "hearingTest", [](Ref& ref) {
        HearingTestDependencies deps;
        deps.engine = ref.watch(hearingTestEngineProvider);
        const std::shared_ptr<const DirizEraRepositoryImpl> repository =
            ref.watch(dirizEraRepositoryProvider);
        // Both functions hold their own shared pointer, which keeps the repository alive as long
        // as they are.
        deps.getProfile = [repository] { return repository->getProfile(); };
        deps.saveProfile = [repository](HearingProfile profile) {
            return repository->saveProfile(std::move(profile));
        };
        // The callback runs after this builder has returned, so it captures the container and not
        // the ref.
        ProviderContainer* container = &ref.container();
        deps.pauseMusic = [container] {
            // Looked up at the moment of pausing rather than watched, so this builder does not
            // depend on the player. A player that is not playing is left alone, and the pause is
            // not awaited.
            auto& player = container->notifier(playback::playerProvider);
            if (player.state().isPlaying())
                startDetached(player.pause(), "pausing the music for the hearing test");
        };
        return HearingTestNotifier::create(std::move(deps));
    }};

}  // namespace torvelina::audio_dna
