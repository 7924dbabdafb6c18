/*
 * Keeps pictures as files named by a hash of the caller's key, taken either from given bytes or
 * from a download. Both ways check size and signature first and then meet in one method, which
 * makes the folder and hands the write to a background task. The writer fills a temporary file
 * beside the target and moves it into place in one step, so a reader meets a complete file or
 * none. Calls share no changing state in memory; the entry on disk settles which of two writers
 * wins.
 */
#include "app/core/network/cloud_artwork_cache.h"

#include "app/core/logging/log.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/storage/app_directories.h"
#include "app/core/utils/background_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace torvelina {

namespace {

// The rename that never replaces: false with errno EEXIST when the target is there.
bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL means the file system lacks the flag, ENOSYS that the kernel lacks the call. Any
    // other error is final, and errno is left as it is for the caller to read.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails the same way on an existing target.
    if (::link(source.constData(), target.constData()) != 0) return false;
    ::unlink(source.constData());
    // Once linked, the target is complete, so a failed unlink leaves only a spare name behind and
    // the move still counts as done.
    return true;
}

// Writes `bytes` under `target` unless a usable image is there already (the first writer wins); a
// damaged file there is replaced. Runs off the UI thread. The target when it is now usable.
std::optional<QString> writeArtworkAtomically(const QString& target, const QByteArray& bytes) {
    // The temporary file lies in the target's own folder because a rename cannot cross file
    // systems. The time in microseconds and the address of the bytes keep the names of parallel
    // writers apart.
    const QString temporary =
        target + QLatin1Char('.') + QString::number(std::chrono::duration_cast<std::chrono::microseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count()) +
        QLatin1Char('.') + QString::number(quintptr(&bytes), 16) + QStringLiteral(".tmp");
    QFile file(temporary);
    // The order matters: flush hands Qt's buffer to the system and fsync forces it to disk, both
    // before the rename. Otherwise a crash could leave the final name on an empty or partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fsync(file.handle()) != 0) {
        Log::warning(QStringLiteral("CloudArtworkCache: cannot write ") + temporary, file.errorString());
        file.close();
        QFile::remove(temporary);
        return std::nullopt;
    }
    file.close();
    if (!renameWithoutReplacing(temporary, target)) {
        // Saved at once, because the file calls below may overwrite errno before it is compared
        // and logged.
        const int why = errno;
        if (why == EEXIST && !CloudArtworkCache::isUsableImage(target)) {
            // A damaged entry would block this picture for good: the good one takes its place.
            if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0)
                return CloudArtworkCache::isUsableImage(target) ? std::optional<QString>(target) : std::nullopt;
        }
        // Reached when another writer's usable picture already stands there or when the move
        // failed; in both cases the temporary file is not needed any more.
        QFile::remove(temporary);
        if (why != EEXIST) Log::warning(QStringLiteral("CloudArtworkCache: cannot keep ") + target, QString::fromLocal8Bit(std::strerror(why)));
    }
    // Looks at what is on disk now, not at who wrote it, so a writer that lost the race still
    // answers the winner's path.
    return CloudArtworkCache::isUsableImage(target) ? std::optional<QString>(target) : std::nullopt;
}

}  // namespace

CloudArtworkCache::CloudArtworkCache()
    : CloudArtworkCache(CloudHttpClient::shared(), AppDirectories::standard().supportDirectory) {}

// The client is held by reference and must outlive the cache.
CloudArtworkCache::CloudArtworkCache(CloudHttpClient& client, QString supportDirectory)
    : client_(client), supportDirectory_(std::move(supportDirectory)) {}

QString CloudArtworkCache::folder() const { return supportDirectory_ + QLatin1Char('/') + QLatin1String(kFolderName); }

QString CloudArtworkCache::entryPath(const QString& key, const QString& extension) const {
    // The digest is 64 hex characters, so a key of any length, or one with slashes, gives a valid
    // name inside the folder. The extension is part of the name: one key with ".img" and with
    // ".png" makes two separate entries.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(digest) + extension;
}

