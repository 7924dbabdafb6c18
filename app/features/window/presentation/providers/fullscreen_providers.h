#pragma once
// The fullscreen modes' providers: the window-mode channel client, the one transition chain
// both modes share, the flag that holds animated views back during a change, and the two
// controllers. All live for the whole run; both modes are off at every start.

#include "app/core/services/binary_messenger_provider.h"
#include "app/features/window/presentation/providers/fullscreen_controller.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvelina {

extern const Provider<std::shared_ptr<const WindowModeService>> windowModeServiceProvider;

extern const Provider<std::shared_ptr<FullscreenTransitionCoordinator>>
    fullscreenTransitionCoordinatorProvider;

extern const StateProvider<bool> fullscreenVisualsSuspendedProvider;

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

extern const NotifierProvider<FullscreenController> appFullscreenProvider;

extern const NotifierProvider<FullscreenController> eqFullscreenProvider;

}  // namespace torvelina
