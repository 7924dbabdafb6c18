#pragma once
// The smart EQ's long-lived providers: the engine side, the output router and the active
// surface, the two surface controllers (made and loaded when first read), the names the
// settings screen follows, the visual mode, favourites, user presets and the two effects.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/eq/presentation/providers/user_eq_presets_store_provider.h"
#include "app/features/smart_eq/data/eq_surface_preference.h"
#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/data/simple_eq_store.h"
#include "app/features/smart_eq/data/smart_eq_engine.h"
#include "app/features/smart_eq/presentation/providers/effect_amount_notifier.h"
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"
#include "app/features/smart_eq/presentation/providers/eq_surface_controller.h"
#include "app/features/smart_eq/presentation/providers/eq_visual_mode_controller.h"
#include "app/features/smart_eq/presentation/providers/favorite_presets_controller.h"
#include "app/features/smart_eq/presentation/providers/heard_smart_eq_engine.h"
#include "app/features/smart_eq/presentation/providers/parametric_eq_controller.h"
#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"
#include "app/features/smart_eq/presentation/providers/simple_eq_controller.h"
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"
#include "app/features/smart_eq/presentation/providers/user_eq_presets_controller.h"

#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <memory>
#include <optional>

namespace torvelina::smart_eq {

// The clock of the throttles; tests put a manual one in its place.
extern const Provider<Clock*> smartEqClockProvider;

// Where the studio's effects are heard: the desktop equalizer of this container. Tests that play
// nothing put none in its place.
extern const Provider<std::shared_ptr<StudioSoundLink>> studioSoundLinkProvider;

// The engine side: keeps what the surfaces submit and has the user's curves heard.
extern const Provider<std::shared_ptr<SmartEqEngine>> smartEqEngineProvider;

extern const Provider<std::shared_ptr<EqOutputRouter>> eqOutputRouterProvider;

extern const NotifierProvider<EqSurfaceController> eqSurfaceProvider;

extern const NotifierProvider<ParametricEqController> parametricEqProvider;

extern const NotifierProvider<SimpleEqController> simpleEqProvider;

// The graphic band selected on the studio page; the controllers do not read it.
extern const StateProvider<std::optional<int>> selectedSimpleBandProvider;

// The active surface's document name and switch; reading them makes and loads that surface's
// controller.
extern const Provider<QString> activeEqPresetNameProvider;

extern const Provider<bool> activeEqEnabledProvider;

extern const NotifierProvider<EqVisualModeController> eqVisualModeProvider;

extern const NotifierProvider<FavoritePresetsController> favoritePresetsProvider;

extern const NotifierProvider<UserEqPresetsController> userEqPresetsProvider;

extern const NotifierProvider<BassBoostNotifier> bassBoostProvider;

extern const NotifierProvider<CrystalSoundNotifier> crystalSoundProvider;

// The studio's reverb settings, read from the preferences when first watched.
extern const NotifierProvider<ReverbNotifier> reverbProvider;

// The active surface's controller switches its document on or off.
QCoro::Task<Result<void>> toggleActiveEq(ProviderContainer& container);
// The built-in preset goes to the active surface's controller.
QCoro::Task<Result<void>> applyBuiltinPresetToActiveEq(ProviderContainer& container, QString id);

}  // namespace torvelina::smart_eq
