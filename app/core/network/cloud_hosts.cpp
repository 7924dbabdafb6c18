/*
 * Builds the table of service addresses and converts between its entries and URLs. The built-in
 * table is filled first, then a JSON file named by an environment variable may replace entries in
 * it, and the first call of `current` fixes the result for the life of the process.
 * `cloudAuthorityOf` brings a link to the lower-case form the entries have, so a plain string
 * comparison can match them, and `cloudUrl` turns an entry back into an https address.
 */
#include "app/core/network/cloud_hosts.h"

#include "app/core/logging/log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace torvelina {

CloudHosts CloudHosts::builtIn() {
    CloudHosts hosts;
    hosts.yandexLinkHosts = {QStringLiteral("disk.yandex.ru"),     QStringLiteral("disk.yandex.com"),
                             QStringLiteral("disk.yandex.by"),     QStringLiteral("disk.yandex.kz"),
                             QStringLiteral("disk.yandex.uz"),     QStringLiteral("disk.360.yandex.ru"),
                             QStringLiteral("disk.360.yandex.com"), QStringLiteral("yadi.sk")};
    hosts.yandexApi = QStringLiteral("cloud-api.yandex.net");
    hosts.googleLinkHosts = {QStringLiteral("drive.google.com"), QStringLiteral("docs.google.com")};
    hosts.googleDrive = QStringLiteral("drive.google.com");
    hosts.googleDownload = QStringLiteral("drive.usercontent.google.com");
    hosts.mailLinkHosts = {QStringLiteral("cloud.mail.ru"), QStringLiteral("cloud.mail.com")};
    hosts.mailApi = QStringLiteral("cloud.mail.ru");
    hosts.beeline = QStringLiteral("cloud.beeline.ru");
    hosts.s3FixedHosts = {QStringLiteral("storage.yandexcloud.net"), QStringLiteral("hb.ru-msk.vkcs.cloud"),
                          QStringLiteral("obs.ru-moscow-1.hc.sbercloud.ru")};
    return hosts;
}

namespace {

// A missing key yields an undefined value, which is not a string, so the entry already in the
// table stays; so it does for a value of another type.
void takeHostEntry(const QJsonObject& file, const char* key, QString& into) {
    const QJsonValue value = file.value(QLatin1String(key));
    if (value.isString()) into = value.toString().toLower();
}

// A list replaces the earlier one as a whole and is not merged with it: ["HOST", 7] leaves just
// "host", and an empty array leaves no host at all.
void takeHostEntry(const QJsonObject& file, const char* key, QStringList& into) {
    const QJsonValue value = file.value(QLatin1String(key));
    if (!value.isArray()) return;
    into.clear();
    for (const QJsonValue& entry : value.toArray())
        if (entry.isString()) into << entry.toString().toLower();
}

}  // namespace

bool CloudHosts::readOverride(const QString& path, CloudHosts& hosts) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Malformed JSON gives a null document, so a syntax error and a root that is not an object
    // both stop here, before an entry is changed.
    if (!document.isObject()) return false;
    const QJsonObject table = document.object();
    takeHostEntry(table, "yandexLinkHosts", hosts.yandexLinkHosts);
    takeHostEntry(table, "yandexApi", hosts.yandexApi);
    takeHostEntry(table, "googleLinkHosts", hosts.googleLinkHosts);
    takeHostEntry(table, "googleDrive", hosts.googleDrive);
    takeHostEntry(table, "googleDownload", hosts.googleDownload);
    takeHostEntry(table, "mailLinkHosts", hosts.mailLinkHosts);
    takeHostEntry(table, "mailApi", hosts.mailApi);
    takeHostEntry(table, "beeline", hosts.beeline);
    takeHostEntry(table, "s3FixedHosts", hosts.s3FixedHosts);
    const QString caFile = table.value(QStringLiteral("extraCaFile")).toString();
    if (!caFile.isEmpty()) {
        QFile ca(caFile);
        if (!ca.open(QIODevice::ReadOnly)) return false;
        hosts.extraCaPem = ca.readAll();
    }
    return true;
}

const CloudHosts& CloudHosts::current() {
    // Initialised once, by the first caller; a later change of the environment variable or of the
    // file has no effect.
    static const CloudHosts hosts = [] {
        CloudHosts table = builtIn();
        const QString path = qEnvironmentVariable(kOverrideVariable);
        if (path.isEmpty()) return table;
        if (readOverride(path, table))
            Log::info(QStringLiteral("Cloud service addresses are taken from ") + path);
        else
            Log::warning(QStringLiteral("Cloud service addresses file cannot be read, the built-in ones serve: ") + path);
        return table;
    }();
    return hosts;
}

QString cloudAuthorityOf(const QUrl& link) {
    const QString host = link.host(QUrl::FullyDecoded).toLower();
    // 443 stands in when the link names no port, so a link with ":443" and one without give the
    // same authority, while ":8443" is kept as "host:8443".
    const int port = link.port(443);
    return port == 443 ? host : host + QLatin1Char(':') + QString::number(port);
}

QUrl cloudUrl(const QString& authority, const QString& path, const QString& query) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // `setAuthority` splits an entry such as "host:8443" into host and port, which `setHost` would
    // not do.
    url.setAuthority(authority);
    url.setPath(path, QUrl::TolerantMode);
    if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);
    return url;
}

}  // namespace torvelina
