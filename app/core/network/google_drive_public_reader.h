#pragma once
// Public Google Drive folders, read by scanning the HTML of the service's embedded folder view for
// its entries (id, link, title). Files get a direct download address built from their id.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

namespace torvelina {

class CloudHttpClient;

class GoogleDrivePublicReader : public CloudFolderReader {
public:
    GoogleDrivePublicReader(CloudHttpClient& client, CloudHosts hosts);

    bool understands(const QUrl& link) const override;
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) override;
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) override;

    // The listing a folder-view page gives (the entries and the page's title); no request.
    static CloudFolder folderOfPage(const QString& page, const QString& downloadHost);

private:
    CloudHttpClient& client_;
    CloudHosts hosts_;
};

}  // namespace torvelina
