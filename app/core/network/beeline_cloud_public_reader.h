#pragma once
// Shared links of Beeline cloud through its JSON interface: one request per folder (the root's
// children, else its nodes), files always through a fresh link. Every path segment taken from a
// link or an answer is percent-encoded, so no decoded "../" or "?" changes which address is asked.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

#include <optional>

namespace torvelina {

class CloudHttpClient;

class BeelineCloudPublicReader : public CloudFolderReader {
public:
    BeelineCloudPublicReader(CloudHttpClient& client, CloudHosts hosts);

    // The segment after the first "fs" segment when not empty; otherwise the one after the first
    // "links" segment when not empty and not "fs"; otherwise (and for "." or "..") none.
    static std::optional<QString> tokenOf(const QUrl& link);

    bool understands(const QUrl& link) const override;
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) override;
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) override;

private:
    static std::optional<QString> tokenSegmentOf(const QUrl& link);
    QString shareBase(const QString& token) const;
    QCoro::Task<Result<QJsonObject>> ask(QUrl url);
    QCoro::Task<Result<QJsonObject>> readRoot(QString share);
    QCoro::Task<QString> folderName(QString share);

    CloudHttpClient& client_;
    CloudHosts hosts_;
};

}  // namespace torvelina
