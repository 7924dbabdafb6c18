/*
 * Owns one reader for each supported service and routes a call to the first one whose
 * `understands` accepts the link. `read` and `freshLink` both choose through `readerFor`, so the
 * same link reaches the same reader; this matters because an item's path has a meaning only for
 * the reader that produced it. A link no reader accepts ends as `notSupported` before any reader
 * is asked to fetch.
 */
#include "app/core/network/cloud_folder_service.h"

#include "app/core/network/beeline_cloud_public_reader.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/network/cloud_request.h"
#include "app/core/network/google_drive_public_reader.h"
#include "app/core/network/mail_ru_cloud_public_reader.h"
#include "app/core/network/s3_public_reader.h"
#include "app/core/network/yandex_disk_public_reader.h"

namespace torvelina {

CloudFolderService::CloudFolderService() : CloudFolderService(CloudHttpClient::shared(), CloudHosts::current()) {}

CloudFolderService::CloudFolderService(CloudHttpClient& client, const CloudHosts& hosts) {
    readers_.push_back(std::make_unique<YandexDiskPublicReader>(client, hosts));
    readers_.push_back(std::make_unique<GoogleDrivePublicReader>(client, hosts));
    readers_.push_back(std::make_unique<MailRuCloudPublicReader>(client, hosts));
    readers_.push_back(std::make_unique<BeelineCloudPublicReader>(client, hosts));
    readers_.push_back(std::make_unique<S3PublicReader>(client, hosts));
}

// The pointer is borrowed: `readers_` keeps the ownership, so it must not be used after the
// service is gone.
CloudFolderReader* CloudFolderService::readerFor(const QUrl& link) const {
    for (const auto& reader : readers_)
        if (reader->understands(link)) return reader.get();
    return nullptr;
}

QCoro::Task<Result<CloudFolder>> CloudFolderService::read(QUrl link, QString path) {
    CloudFolderReader* reader = readerFor(link);
    if (!reader) co_return cloud_request::failed(CloudFolderFailure::notSupported);
    // The reader belongs to this service, so the service must stay alive until the awaited task
    // ends.
    co_return co_await reader->read(std::move(link), std::move(path));
}

QCoro::Task<Result<QString>> CloudFolderService::freshLink(QUrl link, QString path) {
    CloudFolderReader* reader = readerFor(link);
    if (!reader) co_return cloud_request::failed(CloudFolderFailure::notSupported);
    co_return co_await reader->freshLink(std::move(link), std::move(path));
}

}  // namespace torvelina
