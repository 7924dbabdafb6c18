/*
 * Moves a file into a trash folder by renaming it, after writing the info file that lets a file
 * manager restore it. trash examines the source, makes the two folders, compares file systems and
 * then tries names until one is free in both info/ and files/. The info file comes first because
 * its exclusive creation claims the name, so each later step that fails has to remove it again.
 * Failures travel as an Error whose code is a TrashFailure, which trashFailureOf turns back into
 * the enum.
 */
#include "app/features/library/data/files/desktop_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace torvelina {
namespace {

Error trashError(TrashFailure failure, const QString& text) {
    return Error{QStringLiteral("Trash: %1").arg(text).toStdString(), static_cast<int>(failure)};
}

// EXDEV can still come from rename after the device check has passed: Linux refuses to rename
// between two mount points even when both show the same file system.
TrashFailure failureOfErrno(int number) {
    switch (number) {
        case EACCES:
        case EPERM:
        case EROFS:
            return TrashFailure::permissionDenied;
        case ENOENT:
        case ENOTDIR:
            return TrashFailure::fileGone;
        case EXDEV:
            return TrashFailure::trashUnavailable;
        default:
            return TrashFailure::other;
    }
}

// Callers copy errno into a local first, because the calls made before the message is built may
// overwrite it.
QString errnoText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

// Trash folders are readable by the user alone: they hold what the user threw away.
bool ensureDirectory(const QString& path) {
    // A folder that already exists keeps its permissions; only one made here is restricted.
    if (QFileInfo(path).isDir()) return true;
    if (!QDir().mkpath(path)) return false;
    return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

// "song.flac", then "song.2.flac", "song.3.flac", ...; a name is only a proposal until its info
// file has been created exclusively.
QString candidateName(const QString& fileName, int attempt) {
    if (attempt == 1) return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Covers a name without a dot (-1) and one whose only dot comes first (0): ".hidden" becomes
    // ".hidden.2" and not ".2.hidden". Otherwise the number goes before the last extension, so
    // "a.tar.gz" becomes "a.tar.2.gz".
    if (dot <= 0) return QStringLiteral("%1.%2").arg(fileName).arg(attempt);
    return QStringLiteral("%1.%2%3").arg(fileName.left(dot)).arg(attempt).arg(fileName.mid(dot));
}

QByteArray trashInfo(const QString& absolutePath, const QDateTime& deletedAt) {
    QByteArray text("[Trash Info]\nPath=");
    // Slashes stay as they are, while "/music/a b.flac" becomes "/music/a%20b.flac". A line break
    // in a name is encoded too, so it cannot start a new line in the info file.
    text += QUrl::toPercentEncoding(absolutePath, "/");
    text += "\nDeletionDate=";
    text += deletedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    text += "\n";
    return text;
}

// write may take fewer bytes than offered or be interrupted by a signal, so it is repeated from
// where it stopped. On false, part of the bytes may already be in the file.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

TrashFailure trashFailureOf(const Error& error) {
    switch (error.code) {
        case static_cast<int>(TrashFailure::permissionDenied):
            return TrashFailure::permissionDenied;
        case static_cast<int>(TrashFailure::fileGone):
            return TrashFailure::fileGone;
        case static_cast<int>(TrashFailure::trashUnavailable):
            return TrashFailure::trashUnavailable;
        // A code that is no TrashFailure also lands here, so callers can pass an Error from
        // elsewhere.
        default:
            return TrashFailure::other;
    }
}

DesktopTrash DesktopTrash::home() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, as every desktop program does.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return DesktopTrash(QDir::cleanPath(dataHome + QStringLiteral("/Trash")));
}

Result<QString> DesktopTrash::trash(const QString& absolutePath, const QDateTime& deletedAt) const {
    const QByteArray source = QFile::encodeName(absolutePath);
    struct stat file {};
    // lstat looks at the link itself, in line with rename, which moves a link and not its target.
    // A link whose target is missing can therefore be trashed too.
    if (::lstat(source.constData(), &file) != 0) {
        const int number = errno;
        return trashError(failureOfErrno(number), errnoText(number));
    }
    if (!ensureDirectory(filesDirectory()) || !ensureDirectory(infoDirectory())) {
        return trashError(TrashFailure::trashUnavailable,
                          QStringLiteral("the trash folder %1 cannot be made").arg(directory_));
    }
    struct stat trashFolder {};
    // stat follows links here, because the files end up on the device the trash folder leads to.
    if (::stat(QFile::encodeName(filesDirectory()).constData(), &trashFolder) != 0) {
        const int number = errno;
        return trashError(TrashFailure::trashUnavailable, errnoText(number));
    }
    // Moving across file systems would mean copying the whole file; the home trash only takes
    // files from its own.
    if (trashFolder.st_dev != file.st_dev) {
        return trashError(TrashFailure::trashUnavailable,
                          QStringLiteral("%1 lies on another drive than the trash").arg(absolutePath));
    }

    const QString fileName = QFileInfo(absolutePath).fileName();
    const QByteArray info = trashInfo(absolutePath, deletedAt);
    // Each round either returns or finds the name taken, in info/ or in files/, and goes on to the
    // next number. The limit ends the search after 9999 names.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = candidateName(fileName, attempt);
        const QString target = filesDirectory() + u'/' + name;
        const QByteArray infoPath =
            QFile::encodeName(infoDirectory() + u'/' + name + QStringLiteral(".trashinfo"));
        // The exclusive creation of the info file reserves the name against other programs.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int number = errno;
            return trashError(TrashFailure::trashUnavailable, errnoText(number));
        }
        const bool written = writeAll(fd, info);
        // Closed even after a failed write, so the descriptor does not leak. The result counts
        // because some file systems report a failed write only on close.
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(infoPath.constData());
            return trashError(TrashFailure::trashUnavailable,
                              QStringLiteral("the trash info could not be written"));
        }
        const QByteArray targetPath = QFile::encodeName(target);
        // rename would silently replace an existing file, so the target is checked although the
        // info name was free.
        if (::access(targetPath.constData(), F_OK) == 0) {
            // A file without its info file holds the name: leave both alone.
            ::unlink(infoPath.constData());
            continue;
        }
        // Within one file system this moves the name without copying data. If it fails, the source
        // is still in place and the info file has to go, or the trash would list a file it does
        // not hold.
        if (::rename(source.constData(), targetPath.constData()) != 0) {
            const int number = errno;
            ::unlink(infoPath.constData());
            return trashError(failureOfErrno(number), errnoText(number));
        }
        return target;
    }
    return trashError(TrashFailure::trashUnavailable,
                      QStringLiteral("no free name in the trash for %1").arg(fileName));
}

}  // namespace torvelina
