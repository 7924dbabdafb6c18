/*
 * Wires the two fullscreen controllers to what they share. `windowsFullscreenDependencies` fills
 * in the common part, so both get the same service and coordinator and differ in their mode; the
 * equalizer's provider then adds a look at the application's fullscreen state. The dependency runs
 * in that direction only: the application controller is given nothing about the equalizer.
 */
#pragma once
// The fullscreen modes' providers: the window-mode channel client, the one transition chain
// both modes share, the flag that holds animated views back during a change, and the two
// controllers. All live for the whole run; both modes are off at every start.

#include "app/core/services/binary_messenger_provider.h"
#include "app/features/windows/presentation/providers/windows_fullscreen_controller.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvelina {

inline const Provider<std::shared_ptr<const WindowsWindowModeService>> windowsWindowModeServiceProvider{
    "windowsWindowModeService", [](Ref& ref) {
        return std::make_shared<const WindowsWindowModeService>(ref.read(binaryMessengerProvider));
    }};

inline const Provider<std::shared_ptr<WindowsFullscreenTransitionCoordinator>>
    windowsFullscreenTransitionCoordinatorProvider{
        "windowsFullscreenTransitionCoordinator",
        [](Ref&) { return std::make_shared<WindowsFullscreenTransitionCoordinator>(); }};

inline const StateProvider<bool> windowsFullscreenVisualsSuspendedProvider{
    "windowsFullscreenVisualsSuspended", false};

inline WindowsFullscreenController::Dependencies windowsFullscreenDependencies(
    Ref& ref, WindowsFullscreenController::Mode mode) {
    WindowsFullscreenController::Dependencies deps;
    deps.mode = mode;
    deps.service = ref.read(windowsWindowModeServiceProvider);
    deps.coordinator = ref.read(windowsFullscreenTransitionCoordinatorProvider);
    // The callback is called after this function has returned, so it keeps the container and not
    // `ref`. The container has to outlive the controllers that hold the callback.
    ProviderContainer* container = &ref.container();
    deps.setVisualsSuspended = [container](bool on) {
        container->notifier(windowsFullscreenVisualsSuspendedProvider).set(on);
    };
    return deps;
}

inline const NotifierProvider<WindowsFullscreenController> windowsAppFullscreenProvider{
    "windowsAppFullscreen", [](Ref& ref) {
        return std::make_shared<WindowsFullscreenController>(
            windowsFullscreenDependencies(ref, WindowsFullscreenController::Mode::application));
    }};

inline const NotifierProvider<WindowsFullscreenController> windowsEqFullscreenProvider{
    "windowsEqFullscreen", [](Ref& ref) {
        auto deps = windowsFullscreenDependencies(ref, WindowsFullscreenController::Mode::equalizer);
        ProviderContainer* container = &ref.container();
        // Reads the provider at each call, so the equalizer controller gets the application's
        // state of that moment and not the one from when it was built.
        deps.applicationFullscreen = [container] { return container->read(windowsAppFullscreenProvider); };
        return std::make_shared<WindowsFullscreenController>(std::move(deps));
    }};

}  // namespace torvelina
