#pragma once
// Public Mail Cloud links through the service's folder interface, 200 entries a page. Files are
// downloaded from the "view" address the dispatcher names; the reader keeps that address once
// learned and learns it anew for every fresh link. The interface's own "status" field counts like
// an HTTP status.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

#include <optional>

namespace torvelina {

class CloudHttpClient;

class MailRuCloudPublicReader : public CloudFolderReader {
public:
    MailRuCloudPublicReader(CloudHttpClient& client, CloudHosts hosts);

    // The non-empty path segments after the first "public" one, joined by "/"; none without them.
    static std::optional<QString> weblinkOf(const QUrl& link);

    bool understands(const QUrl& link) const override;
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) override;
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) override;

private:
    QCoro::Task<Result<QJsonObject>> ask(QString path, QString query);
    QCoro::Task<Result<QString>> viewBase();

    CloudHttpClient& client_;
    CloudHosts hosts_;
    std::optional<QString> viewBase_;
};

}  // namespace torvelina