bool CloudArtworkCache::hasImageSignature(const QByteArray& head) {
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (head.size() >= 3 && head.startsWith("\xFF\xD8\xFF")) return true;
    if (head.size() >= 8 && head.startsWith(png)) return true;
    // Bytes 4 to 7 of a RIFF file hold its length and differ from file to file, so they are not
    // compared.
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

bool CloudArtworkCache::isUsableImage(const QString& path) {
    QFile file(path);
    // Qt gives size 0 for a file that does not exist, so a missing entry fails the lower bound
    // without being opened.
    const qint64 size = file.size();
    if (size < 1 || size > kMaxBytes || !file.open(QIODevice::ReadOnly)) return false;
    // Twelve bytes cover the longest signature, the WebP one.
    return hasImageSignature(file.read(12));
}

QString CloudArtworkCache::safeExtension(const QString& name) {
    // Counts from the last dot, so "a.b.JPEG" gives ".jpg". The answer is one of four fixed
    // strings, which keeps text from a listed name out of the path on disk.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg")) return QStringLiteral(".jpg");
    if (extension == QLatin1String(".png") || extension == QLatin1String(".webp")) return extension;
    return QStringLiteral(".img");
}

QCoro::Task<std::optional<QString>> CloudArtworkCache::lookup(QString key) const {
    // Looks only at ".img": a picture fetched as "cover.png" under the same key lies in the ".png"
    // entry and is not found here.
    const QString path = entryPath(key, QStringLiteral(".img"));
    co_return isUsableImage(path) ? std::optional<QString>(path) : std::nullopt;
}

QCoro::Task<std::optional<QString>> CloudArtworkCache::keep(QByteArray bytes, QString target) const {
    if (!QDir().mkpath(folder())) {
        Log::warning(QStringLiteral("CloudArtworkCache: cannot make ") + folder());
        co_return std::nullopt;
    }
    // Saves a needless write. Another writer may still finish after this check, which is why the
    // move into place tests again.
    if (isUsableImage(target)) co_return target;
    // An exception from the background write ends here as none, so callers need no handler for it.
    try {
        // Awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
        auto write = [target, bytes = std::move(bytes)] { return writeArtworkAtomically(target, bytes); };
        QCoro::Task<std::optional<QString>> writing = runInBackground(std::move(write));
        co_return co_await std::move(writing);
    } catch (const std::exception& error) {
        Log::warning(QStringLiteral("CloudArtworkCache: cannot keep ") + target, QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> CloudArtworkCache::store(QByteArray bytes, QString key) const {
    if (bytes.isEmpty() || bytes.size() > kMaxBytes || !hasImageSignature(bytes.left(12))) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> keeping = keep(std::move(bytes), entryPath(key, QStringLiteral(".img")));
    co_return co_await std::move(keeping);
}

QCoro::Task<std::optional<QString>> CloudArtworkCache::fetch(QString key, QString name, std::int64_t size,
                                                             QUrl url) const {
    // An announced size of 0 passes as unknown; the body's real size is checked after the
    // download.
    if (url.isEmpty() || size > kMaxBytes) co_return std::nullopt;
    const QString target = entryPath(key, safeExtension(name));
    if (isUsableImage(target)) co_return target;
    HttpRequest request;
    request.url = std::move(url);
    request.limit = kFetchTimeout;
    // The client stops reading as soon as the body grows past this, never holding more of it.
    request.maxBytes = kMaxBytes;
    QCoro::Task<Result<HttpAnswer>> asking = client_.get(std::move(request));
    const Result<HttpAnswer> answer = co_await std::move(asking);
    if (!answer.ok() || answer.value().status != 200) co_return std::nullopt;
    const QByteArray& body = answer.value().body;
    // Status 200 alone is not enough: a web page sent in place of the picture has no image
    // signature and is dropped here, before it reaches the disk.
    if (body.isEmpty() || body.size() > kMaxBytes || !hasImageSignature(body.left(12))) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> keeping = keep(body, target);
    co_return co_await std::move(keeping);
}

}  // namespace torvelina
