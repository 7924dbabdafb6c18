#pragma once
// The fullscreen modes' providers: the window-mode channel client, the one transition chain
// both modes share, the flag that holds animated views back during a change, and the two
// controllers. All live for the whole run; both modes are off at every start.

#include "app/core/services/binary_messenger_provider.h"
#include "app/features/window/presentation/providers/fullscreen_controller.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvelina {

inline const Provider<std::shared_ptr<const WindowModeService>> windowModeServiceProvider{
    "windowsWindowModeService",
    [](Ref& ref) { return std::make_shared<const WindowModeService>(ref.read(binaryMessengerProvider)); }};

inline const Provider<std::shared_ptr<FullscreenTransitionCoordinator>>
    fullscreenTransitionCoordinatorProvider{"windowsFullscreenTransitionCoordinator", [](Ref&) {
                                                return std::make_shared<FullscreenTransitionCoordinator>();
                                            }};

inline const StateProvider<bool> fullscreenVisualsSuspendedProvider{"windowsFullscreenVisualsSuspended",
                                                                    false};

inline FullscreenController::Dependencies fullscreenDependencies(Ref& ref, FullscreenController::Mode mode) {
    FullscreenController::Dependencies deps;
    deps.mode = mode;
    deps.service = ref.read(windowModeServiceProvider);
    deps.coordinator = ref.read(fullscreenTransitionCoordinatorProvider);
    ProviderContainer* container = &ref.container();
    deps.setVisualsSuspended = [container](bool on) {
        container->notifier(fullscreenVisualsSuspendedProvider).set(on);
    };
    return deps;
}

inline const NotifierProvider<FullscreenController> appFullscreenProvider{
    "windowsAppFullscreen", [](Ref& ref) {
        return std::make_shared<FullscreenController>(
            fullscreenDependencies(ref, FullscreenController::Mode::application));
    }};

inline const NotifierProvider<FullscreenController> eqFullscreenProvider{
    "windowsEqFullscreen", [](Ref& ref) {
        auto deps = fullscreenDependencies(ref, FullscreenController::Mode::equalizer);
        ProviderContainer* container = &ref.container();
        deps.applicationFullscreen = [container] { return container->read(appFullscreenProvider); };
        return std::make_shared<FullscreenController>(std::move(deps));
    }};

}  // namespace torvelina
