/*
 * Runs each shelf edit through the store and makes the shelf it answers the new state. The public
 * methods only tidy or reject their input; `publish` does the waiting, the state change and the
 * error return for them all.
 */
#include "app/features/cloud/presentation/providers/cloud_shelf_notifier.h"

#include "app/core/utils/utc_timestamp.h"

namespace torvelina::cloud {

// The base is initialised first, so `load` is called while `store` still holds its pointer, before
// the move.
CloudShelfNotifier::CloudShelfNotifier(std::shared_ptr<CloudShelfStore> store)
    : Notifier(store->load()), store_(std::move(store)) {}

QCoro::Task<Result<void>> CloudShelfNotifier::save(QString name, QString url) {
    CloudShelfEntry entry{name.trimmed(), url.trimmed(), utcNow().time_since_epoch().count() / 1000, 0};
    return publish(keepAlive(), store_->save(std::move(entry)));
}

QCoro::Task<Result<void>> CloudShelfNotifier::rename(QString url, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return publish(keepAlive(), std::nullopt);
    return publish(keepAlive(), store_->rename(std::move(url), trimmed));
}

QCoro::Task<Result<void>> CloudShelfNotifier::remember(QString url, std::int64_t count) {
    if (count <= 0) return publish(keepAlive(), std::nullopt);
    return publish(keepAlive(), store_->remember(std::move(url), count));
}

QCoro::Task<Result<void>> CloudShelfNotifier::remove(QString url) {
    return publish(keepAlive(), store_->remove(std::move(url)));
}

// `alive` stays in the coroutine's frame until the end, so the notifier is still there for
// `setState` after the wait.
QCoro::Task<Result<void>> CloudShelfNotifier::publish(std::shared_ptr<void> alive,
                                                      std::optional<QCoro::Task<Result<CloudShelfStore::Shelf>>> edit) {
    (void)alive;
    // A skipped edit, such as a blank name, reports success without touching store or state.
    if (!edit) co_return Result<void>::success();
    const Result<CloudShelfStore::Shelf> shelf = co_await std::move(*edit);
    if (!shelf.ok()) co_return Error(shelf.error());
    setState(shelf.value());
    co_return Result<void>::success();
}

}  // namespace torvelina::cloud
