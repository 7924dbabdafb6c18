#pragma once
// Lists a cloud folder from its public link: asks the five readers in a fixed order (Yandex Disk,
// Google Drive, Mail Cloud, Beeline cloud, S3) and hands the link to the first that understands
// it, for listings and fresh links alike. Cheap to make: each user makes its own over the shared
// client.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

#include <memory>
#include <vector>

namespace torvelina {

class CloudHttpClient;

class CloudFolderService {
public:
    // Over the shared client and the current hosts table.
    CloudFolderService();
    CloudFolderService(CloudHttpClient& client, const CloudHosts& hosts);

    CloudFolderReader* readerFor(const QUrl& link) const;
    bool canRead(const QUrl& link) const { return readerFor(link) != nullptr; }
    // `notSupported` when no reader understands the link.
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path = {});
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path);

private:
    std::vector<std::unique_ptr<CloudFolderReader>> readers_;
};

}  // namespace torvelina
