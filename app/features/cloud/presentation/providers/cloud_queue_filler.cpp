/*
 * Finds addresses for listed songs and feeds them to the player's queue behind a play that has
 * already begun. `fillCloudQueueBehind` gets its songs and batches from `CloudQueueFill`, resolves
 * each through `cloudSongLink`, and hands the finished tracks to `addToQueue`. An empty address
 * means leave this song out, while an error means give up on the rest.
 */
#include "app/features/cloud/presentation/providers/cloud_queue_filler.h"

#include "app/core/logging/log.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/features/cloud/domain/cloud_queue_fill.h"

#include <vector>

namespace torvelina::cloud {

QCoro::Task<Result<std::optional<QString>>> cloudSongLink(CloudPlayServices services, QUrl link, CloudItem song) {
    if (song.file && !song.file->isEmpty()) co_return std::optional<QString>(*song.file);
    // Without a folder service to ask, the song counts as having no address, not as an error.
    if (!services.freshLink) co_return std::optional<QString>();
    // Awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<Result<QString>> asking = services.freshLink(std::move(link), song.path);
    const Result<QString> fresh = co_await std::move(asking);
    if (fresh.ok()) co_return std::optional<QString>(fresh.value());
    if (CloudFolderError::of(fresh.error())) co_return std::optional<QString>();
    co_return fresh.error();
}

QCoro::Task<> fillCloudQueueBehind(CloudPlayServices services, CloudPlayRequest request,
                                   std::function<bool()> stillCurrent) {
    const QList<CloudItem> planned = CloudQueueFill::plan(request.songs, request.index);
    for (const QList<CloudItem>& batch : CloudQueueFill::batches(planned)) {
        if (!stillCurrent()) co_return;
        // The batch's addresses are asked for at once, then taken in folder order.
        std::vector<QCoro::Task<Result<std::optional<QString>>>> asked;
        // A QCoro task starts running when it is called, so the whole batch is under way before
        // the first answer is awaited.
        for (const CloudItem& song : batch) asked.push_back(cloudSongLink(services, request.context.link, song));
        QList<std::optional<QString>> addresses;
        for (auto& answer : asked) {
            const Result<std::optional<QString>> address = co_await std::move(answer);
            // All answers are awaited before any song is appended, so an error on the third song
            // also keeps the first two of its batch out of the queue.
            if (!address.ok()) {
                Log::warning(QStringLiteral("Облако: очередь не дополнена"), QString::fromStdString(address.error().message));
                co_return;
            }
            addresses << address.value();
        }
        for (qsizetype i = 0; i < batch.size(); ++i) {
            // A newer play owns the queue now: nothing of this one joins it.
            if (!stillCurrent()) co_return;
            if (!addresses[i] || addresses[i]->isEmpty()) continue;
            // Each append is awaited before the next, which keeps folder order and lets
            // `stillCurrent` be asked again in between.
            QCoro::Task<> appending = services.addToQueue(cloudTrackFor(batch[i], *addresses[i], request.context));
            co_await std::move(appending);
        }
    }
}

}  // namespace torvelina::cloud
