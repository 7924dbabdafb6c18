#include "app/features/library/data/scanner/cue_expansion.h"

#include "app/features/library/data/artwork/folder_artwork.h"
#include "app/features/library/data/cue/cue_sheet_parser.h"
#include "app/features/library/data/files/folder_listing.h"
#include "app/features/library/data/library_console.h"
#include "app/features/library/domain/library_path.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;
using std::chrono::milliseconds;

// Sheet texts written elsewhere may cut names at "\"; paths here are cut at "/".
QString slashed(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The path without its extension: files named alike but for the extension share it.
QStringView stemOf(QStringView path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
}

// "." and empty segments gone (a leading one kept), ".." kept as written.
QString normPath(const QString& path) {
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& s = segments[i];
        if (s == QLatin1String(".")) continue;
        if (s.isEmpty() && i > 0) continue;
        kept.append(s);
    }
    return pathKey(kept.join(QLatin1Char('/')));
}

// The three ways a sheet's FILE line finds its audio file. Keys are views into the tracks' own
// paths, so a library of many thousand files costs no copies; the path look-up is built only
// when a sheet names a path.
class Lookups {
public:
    explicit Lookups(const QList<Track>& tracks) : tracks_(tracks) {
        byName_.reserve(tracks.size());
        byStem_.reserve(tracks.size());
        for (const Track& t : tracks) {
            const QStringView path(t.filePath);
            const QStringView name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            const auto named = byName_.find(name);
            if (named == byName_.end()) {
                byName_.insert(name, &t);
            } else if (named.value() != nullptr && named.value()->filePath != t.filePath) {
                named.value() = nullptr;  // files of that name in two folders: it names neither
            }
            const QStringView stem = stemOf(path);
            const auto known = byStem_.find(stem);
            if (known == byStem_.end()) {
                byStem_.insert(stem, &t);
            } else {
                known.value() = nullptr;  // two files share the stem: it names neither
            }
        }
    }
    // The one file of that name in the whole library; nothing when several folders hold one.
    const Track* byName(const QString& name) const { return byName_.value(QStringView(name), nullptr); }
    const Track* byStem(const QString& path) const { return byStem_.value(stemOf(path), nullptr); }
    const Track* byPath(const QString& path) {
        if (!byPath_) {
            byPath_.emplace();
            for (const Track& t : tracks_) byPath_->insert(normPath(t.filePath), &t);
        }
        return byPath_->value(normPath(path), nullptr);
    }

private:
    const QList<Track>& tracks_;
    QHash<QStringView, const Track*> byName_;
    QHash<QStringView, const Track*> byStem_;
    std::optional<QHash<QString, const Track*>> byPath_;
};

const Track* targetOf(const CueSheet& sheet, const QString& folder, const QString& cuePath,
                      qsizetype sheetsInFile, Lookups& lookups) {
    const QString name = slashed(sheet.file);
    const QString inFolder = folder + QLatin1Char('/') + name;
    if (name.contains(QLatin1Char('/'))) {
        if (const Track* t = lookups.byPath(inFolder)) return t;
        return lookups.byStem(inFolder);
    }
    // The sheet's own folder first: albums ripped alike ("CDImage.flac" beside "CDImage.cue" in
    // each) must not claim each other's files. Another folder's file only when it is the one
    // file of that name.
    if (const Track* t = lookups.byPath(inFolder)) return t;
    if (const Track* t = lookups.byStem(inFolder)) return t;
    if (const Track* t = lookups.byName(pathKey(name))) return t;
    if (sheetsInFile == 1) return lookups.byStem(cuePath);
    return nullptr;
}

// Each track's folder once, in first-seen order; a file at the root has none.
QList<QString> foldersOf(const QList<Track>& tracks) {
    QList<QString> folders;
    QSet<QStringView> seen;
    for (const Track& t : tracks) {
        const qsizetype slash = t.filePath.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) continue;
        const QStringView folder = QStringView(t.filePath).left(slash);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(folder.toString());
        }
    }
    return folders;
}

