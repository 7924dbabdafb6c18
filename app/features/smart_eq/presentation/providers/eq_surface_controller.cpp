/*
 * Starts from the stored surface and carries each change through three steps: publish, route,
 * store. The first happens inside the call to select, the others in a coroutine that keeps the
 * controller alive until it ends.
 */
#include "app/features/smart_eq/presentation/providers/eq_surface_controller.h"

#include "app/features/smart_eq/data/eq_surface_preference.h"

namespace torvelina::smart_eq {

namespace {

QCoro::Task<Result<void>> surfaceUnchanged() { co_return Result<void>::success(); }

}  // namespace

// The base is initialised before the members, so the stored surface is read before preferences is
// moved.
EqSurfaceController::EqSurfaceController(std::shared_ptr<PreferencesStore> preferences,
                                         std::shared_ptr<EqOutputRouter> router)
    : Notifier(readStoredEqSurface(*preferences)), preferences_(std::move(preferences)), router_(std::move(router)) {}

QCoro::Task<Result<void>> EqSurfaceController::select(EqSurface surface) {
    if (surface == state()) return surfaceUnchanged();
    setState(surface);
    return selectSteps(keepAlive(), this, surface);
}

// Static, with alive holding the controller, so dropping the last outside reference during the
// wait does not destroy it.
QCoro::Task<Result<void>> EqSurfaceController::selectSteps(std::shared_ptr<void> alive, EqSurfaceController* self,
                                                           EqSurface surface) {
    std::shared_ptr<EqOutputRouter> router = self->router_;
    std::shared_ptr<PreferencesStore> preferences = self->preferences_;
    auto routed = router->setActive(surface);
    TORVELINA_CO_TRY(co_await std::move(routed));
    // A failed write is only reported: the published surface and the router's choice stay changed.
    if (!writeStoredEqSurface(*preferences, surface))
        co_return Error("EqSurfaceController: the surface could not be stored");
    (void)alive;
    co_return Result<void>::success();
}

}  // namespace torvelina::smart_eq
