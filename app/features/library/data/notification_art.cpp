/*
 * Finds a picture for a track, either an image file lying in its folder or the one embedded in the
 * audio file, and falls back to what the caller supplied. A setting decides which of the two is
 * tried first. Embedded pictures are written to a cache folder under a name derived from the audio
 * file's state, so later calls return the cached path without reading the audio file again.
 */
#include "app/features/library/data/notification_art.h"

#include "app/core/audio/embedded_artwork.h"
#include "app/core/audio/file_range_source.h"
#include "app/core/utils/atomic_file_write.h"
#include "app/features/library/data/files/file_status.h"
#include "app/features/library/data/folder_art_first.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLatin1StringView>

#include <array>

namespace torvelina {
namespace {

// The order is the precedence, and the name counts before the extension: cover.webp wins over
// folder.jpg.
constexpr std::array<QLatin1StringView, 6> kFolderPictureNames{
    QLatin1StringView("cover"), QLatin1StringView("folder"),   QLatin1StringView("front"),
    QLatin1StringView("album"), QLatin1StringView("albumart"), QLatin1StringView("artwork")};
constexpr std::array<QLatin1StringView, 4> kFolderPictureExtensions{
    QLatin1StringView(".jpg"), QLatin1StringView(".jpeg"), QLatin1StringView(".png"),
    QLatin1StringView(".webp")};

// An empty file does not count, neither as a folder picture nor as a cached one.
bool isNonEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Looks at the file name alone, so a dot in a folder does not count: "/a.b/Song.FLAC" gives
// ".flac", "/a.b/Song" an empty text.
QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

}  // namespace

NotificationArt::NotificationArt(QString temporaryFolder) : temporaryFolder_(std::move(temporaryFolder)) {}

QString NotificationArt::cacheFileName(const QString& path, std::int64_t sizeBytes, std::int64_t modifiedMs) {
    // Size and time are part of the key, so a changed audio file gets a new cache name. The
    // separators keep the numbers apart: size 12 with time 3 and size 1 with time 23 would
    // otherwise both end in "123".
    const QString key =
        path + QLatin1Char('|') + QString::number(sizeBytes) + QLatin1Char('|') + QString::number(modifiedMs);
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QLatin1String(".img");
}

QCoro::Task<std::optional<QString>> NotificationArt::find(QString path, std::optional<QString> fallback) {
    if (path.isEmpty() || path.startsWith(QLatin1String("http"))) co_return fallback;
    if (!QFileInfo::exists(path)) co_return fallback;
    const QString folder = QFileInfo(path).absolutePath();
    // Read once, before the wait. If the setting were asked again afterwards, a change in between
    // could search the folder twice or not at all.
    const bool folderFirst = library::folderArtFirst();
    if (folderFirst) {
        if (auto found = fromFolder(folder)) co_return found;
    }
    // This object must outlive the task, since the folder may still be searched after the wait.
    QCoro::Task<std::optional<QString>> pocket = fromPocket(path);
    if (auto found = co_await std::move(pocket)) co_return found;
    if (!folderFirst) {
        if (auto found = fromFolder(folder)) co_return found;
    }
    co_return fallback;
}

std::optional<QString> NotificationArt::fromFolder(const QString& folder) const {
    if (!QFileInfo(folder).isDir()) return std::nullopt;
    for (QLatin1StringView name : kFolderPictureNames) {
        for (QLatin1StringView extension : kFolderPictureExtensions) {
            // Each name is tried in lower and then upper case, with the extension in lower case:
            // cover.jpg, then COVER.jpg. A folder without a picture costs 6 x 4 x 2 = 48 lookups.
            for (const QString& spelling : {QString(name), QString(name).toUpper()}) {
                const QString candidate = folder + QLatin1Char('/') + spelling + extension;
                if (isNonEmptyFile(candidate)) return candidate;
            }
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> NotificationArt::fromPocket(QString path) {
    const QString extension = lowerExtension(path);
    if (!audio::supportsEmbeddedArtwork(extension)) co_return std::nullopt;
    const std::optional<library::FileStatus> status = library::fileStatus(path);
    if (!status) co_return std::nullopt;
    const std::optional<QString> dir = cacheDir();
    if (!dir) co_return std::nullopt;
    const QString cached =
        *dir + QLatin1Char('/') + cacheFileName(path, status->sizeBytes, status->modifiedMs);
    if (isNonEmptyFile(cached)) co_return cached;

    auto opened = audio::FileRangeSource::open(path);
    if (!opened) co_return std::nullopt;
    std::unique_ptr<audio::FileRangeSource> source = std::move(opened).value();
    // The reader works on a reference to the source, so the source is closed only after the wait
    // has ended.
    QCoro::Task<std::optional<audio::EmbeddedPicture>> reading =
        audio::readEmbeddedPicture(*source, extension);
    const std::optional<audio::EmbeddedPicture> picture = co_await std::move(reading);
    source->close();
    if (!picture || picture->bytes.isEmpty()) co_return std::nullopt;
    // Flushed before the rename because any non-empty file under the cached name is later taken as
    // complete; one cut short by a power loss would keep being returned.
    const AtomicWriteOptions flushed{FileDurability::syncBeforeRename, {}};
    // A failed write counts as no picture, and find goes on to its next choice.
    if (!writeFileAtomically(cached, picture->bytes, flushed)) co_return std::nullopt;
    co_return cached;
}

std::optional<QString> NotificationArt::cacheDir() {
    if (cacheDir_) return cacheDir_;
    const QString dir = temporaryFolder_ + QLatin1Char('/') + QLatin1String(kCacheFolderName);
    // A failure is not remembered, so the next call tries to create the folder again.
    if (!QDir().mkpath(dir)) return std::nullopt;
    cacheDir_ = dir;
    return cacheDir_;
}

}  // namespace torvelina
