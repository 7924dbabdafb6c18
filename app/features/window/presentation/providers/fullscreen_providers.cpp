// The providers that fullscreen_providers.h declares.
#include "app/features/window/presentation/providers/fullscreen_providers.h"

namespace torvelina {

const Provider<std::shared_ptr<const WindowModeService>> windowModeServiceProvider{
    "windowsWindowModeService",
    [](Ref& ref) { return std::make_shared<const WindowModeService>(ref.read(binaryMessengerProvider)); }};

const Provider<std::shared_ptr<FullscreenTransitionCoordinator>> fullscreenTransitionCoordinatorProvider{
    "windowsFullscreenTransitionCoordinator",
    [](Ref&) { return std::make_shared<FullscreenTransitionCoordinator>(); }};

// Written by both controllers through the callback made in fullscreenDependencies. As their
// changes share one chain, the hold of one is released before the other's begins.
const StateProvider<bool> fullscreenVisualsSuspendedProvider{"windowsFullscreenVisualsSuspended", false};

// Sets no applicationFullscreen callback, since this mode goes through the host without asking.
const NotifierProvider<FullscreenController> appFullscreenProvider{
    "windowsAppFullscreen", [](Ref& ref) {
        return std::make_shared<FullscreenController>(
            fullscreenDependencies(ref, FullscreenController::Mode::application));
    }};

const NotifierProvider<FullscreenController> eqFullscreenProvider{
    "windowsEqFullscreen", [](Ref& ref) {
        auto deps = fullscreenDependencies(ref, FullscreenController::Mode::equalizer);
        ProviderContainer* container = &ref.container();
        // Asked anew for each change rather than once at creation: with the application fullscreen
        // at that moment, EQ mode switches only the layout. The raw container pointer must stay
        // valid as long as the controller can run changes.
        deps.applicationFullscreen = [container] { return container->read(appFullscreenProvider); };
        return std::make_shared<FullscreenController>(std::move(deps));
    }};

}  // namespace torvelina
