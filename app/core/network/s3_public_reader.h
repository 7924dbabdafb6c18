#pragma once
// Public buckets of S3 and S3-compatible storage through ListObjectsV2: up to 1000 keys a request,
// continued by token; "/" delimits folders. A host that begins with "s3." or is one of the fixed
// storage hosts names the bucket in the path (path style); any other names it as its first label.

#include "app/core/network/cloud_folder_reader.h"
#include "app/core/network/cloud_hosts.h"

#include <optional>

namespace torvelina {

class CloudHttpClient;

class S3PublicReader : public CloudFolderReader {
public:
    S3PublicReader(CloudHttpClient& client, CloudHosts hosts);

    bool pathStyle(const QUrl& link) const;
    std::optional<QString> bucketOf(const QUrl& link) const;
    // "https://<host>" and, for a path-style host, "/<bucket>".
    QString baseOf(const QUrl& link) const;
    // The link's non-empty path segments (without the bucket's) joined by "/" with a "/" after the
    // last; empty when none remain.
    QString rootPrefixOf(const QUrl& link) const;
    // The base, "/", and the key's "/"-separated parts each encoded as a URI component.
    static QString linkTo(const QString& base, const QString& key);

    bool understands(const QUrl& link) const override;
    QCoro::Task<Result<CloudFolder>> read(QUrl link, QString path) override;
    QCoro::Task<Result<QString>> freshLink(QUrl link, QString path) override;

    // What one listing answer adds to `folder` for `prefix`; the continuation token when the
    // bucket holds more and the limit did not stop the listing.
    static std::optional<QString> addListing(const QString& xml, const QString& prefix, const QString& base,
                                             CloudFolder& folder);

private:
    CloudHttpClient& client_;
    CloudHosts hosts_;
};

}  // namespace torvelina
