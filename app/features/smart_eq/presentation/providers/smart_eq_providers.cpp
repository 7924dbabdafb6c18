/*
 * Wires the equalizer studio together: each provider's factory builds one object from the other
 * providers it watches. The sound link feeds the engine, the engine feeds the output router, and
 * the surface controller and both equalizer controllers share that router. Bass boost, crystal
 * sound and reverb are joined to the same link. The two commands and the two active-equalizer
 * values first ask which surface is selected and then turn to the matching controller.
 */
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"

#include "platform/state/provider_container.h"

namespace torvelina::smart_eq {

// The surface is read at the moment of the call and decides which controller gets the command; the
// other surface's document is left as it is.
QCoro::Task<Result<void>> toggleActiveEq(ProviderContainer& container) {
    if (container.read(eqSurfaceProvider) == EqSurface::parametric)
        return container.notifier(parametricEqProvider).toggleEnabled();
    return container.notifier(simpleEqProvider).toggleEnabled();
}

QCoro::Task<Result<void>> applyBuiltinPresetToActiveEq(ProviderContainer& container, QString id) {
    if (container.read(eqSurfaceProvider) == EqSurface::parametric)
        return container.notifier(parametricEqProvider).applyBuiltinPreset(std::move(id));
    return container.notifier(simpleEqProvider).applyBuiltinPreset(std::move(id));
}

// Gives out a plain pointer that carries no ownership. The factories below dereference it, so a
// replacement must not be null and must outlive the notifiers that keep a reference to it.
const Provider<Clock*> smartEqClockProvider{"smartEqClock", [](Ref&) { return &Clock::system(); }};

const Provider<std::shared_ptr<StudioSoundLink>> studioSoundLinkProvider{
    "studioSoundLink", [](Ref& ref) -> std::shared_ptr<StudioSoundLink> {
        // The container is passed by raw pointer, which does not keep it alive, so any later use
        // through the link needs the container to still exist.
        return std::make_shared<DesktopEqSoundLink>(&ref.container());
    }};

const Provider<std::shared_ptr<SmartEqEngine>> smartEqEngineProvider{
    "smartEqEngine", [](Ref& ref) -> std::shared_ptr<SmartEqEngine> {
        return std::make_shared<HeardSmartEqEngine>(ref.watch(studioSoundLinkProvider));
    }};

const Provider<std::shared_ptr<EqOutputRouter>> eqOutputRouterProvider{
    "eqOutputRouter", [](Ref& ref) {
        // The router starts on the surface stored in the preferences, before any controller has
        // submitted a document.
        return std::make_shared<EqOutputRouter>(ref.watch(smartEqEngineProvider),
                                                readStoredEqSurface(*ref.watch(sharedPreferencesProvider)));
    }};

const NotifierProvider<EqSurfaceController> eqSurfaceProvider{
    "eqSurface", [](Ref& ref) {
        // Receives the same router instance as the equalizer controllers, so the chosen surface
        // and the submitted documents meet in one place.
        return std::make_shared<EqSurfaceController>(ref.watch(sharedPreferencesProvider),
                                                     ref.watch(eqOutputRouterProvider));
    }};

const NotifierProvider<ParametricEqController> parametricEqProvider{
    "parametricEq", [](Ref& ref) {
        auto controller = std::make_shared<ParametricEqController>(
            ref.watch(eqOutputRouterProvider),
            std::make_shared<ParametricEqStore>(ref.watch(sharedPreferencesProvider)),
            *ref.watch(smartEqClockProvider));
        // Started here rather than in the constructor, once the shared pointer owns the
        // controller. The controller is returned in its loading state, and the stored document
        // arrives later.
        controller->startLoading();
        return controller;
    }};

const NotifierProvider<SimpleEqController> simpleEqProvider{
    "simpleEq", [](Ref& ref) {
        const auto& preferences = ref.watch(sharedPreferencesProvider);
        // The parametric store is a second instance over the same preferences. The graphic
        // controller uses it only to seed its document, without going through the parametric
        // controller.
        auto controller = std::make_shared<SimpleEqController>(
            ref.watch(eqOutputRouterProvider), std::make_shared<ParametricEqStore>(preferences),
            std::make_shared<SimpleEqStore>(preferences), *ref.watch(smartEqClockProvider));
        // Must follow make_shared: loading calls keepAlive() to hold shared ownership of the
        // controller until its coroutine ends.
        controller->startLoading();
        return controller;
    }};

// Holds a band index, or nullopt while no band is selected.
const StateProvider<std::optional<int>> selectedSimpleBandProvider{"selectedSimpleBand", std::nullopt};

const Provider<QString> activeEqPresetNameProvider{
    "activeEqPresetName", [](Ref& ref) {
        // Only the selected surface's controller is watched in an evaluation, so asking for the
        // name does not by itself create the other controller and start its load.
        if (ref.watch(eqSurfaceProvider) == EqSurface::parametric)
            return ref.watch(parametricEqProvider).document().name();
        return ref.watch(simpleEqProvider).document().name();
    }};

const Provider<bool> activeEqEnabledProvider{
    "activeEqEnabled", [](Ref& ref) {
        if (ref.watch(eqSurfaceProvider) == EqSurface::parametric)
            return ref.watch(parametricEqProvider).document().enabled();
        return ref.watch(simpleEqProvider).document().enabled();
    }};

const NotifierProvider<EqVisualModeController> eqVisualModeProvider{
    "eqVisualMode",
    [](Ref& ref) { return std::make_shared<EqVisualModeController>(ref.watch(sharedPreferencesProvider)); }};

const NotifierProvider<FavoritePresetsController> favoritePresetsProvider{
    "favoritePresets", [](Ref& ref) {
        return std::make_shared<FavoritePresetsController>(ref.watch(sharedPreferencesProvider));
    }};

const NotifierProvider<UserEqPresetsController> userEqPresetsProvider{
    "userEqPresets", [](Ref& ref) {
        return std::make_shared<UserEqPresetsController>(ref.watch(eq::userEqPresetsStoreProvider));
    }};

const NotifierProvider<BassBoostNotifier> bassBoostProvider{
    "bassBoost", [](Ref& ref) {
        auto notifier =
            BassBoostNotifier::create(ref.watch(sharedPreferencesProvider), ref.watch(smartEqEngineProvider),
                                      *ref.watch(smartEqClockProvider));
        // The link is attached after create(), which is given only the preferences, the engine and
        // the clock.
        notifier->setSoundLink(ref.watch(studioSoundLinkProvider));
        return notifier;
    }};

const NotifierProvider<CrystalSoundNotifier> crystalSoundProvider{
    "crystalSound", [](Ref& ref) {
        auto notifier =
            CrystalSoundNotifier::create(ref.watch(sharedPreferencesProvider),
                                         ref.watch(smartEqEngineProvider), *ref.watch(smartEqClockProvider));
        // Attached in a second step as for the bass boost, and before the notifier is handed out.
        notifier->setSoundLink(ref.watch(studioSoundLinkProvider));
        return notifier;
    }};

const NotifierProvider<ReverbNotifier> reverbProvider{
    "reverb", [](Ref& ref) {
        // Stays empty when there is no link; the notifier then stores its settings and reports
        // success without applying them.
        ReverbNotifier::Output heard;
        // The lambda captures the shared pointer by value, so the link lives at least as long as
        // the notifier that holds this output.
        if (std::shared_ptr<StudioSoundLink> link = ref.watch(studioSoundLinkProvider))
            heard = [link](ReverbState state) { return link->reverb(state); };
        return std::make_shared<ReverbNotifier>(ref.watch(sharedPreferencesProvider),
                                                *ref.watch(smartEqClockProvider), std::move(heard));
    }};

}  // namespace torvelina::smart_eq
