#pragma once
// `windowsEqProvider`: the one live equalizer. The root view creates it at start-up, so the
// stored equalizer and effects reach both output paths before the first track plays. A new
// engine or preferences store makes a new controller.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/player/presentation/providers/player_service_providers.h"
#include "app/features/smart_eq/presentation/providers/user_eq_presets_store_provider.h"
#include "app/features/windows/audio/eq/windows_eq_preset_repository.h"
#include "app/features/windows/presentation/providers/windows_eq_controller.h"
#include "app/features/windows/presentation/providers/windows_eq_program_outputs.h"

#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

// The desktop equalizer's preset files; one repository, so its per-file order holds across
// controllers. Without an XDG data folder there is none: the equalizer still starts and says why
// its document cannot be opened.
inline const Provider<Result<std::shared_ptr<eq::WindowsEqPresetRepository>>>
    windowsEqPresetRepositoryProvider{"windowsEqPresetRepository",
                                      [](Ref&) { return eq::WindowsEqPresetRepository::forCurrentUser(); }};

inline const NotifierProvider<WindowsEqController> windowsEqProvider{
    "windowsEq", [](Ref& ref) {
        WindowsEqController::Dependencies deps;
        deps.documents =
            std::make_shared<RepositoryEqDocumentStore>(ref.watch(windowsEqPresetRepositoryProvider));
        deps.mediaPlayer = std::make_shared<MpvEqMediaPlayerFilter>();
        if (auto engine = ref.watch(player::audioEngineProvider))
            deps.engine = std::make_shared<AudioEngineEqNativeEngine>(std::move(engine));
        deps.preferences = ref.watch(sharedPreferencesProvider);
        if (deps.preferences) deps.userPresets = ref.watch(smart_eq::userEqPresetsStoreProvider);
        return WindowsEqController::create(std::move(deps));
    }};

}  // namespace torvelina
