/*
 * Keeps station logos on disk as an image file plus a small JSON record, both named after a hash
 * of the stream address. A record says either that the image is ready or that no logo was found.
 * The reader trusts the record first and then checks the image, so writers must put the image in
 * place before the record. Whatever is unreadable, outdated or incomplete counts as not cached.
 */
#include "app/features/radio/data/station_logo_cache_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace torvelina::radio {

namespace {

using LogoJson = nlohmann::ordered_json;

// The whole content to `target` + ".tmp", flushed, then renamed over `target`.
bool writeLogoFileAtomically(const QString& target, const QByteArray& content) {
    const QString temporary = target + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(content) != content.size() || !file.flush()) {
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    // QFile::rename refuses to replace an existing file, so the old one has to go first.
    if (QFile::exists(target) && !QFile::remove(target)) return false;
    return QFile::rename(temporary, target);
}

// Parsing runs without exceptions: broken JSON comes back as a discarded value and, like a missing
// file or a record that is not an object, ends as no record.
std::optional<LogoJson> readLogoRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    LogoJson record = LogoJson::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (record.is_discarded() || !record.is_object()) return std::nullopt;
    return record;
}

// An absent or non-string field reads as empty text, which then matches no known status or format.
QString logoText(const LogoJson& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Millisecond precision and UTC match the text form of checkedAt, so a stored time reads back as
// the same instant.
QDateTime logoWallNow(const Clock& clock) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), Qt::UTC);
}

}  // namespace

StationLogoCacheService::StationLogoCacheService(QString supportDirectory, Clock& clock)
    : supportDirectory_(std::move(supportDirectory)), clock_(clock) {}

QString StationLogoCacheService::folder() const {
    return supportDirectory_ + QLatin1Char('/') + QLatin1String(kFolderName);
}

// The name consists of 64 hex digits, so no character of the address reaches the file system.
// Spaces around the address do not change the key, but letter case does.
QString StationLogoCacheService::stableKey(const QString& streamUrl) {
    return QString::fromLatin1(
        QCryptographicHash::hash(streamUrl.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString StationLogoCacheService::filePath(const QString& streamUrl, const char* suffix) const {
    return folder() + QLatin1Char('/') + stableKey(streamUrl) + QLatin1String(suffix);
}

std::optional<StationLogoCacheEntry> StationLogoCacheService::read(const QString& streamUrl, int hintVersion) const {
    const std::optional<LogoJson> record = readLogoRecord(filePath(streamUrl, ".json"));
    if (!record) return std::nullopt;
    const QString status = logoText(*record, "status");
    if (status == QLatin1String("missing")) {
        // A "missing" verdict holds only for the hint version it was made with or an older one: a
        // record with version 3 still serves a caller with 3, but a caller with 4 gets no entry
        // and can search again.
        const auto version = record->find("hintVersion");
        if (version == record->end() || !version->is_number() || int(version->get<double>()) < hintVersion)
            return std::nullopt;
        const QDateTime checkedAt = QDateTime::fromString(logoText(*record, "checkedAt"), Qt::ISODateWithMs);
        if (!checkedAt.isValid()) return std::nullopt;
        const QDateTime now = logoWallNow(clock_);
        // The verdict expires at the exact end of its lifetime, counted from checkedAt.
        if (now >= checkedAt.addSecs(kMissingLifetime.count())) return std::nullopt;
        return StationLogoCacheEntry{std::nullopt, true};
    }
    // The sizes may be absent, but a value that is not a number marks the record as damaged.
    for (const char* size : {"width", "height"}) {
        const auto it = record->find(size);
        if (it != record->end() && !it->is_number()) return std::nullopt;
    }
    if (status != QLatin1String("ready")) return std::nullopt;
    const QString image = filePath(streamUrl, logoText(*record, "format") == QLatin1String("svg") ? ".svg" : ".image");
    const QFileInfo info(image);
    // The record alone is not enough: the image may have been deleted or be empty.
    if (!info.isFile() || info.size() == 0) return std::nullopt;
    return StationLogoCacheEntry{image, false};
}

std::optional<QString> StationLogoCacheService::writeImage(const QByteArray& bytes, const QString& source,
                                                           const QString& streamUrl, int width, int height,
                                                           StationLogoKind kind) const {
    // Empty content is refused, since read would reject a zero-length image anyway.
    if (bytes.isEmpty()) return std::nullopt;
    if (!QDir().mkpath(folder())) return std::nullopt;
    const bool vector = kind == StationLogoKind::vector;
    const QString image = filePath(streamUrl, vector ? ".svg" : ".image");
    // The image goes first: if this write fails, no new record is made that would point to it.
    if (!writeLogoFileAtomically(image, bytes)) return std::nullopt;
    LogoJson record = LogoJson::object();
    record["status"] = "ready";
    record["source"] = source.toStdString();
    record["width"] = width;
    record["height"] = height;
    // Raster images carry no format field, and read then falls back to the .image suffix.
    if (vector) record["format"] = "svg";
    if (!writeLogoFileAtomically(filePath(streamUrl, ".json"), QByteArray::fromStdString(record.dump())))
        return std::nullopt;
    return image;
}

// Replaces the station's record, so an image stored earlier is no longer offered even though its
// file stays. Failures are not reported; without a record the next read simply finds nothing.
void StationLogoCacheService::writeMissing(const QString& streamUrl, int hintVersion) const {
    if (!QDir().mkpath(folder())) return;
    const QDateTime now = logoWallNow(clock_);
    LogoJson record = LogoJson::object();
    record["status"] = "missing";
    record["checkedAt"] = now.toString(Qt::ISODateWithMs).toStdString();
    record["hintVersion"] = hintVersion;
    writeLogoFileAtomically(filePath(streamUrl, ".json"), QByteArray::fromStdString(record.dump()));
}

}  // namespace torvelina::radio
