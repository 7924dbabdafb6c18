#pragma once
// The shelf as the screens see it, newest first. Its state changes only to what a store edit
// answered; a failed edit leaves it as it was and hands the error to the caller, who tells the user.

#include "app/features/cloud/data/cloud_shelf_store.h"
#include "platform/state/notifier.h"

#include <memory>
#include <optional>

namespace torvelina::cloud {

class CloudShelfNotifier final : public Notifier<QList<CloudShelfEntry>> {
public:
    explicit CloudShelfNotifier(std::shared_ptr<CloudShelfStore> store);

    // A new entry added now with no song count known, or a new name for the saved url.
    QCoro::Task<Result<void>> save(QString name, QString url);
    // A blank name changes nothing.
    QCoro::Task<Result<void>> rename(QString url, QString name);
    // Only a count above 0 is kept.
    QCoro::Task<Result<void>> remember(QString url, std::int64_t count);
    QCoro::Task<Result<void>> remove(QString url);

private:
    // Publishes what the edit answers; no edit: nothing changes.
    QCoro::Task<Result<void>> publish(std::shared_ptr<void> alive,
                                      std::optional<QCoro::Task<Result<CloudShelfStore::Shelf>>> edit);

    std::shared_ptr<CloudShelfStore> store_;
};

}  // namespace torvelina::cloud
