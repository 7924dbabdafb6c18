#pragma once
// Public Yandex Disk links through the service's public resources interface: pages of 200 entries
// sorted by name; a link that names one file lists as a one-item folder. Unlike the other readers
// it has no "access closed": 401 and 403 are unexpected answers like any other status.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

namespace torvelina {

class CloudHttpClient;

class YandexDiskPublicReader : public CloudFolderReader {
public:
    YandexDiskPublicReader(CloudHttpClient& client, CloudHosts hosts);

    bool understands(const QUrl& link) const override;
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) override;
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) override;

private:
    QCoro::Task<Result<QJsonObject>> ask(QString path, QString query);

    CloudHttpClient& client_;
    CloudHosts hosts_;
};

}  // namespace torvelina
