/*
 * Turns the entries of a playlist into ones that hold either a stream address or an absolute local
 * path. importPlaylistBytes parses the bytes, takes the folder from the playlist's own path and
 * sends each entry through resolvePlaylistEntry, which returns an adjusted copy or refuses it.
 * Accepted entries keep the order the parser gave them.
 */
#include "app/core/playlist/playlist_import.h"

#include "app/core/playlist/playlist_file.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace torvelina::playlist {
namespace {

const QStringList& streamSchemes() {
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("rtsp"), QStringLiteral("rtmp")};
    return schemes;
}

bool isAbsolutePath(const QString& path) { return path.startsWith(QLatin1Char('/')); }

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare file name has no folder; the empty result makes resolvePlaylistEntry refuse the
    // relative entries.
    if (slash < 0) return {};
    // For "/a.m3u" the slash is at 0 and left(0) would be empty, no longer absolute;
    // "/music/a.m3u" gives "/music".
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

std::optional<PlaylistEntry> resolvePlaylistEntry(const PlaylistEntry& entry, const QString& playlistFolder) {
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://"));
    PlaylistEntry resolved = entry;
    if (const QRegularExpressionMatch scheme = schemePattern.match(entry.path); scheme.hasMatch()) {
        const QString name = scheme.captured(1).toLower();
        if (streamSchemes().contains(name)) return resolved;
        if (name != QLatin1String("file")) return std::nullopt;
    }
    if (entry.path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(entry.path);
        if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
        resolved.path = url.toLocalFile();
        if (!isAbsolutePath(resolved.path)) return std::nullopt;
        return resolved;
    }
    if (isAbsolutePath(entry.path)) return resolved;
    // A relative entry left relative would be read by the player against the program's working
    // folder, and texts such as "concat:..." could reach a demuxer as a protocol: never hand one
    // on.
    if (!isAbsolutePath(playlistFolder)) return std::nullopt;
    // "../b.mp3" in "/music/lists" becomes "/music/b.mp3", and "concat:a" becomes a plain path
    // below the folder.
    resolved.path = QDir::cleanPath(playlistFolder + QLatin1Char('/') + entry.path);
    return resolved;
}

std::vector<PlaylistEntry> importPlaylistBytes(const QByteArray& bytes, const QString& playlistPath) {
    const QString folder = folderOf(playlistPath);
    std::vector<PlaylistEntry> accepted;
    for (const PlaylistEntry& entry : parsePlaylistBytes(bytes, playlistPath)) {
        if (auto resolved = resolvePlaylistEntry(entry, folder)) accepted.push_back(std::move(*resolved));
    }
    return accepted;
}

}  // namespace torvelina::playlist