QStringList cueSheetsIn(const QString& folder, const WalkedCueSheets& walked) {
    if (walked.listedFolders.contains(folder)) return walked.sheetsByFolder.value(folder);
    QStringList sheets;
    const auto listed = listFolder(folder);
    if (!listed) return sheets;
    for (const FolderEntry& entry : listed.value()) {
        if (entry.kind == EntryKind::file && fileExtensionOf(entry.name) == QLatin1String(".cue")) {
            sheets.append(joinPath(folder, entry.name));
        }
    }
    return sheets;
}

}  // namespace

QList<Track> cueTracksFor(const Track& file, const CueSheet& sheet) {
    const std::optional<milliseconds> length =
        file.durationInSeconds >= 1 ? std::optional(milliseconds(file.durationInSeconds * 1000))
                                    : std::nullopt;
    QList<Track> songs;
    for (const CueTrack& cue : sheet.tracks) {
        if (length && cue.start >= *length) return {};
        const std::optional<milliseconds> end = cue.end ? cue.end : length;
        const std::int64_t seconds = end ? std::max<std::int64_t>(0, (*end - cue.start).count() / 1000) : 0;
        Track song;
        const QString number = QString::number(cue.number);
        song.id = file.id + QStringLiteral("#cue") + number;
        song.title = cue.title.isEmpty() ? number : cue.title;
        song.artist = cue.performer.isEmpty() ? file.artist : cue.performer;
        song.album = sheet.title.isEmpty() ? file.album : sheet.title;
        song.filePath = file.filePath;
        song.durationInSeconds = seconds;
        song.albumArtPath = file.albumArtPath;
        song.genre = file.genre;
        song.year = file.year;
        song.discNumber = file.discNumber;
        song.addedAt = file.addedAt;
        song.trackNumber = cue.number;
        song.cueStartMs = cue.start.count();
        if (cue.end) song.cueEndMs = cue.end->count();
        songs.append(std::move(song));
    }
    return songs;
}

QList<Track> expandCueAlbums(const QList<Track>& tracks, const WalkedCueSheets& walked) {
    if (tracks.isEmpty()) return tracks;
    const QList<QString> folders = foldersOf(tracks);
    std::optional<Lookups> lookups;  // built when the first sheet is met

    QHash<QString, QList<Track>> claims;  // audio file path -> its songs
    qsizetype songCount = 0;
    for (const QString& folder : folders) {
        for (const QString& cuePath : cueSheetsIn(folder, walked)) {
            QFile file(cuePath);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QList<CueSheet> sheets =
                CueSheetParser::parseAll(CueSheetParser::decodeBytes(file.readAll()));
            if (!sheets.isEmpty() && !lookups) lookups.emplace(tracks);
            for (const CueSheet& sheet : sheets) {
                const Track* target = targetOf(sheet, folder, cuePath, sheets.size(), *lookups);
                if (!target || claims.contains(target->filePath)) continue;
                QList<Track> songs = cueTracksFor(*target, sheet);
                if (songs.isEmpty()) continue;
                songCount += songs.size();
                claims.insert(target->filePath, std::move(songs));
            }
        }
    }

    LibraryConsole::cue(QStringLiteral("папок %1, листов подошло %2, песен %3; треков было %4, станет %5")
                            .arg(folders.size())
                            .arg(claims.size())
                            .arg(songCount)
                            .arg(tracks.size())
                            .arg(tracks.size() - claims.size() + songCount));
    if (claims.isEmpty()) return tracks;

    QList<Track> result;
    result.reserve(tracks.size() - claims.size() + songCount);
    for (const Track& t : tracks) {
        const auto claimed = claims.find(t.filePath);
        if (claimed == claims.end()) {
            result.append(t);
            continue;
        }
        if (claimed->isEmpty()) continue;  // the same file listed twice: its songs went in once
        if (const auto cover = findFolderArtwork(folderOf(t.filePath))) {
            for (Track& song : *claimed) song.albumArtPath = cover;
        }
        result.append(*claimed);
        claimed->clear();
    }
    return result;
}

}  // namespace torvelina::library
