#pragma once
// The addresses of the cloud services the readers talk to, in one table. Each entry is an
// authority: a host name, with ":port" only where the service is not on 443. A test start may
// replace the table (and trust an extra certificate authority) through a small JSON file named by
// TORVELINA_CLOUD_HOSTS; the program logs when it does. Nothing else differs between a test run
// and a user's run.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace torvelina {

struct CloudHosts {
    QStringList yandexLinkHosts;  // where public links are published
    QString yandexApi;            // the public resources interface
    QStringList googleLinkHosts;  // the drive and documents hosts
    QString googleDrive;          // serves the embedded folder view
    QString googleDownload;       // serves direct downloads
    QStringList mailLinkHosts;
    QString mailApi;              // the folder and dispatcher interface
    QString beeline;              // links and interface on one host
    QStringList s3FixedHosts;     // S3-compatible storage with path-style buckets
    // Extra PEM certificates to trust besides the system's roots and the carried one.
    QByteArray extraCaPem;

    static constexpr const char* kOverrideVariable = "TORVELINA_CLOUD_HOSTS";

    static CloudHosts builtIn();
    // The built-in table, or the one the override variable names when it is set and readable.
    static const CloudHosts& current();
    // The table in the override file at `path`; the built-in entries stay where the file names
    // none. False when the file cannot be read.
    static bool readOverride(const QString& path, CloudHosts& hosts);
};

// A link's authority as the table writes it: the host lower-cased, with ":port" unless the port is
// https's own.
QString cloudAuthorityOf(const QUrl& link);
// "https://<authority><path>", with `query` (already encoded) after "?" when not empty.
QUrl cloudUrl(const QString& authority, const QString& path, const QString& query = {});

}  // namespace torvelina
