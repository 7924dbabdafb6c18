#pragma once
// Station logos found on the web, kept on disk in "station_logos" under the application-support
// folder. A station's files are named by its key, the SHA-256 of its trimmed stream address:
// key.image (a raster logo as downloaded) or key.svg, and key.json, its record. A "ready" record
// never expires while its picture is there; a "missing" record spares the search for 30 days and
// only while the hint catalog keeps the version it was written under. Every file is written whole
// to a ".tmp" file and renamed over the old one, so a crash never leaves half a picture or
// record. Failures read as "nothing cached" and writes that fail are dropped. UI thread only.

#include "platform/state/clock.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace torvelina::radio {

struct StationLogoCacheEntry {
    std::optional<QString> path;  // the picture of a ready entry
    bool missing = false;
    bool operator==(const StationLogoCacheEntry&) const = default;
};

enum class StationLogoKind { raster, vector };

class StationLogoCacheService {
public:
    static constexpr const char* kFolderName = "station_logos";
    static constexpr std::chrono::seconds kMissingLifetime{2'592'000};

    StationLogoCacheService(QString supportDirectory, Clock& clock);

    QString folder() const;
    // Lower-case hexadecimal SHA-256 of the trimmed address's UTF-8 bytes.
    static QString stableKey(const QString& streamUrl);

    // A ready entry, a missing entry still in force under `hintVersion`, or none.
    std::optional<StationLogoCacheEntry> read(const QString& streamUrl, int hintVersion) const;
    // Stores the picture and its record; the picture's path, or none when nothing could be written.
    std::optional<QString> writeImage(const QByteArray& bytes, const QString& source, const QString& streamUrl,
                                      int width, int height, StationLogoKind kind = StationLogoKind::raster) const;
    // Records that the search found nothing, now, under `hintVersion`.
    void writeMissing(const QString& streamUrl, int hintVersion) const;

private:
    QString filePath(const QString& streamUrl, const char* suffix) const;

    QString supportDirectory_;
    Clock& clock_;
};

}  // namespace torvelina::radio
