/*
 * Publishes the stored presets as this notifier's state. Saving and removing both hand the store's
 * pending change to one coroutine, which waits for the resulting list and publishes it whole.
 */
#include "app/features/smart_eq/presentation/providers/user_eq_presets_controller.h"

namespace torvelina::smart_eq {

// The base is initialised before the member, so the list is loaded while the parameter still holds
// the store.
UserEqPresetsController::UserEqPresetsController(std::shared_ptr<eq::UserEqPresetsStore> store)
    : Notifier(store->load()), store_(std::move(store)) {}

QCoro::Task<Result<void>> UserEqPresetsController::save(eq::EqDocument document, QString name) {
    return publishAfter(keepAlive(), this, store_->save(std::move(document), std::move(name)));
}

QCoro::Task<Result<void>> UserEqPresetsController::remove(QString name) {
    return publishAfter(keepAlive(), this, store_->remove(std::move(name)));
}

QCoro::Task<Result<void>> UserEqPresetsController::publishAfter(std::shared_ptr<void> alive,
                                                                UserEqPresetsController* self,
                                                                QCoro::Task<eq::UserEqPresetsStore::Presets> change) {
    eq::UserEqPresetsStore::Presets presets = co_await std::move(change);
    // On failure the state is left alone, so listeners keep the list they had.
    if (!presets) co_return presets.error();
    self->setState(std::move(presets).value());
    (void)alive;
    co_return Result<void>::success();
}

}  // namespace torvelina::smart_eq
