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
inline const Provider<Clock*> smartEqClockProvider{"smartEqClock", [](Ref&) { return &Clock::system(); }};

// Where the studio's effects are heard: the desktop equalizer of this container. Tests that play
// nothing put none in its place.
inline const Provider<std::shared_ptr<StudioSoundLink>> studioSoundLinkProvider{
    "studioSoundLink",
    [](Ref& ref) -> std::shared_ptr<StudioSoundLink> { return std::make_shared<DesktopEqSoundLink>(&ref.container()); }};

// The engine side: keeps what the surfaces submit and has the user's curves heard.
inline const Provider<std::shared_ptr<SmartEqEngine>> smartEqEngineProvider{
    "smartEqEngine", [](Ref& ref) -> std::shared_ptr<SmartEqEngine> {
        return std::make_shared<HeardSmartEqEngine>(ref.watch(studioSoundLinkProvider));
    }};

inline const Provider<std::shared_ptr<EqOutputRouter>> eqOutputRouterProvider{
    "eqOutputRouter", [](Ref& ref) {
        return std::make_shared<EqOutputRouter>(ref.watch(smartEqEngineProvider),
                                                readStoredEqSurface(*ref.watch(sharedPreferencesProvider)));
    }};

inline const NotifierProvider<EqSurfaceController> eqSurfaceProvider{
    "eqSurface", [](Ref& ref) {
        return std::make_shared<EqSurfaceController>(ref.watch(sharedPreferencesProvider),
                                                     ref.watch(eqOutputRouterProvider));
    }};

inline const NotifierProvider<ParametricEqController> parametricEqProvider{
    "parametricEq", [](Ref& ref) {
        auto controller = std::make_shared<ParametricEqController>(
            ref.watch(eqOutputRouterProvider),
            std::make_shared<ParametricEqStore>(ref.watch(sharedPreferencesProvider)), *ref.watch(smartEqClockProvider));
        controller->startLoading();
        return controller;
    }};

inline const NotifierProvider<SimpleEqController> simpleEqProvider{
    "simpleEq", [](Ref& ref) {
        const auto& preferences = ref.watch(sharedPreferencesProvider);
        auto controller = std::make_shared<SimpleEqController>(
            ref.watch(eqOutputRouterProvider), std::make_shared<ParametricEqStore>(preferences),
            std::make_shared<SimpleEqStore>(preferences), *ref.watch(smartEqClockProvider));
        controller->startLoading();
        return controller;
    }};

// The graphic band selected on the studio page; the controllers do not read it.
inline const StateProvider<std::optional<int>> selectedSimpleBandProvider{"selectedSimpleBand", std::nullopt};

// The active surface's document name and switch; reading them makes and loads that surface's
// controller.
inline const Provider<QString> activeEqPresetNameProvider{
    "activeEqPresetName", [](Ref& ref) {
        if (ref.watch(eqSurfaceProvider) == EqSurface::parametric)
            return ref.watch(parametricEqProvider).document().name();
        return ref.watch(simpleEqProvider).document().name();
    }};

inline const Provider<bool> activeEqEnabledProvider{
    "activeEqEnabled", [](Ref& ref) {
        if (ref.watch(eqSurfaceProvider) == EqSurface::parametric)
            return ref.watch(parametricEqProvider).document().enabled();
        return ref.watch(simpleEqProvider).document().enabled();
    }};

inline const NotifierProvider<EqVisualModeController> eqVisualModeProvider{
    "eqVisualMode",
    [](Ref& ref) { return std::make_shared<EqVisualModeController>(ref.watch(sharedPreferencesProvider)); }};

inline const NotifierProvider<FavoritePresetsController> favoritePresetsProvider{
    "favoritePresets",
    [](Ref& ref) { return std::make_shared<FavoritePresetsController>(ref.watch(sharedPreferencesProvider)); }};

inline const NotifierProvider<UserEqPresetsController> userEqPresetsProvider{
    "userEqPresets",
    [](Ref& ref) { return std::make_shared<UserEqPresetsController>(ref.watch(eq::userEqPresetsStoreProvider)); }};

inline const NotifierProvider<BassBoostNotifier> bassBoostProvider{
    "bassBoost", [](Ref& ref) {
        auto notifier = BassBoostNotifier::create(ref.watch(sharedPreferencesProvider), ref.watch(smartEqEngineProvider),
                                                  *ref.watch(smartEqClockProvider));
        notifier->setSoundLink(ref.watch(studioSoundLinkProvider));
        return notifier;
    }};

inline const NotifierProvider<CrystalSoundNotifier> crystalSoundProvider{
    "crystalSound", [](Ref& ref) {
        auto notifier = CrystalSoundNotifier::create(ref.watch(sharedPreferencesProvider),
                                                     ref.watch(smartEqEngineProvider), *ref.watch(smartEqClockProvider));
        notifier->setSoundLink(ref.watch(studioSoundLinkProvider));
        return notifier;
    }};

// The studio's reverb settings, read from the preferences when first watched.
inline const NotifierProvider<ReverbNotifier> reverbProvider{
    "reverb", [](Ref& ref) {
        ReverbNotifier::Output heard;
        if (std::shared_ptr<StudioSoundLink> link = ref.watch(studioSoundLinkProvider))
            heard = [link](ReverbState state) { return link->reverb(state); };
        return std::make_shared<ReverbNotifier>(ref.watch(sharedPreferencesProvider), *ref.watch(smartEqClockProvider),
                                                std::move(heard));
    }};

// The active surface's controller switches its document on or off.
QCoro::Task<Result<void>> toggleActiveEq(ProviderContainer& container);
// The built-in preset goes to the active surface's controller.
QCoro::Task<Result<void>> applyBuiltinPresetToActiveEq(ProviderContainer& container, QString id);

}  // namespace torvelina::smart_eq
