/*
 * Picks library tracks by comparing normalized path keys instead of raw strings. The chosen folder
 * or files are keyed afresh on each call, while the tracks' keys come from a NormalizedPathCache,
 * so a caller that keeps its cache pays for the library only once. Matches keep the order of the
 * track list, and a blank path on either side matches nothing.
 */
#include "app/features/library/presentation/utils/playlist_track_selection.h"

#include <QDir>
#include <QSet>

namespace torvelina::library {

namespace {

// The size test comes first, so the three indexed reads stay in range. "C:" and "C:Music" do not
// pass and follow the POSIX rules; the limit of 128 keeps out letters such as "é".
bool isDriveLetterPath(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == QLatin1Char(':') &&
           (path[2] == QLatin1Char('/') || path[2] == QLatin1Char('\\'));
}

// Segment by segment, so that a name may hold anything but the separators of its rules.
QString normalizedUnder(const QString& path, PathRules rules) {
    QString prefix;
    QString rest = path;
    if (rules == PathRules::windows) {
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // "C:/Music/../Rock/" becomes prefix "C:\" and rest "Music\..\Rock\", which leaves one
        // segment and ends as "c:\rock".
        prefix = rest.left(2) + QLatin1Char('\\');  // "C:\"
        rest = rest.mid(3);
    } else {
        // A relative path is resolved against the working directory of the moment, so its key
        // depends on when it is made.
        if (!rest.startsWith(QLatin1Char('/'))) rest = QDir::currentPath() + QLatin1Char('/') + rest;
        prefix = QStringLiteral("/");
    }
    const QChar separator = rules == PathRules::windows ? QLatin1Char('\\') : QLatin1Char('/');
    QStringList kept;
    for (const QString& segment : rest.split(separator, Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            // At the root ".." has nothing to remove and is dropped: "/../a" gives "/a".
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept << segment;
    }
    // With no segments left the prefix stands alone, which is why only a root key ends in a
    // separator.
    QString key = prefix + kept.join(separator);
    return rules == PathRules::windows ? key.toLower() : key;
}

bool inside(const QString& key, const QString& folderKey, PathRules rules) {
    if (key == folderKey) return true;
    const QChar separator = rules == PathRules::windows ? QLatin1Char('\\') : QLatin1Char('/');
    // A root key already ends in its separator; adding a second would make "/" hold nothing but
    // itself.
    const QString below = folderKey.endsWith(separator) ? folderKey : folderKey + separator;
    return key.startsWith(below);
}

}  // namespace

PathRules pathRulesOf(const QString& path) {
    return isDriveLetterPath(path.trimmed()) ? PathRules::windows : PathRules::posix;
}

// Most library paths are already their own key: absolute, no empty, "." or ".." segment, no
// trailing separator. Found in one pass, without splitting.
static bool alreadyNormalPosix(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return false;
    if (path.size() == 1) return true;
    qsizetype segmentStart = 1;
    // Runs one step past the end so that the last segment is checked too: in "/a/" the final step
    // finds length 0 and refuses the path. Names such as ".hidden" or "..." pass.
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != QLatin1Char('/')) continue;
        const qsizetype length = i - segmentStart;
        if (length == 0) return false;
        if (path[segmentStart] == QLatin1Char('.') &&
            (length == 1 || (length == 2 && path[segmentStart + 1] == QLatin1Char('.'))))
            return false;
        segmentStart = i + 1;
    }
    return true;
}

QString normalizedPath(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return {};
    const PathRules rules = pathRulesOf(trimmed);
    if (rules == PathRules::posix && alreadyNormalPosix(trimmed)) return trimmed;
    return normalizedUnder(trimmed, rules);
}

// The reference points into the hash, and a later insertion or clear() may invalidate it: use it
// before the next call.
const QString& NormalizedPathCache::keyOf(const QString& path) {
    auto found = keys_.find(path);
    if (found == keys_.end()) found = keys_.insert(path, normalizedPath(path));
    return *found;
}

QList<playback::Track> selectTracksInsideFolder(const QList<playback::Track>& tracks, const QString& folder,
                                                NormalizedPathCache& cache) {
    const QString folderKey = normalizedPath(folder);
    if (folderKey.isEmpty()) return {};
    // Tracks are keyed by their own rules, not the folder's. The two kinds never match, since one
    // key starts with "/" and the other with a drive letter.
    const PathRules rules = pathRulesOf(folder);
    QList<playback::Track> selected;
    for (const playback::Track& t : tracks) {
        if (inside(cache.keyOf(t.filePath), folderKey, rules)) selected << t;
    }
    return selected;
}

QList<playback::Track> selectTracksForFiles(const QList<playback::Track>& tracks, const QStringList& files,
                                            NormalizedPathCache& cache) {
    // Files repeated or spelled differently collapse into one key, so they do not select a track
    // twice.
    QSet<QString> keys;
    for (const QString& file : files) {
        const QString key = normalizedPath(file);
        if (!key.isEmpty()) keys.insert(key);
    }
    QList<playback::Track> selected;
    if (keys.isEmpty()) return selected;
    for (const playback::Track& t : tracks) {
        if (keys.contains(cache.keyOf(t.filePath))) selected << t;
    }
    return selected;
}

QList<playback::Track> selectTracksInsideFolder(const QList<playback::Track>& tracks, const QString& folder) {
    // This cache lasts for one call; repeated selections over the same library should pass their
    // own.
    NormalizedPathCache cache;
    return selectTracksInsideFolder(tracks, folder, cache);
}

QList<playback::Track> selectTracksForFiles(const QList<playback::Track>& tracks, const QStringList& files) {
    NormalizedPathCache cache;
    return selectTracksForFiles(tracks, files, cache);
}

}  // namespace torvelina::library
