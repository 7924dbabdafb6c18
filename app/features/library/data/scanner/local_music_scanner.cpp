/*
 * Turns the music sources into library tracks, and takes a fingerprint of the same sources. A scan
 * walks the files on a pool thread, reads their tags batch by batch, builds tracks with lengths
 * and names filled in, prunes the metadata index, expands CUE sheets and finally puts back stored
 * tracks of sources it could not reach. The source lists are copied when a scan starts, while the
 * hidden and deleted sets are read again at its end. Paths are compared through pathKey nearly
 * throughout, so sets and look-ups here must be given keys, not raw paths.
 */
#include "app/features/library/data/scanner/local_music_scanner.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/utils/background_task.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/library/data/scanner/audio_extensions.h"
#include "app/features/library/data/scanner/cue_expansion.h"
#include "app/features/library/data/scanner/library_fingerprint.h"
#include "app/features/library/data/scanner/music_walk.h"
#include "app/features/library/domain/library_path.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace torvelina::library {
namespace {

using playback::Track;

// Also the limit on simultaneous measurements, and the number of tracks after which new lengths
// are written to disk.
constexpr int kTracksBuiltAtOnce = 3;

struct WalkWarning {
    QString text;  // the log line's text, naming the folder
    QString error;
};

// What the walk found, and which sources could not be reached.
struct CollectedFiles {
    QStringList files;                                // in path order
    std::vector<std::optional<FileStatus>> statuses;  // of `files`, as the walk read them
    QStringList unreachableRoots;
    QStringList unreachableFiles;
    std::vector<WalkWarning> warnings;
    WalkedCueSheets cueSheets;
    LeftOutNames leftOut;
};

// Gathers single files first and walked files second, dropping a path already taken, so a file
// that is both chosen singly and inside a chosen folder appears once. Runs on a pool thread, so
// warnings are collected for the caller to log.
CollectedFiles collectFiles(const QStringList& singleFiles, const QStringList& roots, bool rootsConfigured) {
    CollectedFiles collected;
    std::vector<WalkedFile> taken;
    QSet<QString> seen;
    const auto take = [&](WalkedFile file) {
        if (seen.contains(pathKey(file.path))) return;
        seen.insert(pathKey(file.path));
        taken.push_back(std::move(file));
    };
    for (const QString& file : singleFiles) {
        const auto status = fileStatus(file);
        if (!status) {
            // A missing file counts as unreachable only when its folder is missing too. In a
            // folder that still exists it was deleted, and its stored track is allowed to go.
            if (!fileStatus(folderOf(file))) collected.unreachableFiles.append(file);
            continue;
        }
        if (status->isRegularFile && isAcceptedAudioExtension(fileExtensionOf(file))) take({file, status});
    }
    MusicWalk walk = walkMusicRoots(roots, WalkStatus::read);
    collected.cueSheets = std::move(walk.cueSheets);
    collected.leftOut = std::move(walk.leftOut);
    for (const RootWalk& root : walk.roots) {
        // A root that was read only in part is reported even when it is a default one, since its
        // missing files prove nothing. A root that was not reached at all matters only if the user
        // chose it; a default music folder may simply not exist.
        if (root.reach == RootReach::partial) {
            collected.warnings.push_back(
                {QStringLiteral("Не удалось полностью прочитать папку ") + root.root, root.error});
            collected.unreachableRoots.append(root.root);
        } else if (root.reach != RootReach::complete && rootsConfigured) {
            collected.unreachableRoots.append(root.root);
        }
        // What could not be read below a reachable root keeps its stored tracks, as an unplugged
        // source does; everything else of the root is up to date.
        for (const SkippedEntry& skipped : root.skipped) {
            collected.warnings.push_back({QStringLiteral("Пропускаю непрочитанное: ") + skipped.path, skipped.error});
            // The unread entry may be a folder or a file, so it goes into both lists: the roots
            // list covers what lies below it, the files list the path itself.
            collected.unreachableRoots.append(skipped.path);
            collected.unreachableFiles.append(skipped.path);
        }
    }
    for (WalkedFile& file : walk.files) take(std::move(file));
    std::sort(taken.begin(), taken.end(),
              [](const WalkedFile& a, const WalkedFile& b) { return pathKey(a.path) < pathKey(b.path); });
    collected.files.reserve(qsizetype(taken.size()));
    collected.statuses.reserve(taken.size());
    // Both lists are filled in the same step, so statuses[i] belongs to files[i]. scanTracks cuts
    // the two by the same range for every batch and depends on this.
    for (WalkedFile& file : taken) {
        collected.files.append(std::move(file.path));
        collected.statuses.push_back(file.status);
    }
    return collected;
}

// Decides both which index entries survive pruning and which stored tracks are kept, so the two
// stay in agreement. Single files must match exactly; roots match whatever lies inside them.
bool inUnreachableSource(const QString& path, const CollectedFiles& collected) {
    if (collected.unreachableFiles.contains(path)) return true;
    return std::any_of(collected.unreachableRoots.cbegin(), collected.unreachableRoots.cend(),
                       [&](const QString& root) { return isInsideFolder(path, root); });
}

// Matches on the file path, not the track id, so hiding one file removes each track that plays
// from it.
QList<Track> withoutHidden(const QList<Track>& tracks, const QSet<QString>& hidden) {
    if (hidden.isEmpty()) return tracks;
    QList<Track> visible;
    visible.reserve(tracks.size());
    for (const Track& t : tracks) {
        if (!hidden.contains(pathKey(t.filePath))) visible.append(t);
    }
    return visible;
}

// Files deleted since the walk found them; a deleted path that exists again was restored.
QList<Track> withoutDeleted(const QList<Track>& tracks, const QSet<QString>& deleted) {
    if (deleted.isEmpty()) return tracks;
    // Several tracks can share one file, so the answer for a path is remembered and the disk is
    // asked once per deleted path.
    QHash<QString, bool> gone;
    QList<Track> kept;
    kept.reserve(tracks.size());
    for (const Track& t : tracks) {
        const QString& key = pathKey(t.filePath);
        if (deleted.contains(key)) {
            auto known = gone.constFind(key);
            if (known == gone.constEnd()) known = gone.insert(key, !QFileInfo::exists(t.filePath));
            if (*known) continue;
        }
        kept.append(t);
    }
    return kept;
}

// Builds one track from its tags, its status and a length already settled by buildBatchTracks. The
// path serves as the id.
Track trackOf(const QString& path, const DesktopAudioMetadata& m, std::int64_t seconds,
              const std::optional<FileStatus>& status, const UnknownNames& unknown) {
    Track t;
    t.id = path;
    t.filePath = path;
    if (m.title && m.artist && m.album) {
        t.title = *m.title;
        t.artist = *m.artist;
        t.album = *m.album;
    } else {
        // Each missing name is filled on its own: a file with a title and an artist but no album
        // keeps those two and takes only the album from its path.
        const TrackNames names = namesFromPath(path, unknown);
        t.title = m.title.value_or(names.title);
        t.artist = m.artist.value_or(names.artist);
        t.album = m.album.value_or(names.album);
    }
    t.durationInSeconds = seconds;
    t.albumArtPath = m.albumArtPath;
    t.genre = m.genre;
    t.year = m.year;
    t.discNumber = m.discNumber;
    t.trackNumber = m.trackNumber;
    // Without a status, addedAt keeps its default value.
    if (status) {
        // When the file appeared: a copy keeps its old modification time but is born now.
        const std::int64_t appeared =
            std::max(status->createdMs.value_or(status->modifiedMs), status->modifiedMs);
        // Held in UTC: a local-time value costs a time-zone look-up on every read of its instant,
        // which made the date-added order of a large library several times slower than the others.
        t.addedAt = QDateTime::fromMSecsSinceEpoch(appeared, Qt::UTC);
    }
    return t;
}

// The tasks started when they were created, so waiting for them one after another still lets them
// run side by side. Results come out in the order of the tasks, which lets the caller pair them by
// index. Both vectors must outlive this coroutine.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<std::int64_t>>& running, std::vector<std::int64_t>& out) {
    for (auto& task : running) {
        const std::int64_t seconds = co_await task;
        out.push_back(seconds);
    }
}

}  // namespace

ScannerEnvironment ScannerEnvironment::standard(const QString& supportDirectory) {
    ScannerEnvironment env;
    env.supportDirectory = supportDirectory;
    env.temporaryDirectory = QDir::tempPath();
    env.currentDirectory = QDir::currentPath();
    env.defaultRoots =
        defaultMusicRoots(QStandardPaths::writableLocation(QStandardPaths::MusicLocation), QDir::homePath());
    env.measureDuration = ffmpegDurationMeasure();
    // This setting and the language below are looked up at each call instead of being stored here,
    // so a change takes effect from the next batch.
    env.preferFolderArt = [] { return folderArtFirst(); };
    env.unknownNames = [] {
        const AppLocalizations& l10n = L10n::current();
        return UnknownNames{l10n.unknownArtist(), l10n.unknownAlbum(), l10n.unknownTrack()};
    };
    return env;
}

// With the XDG folder "/home/u/Musik" and the home folder "/home/u" the result is "/home/u/Musik",
// then "/home/u/Music". If the XDG folder is "/home/u/", cleaning makes it equal to the home
// folder and only "/home/u/Music" remains.
QStringList defaultMusicRoots(const QString& xdgMusicFolder, const QString& homeFolder) {
    QStringList roots;
    const QString home = QDir::cleanPath(homeFolder);
    if (!xdgMusicFolder.isEmpty() && QDir::cleanPath(xdgMusicFolder) != home)
        roots.append(QDir::cleanPath(xdgMusicFolder));
    if (!homeFolder.isEmpty()) {
        const QString music = QDir::cleanPath(home + QStringLiteral("/Music"));
        if (!roots.contains(music)) roots.append(music);
    }
    return roots;
}

LocalMusicScanner::LocalMusicScanner(QStringList files, QStringList folders, const QStringList& hiddenPaths,
                                     bool sourcesConfigured, ScannerEnvironment environment)
    : environment_(std::move(environment)), sourcesConfigured_(sourcesConfigured) {
    // normalized() resolves relative paths against environment_.currentDirectory, so environment_
    // has to be set before these calls.
    files_ = normalized(files);
    folders_ = normalized(folders);
    setHiddenPaths(hiddenPaths);
}

// Replaces the whole set. A running scan sees the change at its next partial list and in its final
// result.
void LocalMusicScanner::setHiddenPaths(const QStringList& paths) {
    hiddenPaths_.clear();
    for (const QString& p : paths) hiddenPaths_.insert(pathKey(p));
}

QStringList LocalMusicScanner::normalized(const QStringList& paths) const {
    QStringList out;
    QSet<QString> seen;
    const QDir current(environment_.currentDirectory);
    for (const QString& raw : paths) {
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty()) continue;
        // With "/home/u" as the current directory, " Music/../Jazz/ " becomes "/home/u/Jazz".
        // Cleaning comes before the duplicate check so that different spellings of one path meet
        // there.
        const QString absolute = QDir::cleanPath(current.absoluteFilePath(trimmed));
        if (seen.contains(pathKey(absolute))) continue;
        seen.insert(pathKey(absolute));
        out.append(absolute);
    }
    return out;
}

QStringList LocalMusicScanner::desktopRoots() const {
    // Once sources are configured an empty folder list is a real answer: a user who chose only
    // single files does not get the default folders scanned as well.
    if (!folders_.isEmpty() || sourcesConfigured_) return folders_;
    QStringList roots;
    for (const QString& root : environment_.defaultRoots) {
        if (!roots.contains(root)) roots.append(root);
    }
    return roots;
}

Result<ArtworkFolder> LocalMusicScanner::artworkFolder() {
    // Only a success is kept; after a failure the next call tries again.
    if (!artworkFolder_) {
        TORVELINA_TRY_ASSIGN(artworkFolder_, resolveArtworkFolder(environment_.supportDirectory,
                                                                  environment_.temporaryDirectory));
    }
    return *artworkFolder_;
}

// Builds the tracks of one batch in path order, a few at a time. A length comes from the first
// source that has one: the tags, the stored track, the duration cache, then a measurement. The
// arguments are references, so the caller must keep them alive until this coroutine ends.
QCoro::Task<QList<Track>> LocalMusicScanner::buildBatchTracks(
    const QStringList& paths, MetadataBatchResult& batch, const QHash<QString, std::int64_t>& knownDurations,
    ScanPass pass, DurationCache& durations) {
    const UnknownNames unknown = environment_.unknownNames ? environment_.unknownNames() : UnknownNames{};
    QList<Track> built;
    built.reserve(paths.size());
    for (qsizetype group = 0; group < paths.size(); group += kTracksBuiltAtOnce) {
        const qsizetype end = std::min<qsizetype>(paths.size(), group + kTracksBuiltAtOnce);
        std::vector<std::int64_t> seconds;
        std::vector<std::optional<FileStatus>> statuses;
        std::vector<qsizetype> toMeasure;
        for (qsizetype i = group; i < end; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // After a failed metadata read the batch output is empty. The bounds checks here and
            // below then fall back to a fresh status and a blank record, and the names come from
            // the path.
            std::optional<FileStatus> status =
                at < batch.output.statuses.size() ? batch.output.statuses[at] : fileStatus(paths[i]);
            std::int64_t s =
                at < batch.output.records.size() ? batch.output.records[at].durationInSeconds : 0;
            // A stored length of 0 counts as unknown: tags 0 and stored 215 give 215 at once,
            // while stored 0 goes on to the cache.
            if (s < 1) s = knownDurations.value(pathKey(paths[i]), 0);
            if (s < 1 && status) {
                if (const auto cached =
                        durations.validSeconds(paths[i], status->modifiedMs, status->sizeBytes)) {
                    // A cached -1 becomes 0 but still counts as an answer, so a file that could
                    // not be measured is not queued again.
                    s = std::max<std::int64_t>(0, *cached);
                } else if (pass == ScanPass::full) {
                    // Positions are kept relative to the group: in the group starting at 6, file 7
                    // is stored as 1 and found again as paths[6 + 1]. A lightweight pass measures
                    // nothing and leaves the length at 0.
                    toMeasure.push_back(i - group);
                }
            }
            seconds.push_back(std::max<std::int64_t>(0, s));
            statuses.push_back(std::move(status));
        }
        if (!toMeasure.empty() && environment_.measureDuration) {
            // Up to three measurements run at once; each has its own deadline.
            std::vector<QCoro::Task<std::int64_t>> running;
            for (qsizetype k : toMeasure) running.push_back(environment_.measureDuration(paths[group + k]));
            std::vector<std::int64_t> measured;
            co_await awaitAll(running, measured);
            for (std::size_t m = 0; m < toMeasure.size(); ++m) {
                const auto k = static_cast<std::size_t>(toMeasure[m]);
                // Only files with a status were queued, so the optional holds a value here.
                const FileStatus& status = *statuses[k];
                // The status was read before the measurement. If the file changed in between, the
                // entry no longer matches it and a later full scan measures again.
                durations.put(paths[group + toMeasure[m]], status.modifiedMs, status.sizeBytes,
                              measured[m] >= 1 ? measured[m] : -1);
                seconds[k] = std::max<std::int64_t>(0, measured[m]);
            }
        }
        for (qsizetype i = group; i < end; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const auto k = static_cast<std::size_t>(i - group);
            const DesktopAudioMetadata metadata =
                at < batch.output.records.size() ? batch.output.records[at] : DesktopAudioMetadata{};
            built.append(trackOf(paths[i], metadata, seconds[k], statuses[k], unknown));
        }
        // Writing after each group keeps the lengths measured so far even if the scan is abandoned
        // or the program ends.
        durations.writeIfChanged();
    }
    co_return built;
}

// The UI thread goes on working at each co_await, so members may change while a scan runs. Values
// that must stay the same for the whole scan are copied into locals before the first wait.
QCoro::Task<Result<QList<Track>>> LocalMusicScanner::scanTracks(QList<Track> stored, ScanPass pass,
                                                                PartialTracks onPartial,
                                                                AbandonCheck abandoned) {
    // This scan's sources: later changes of the scanner start scans of their own.
    const QStringList singleFiles = files_;
    const QStringList roots = desktopRoots();
    const bool rootsConfigured = !folders_.isEmpty() || sourcesConfigured_;

    auto walk = [singleFiles, roots, rootsConfigured] {
        return collectFiles(singleFiles, roots, rootsConfigured);
    };
    auto walking = runInBackground(std::move(walk));
    const CollectedFiles collected = co_await walking;
    for (const WalkWarning& warning : collected.warnings) Log::warning(warning.text, warning.error);
    if (pass == ScanPass::full) {
        // A lightweight pass leaves the result of the last full pass in place.
        leftOut_ = collected.leftOut;
        if (leftOut_.count > 0) {
            Log::warning(QStringLiteral("Library: %1 audio files left out: their names are not UTF-8 text, and "
                                        "the player opens files by name; one is \"%2\"")
                             .arg(leftOut_.count)
                             .arg(QString::fromStdString(escapeNonUtf8Bytes(leftOut_.example.toStdString()))));
        }
    }

    TORVELINA_CO_TRY_ASSIGN(const ArtworkFolder artwork, artworkFolder());
    DurationCache durations =
        DurationCache::load(joinPath(artwork.path, QLatin1String(DurationCache::kFileName)));
    QHash<QString, std::int64_t> knownDurations;
    knownDurations.reserve(stored.size());
    // trackOf uses the path as the id, so these keys match the ones buildBatchTracks looks up.
    for (const Track& t : stored) knownDurations.insert(pathKey(t.id), t.durationInSeconds);

    QList<Track> result;
    result.reserve(collected.files.size());
    // Carries the metadata index from batch to batch: it is moved into each read and taken back
    // from the result, so no two threads hold it at once.
    MetadataPassState metadataPass;
    const qsizetype total = collected.files.size();
    for (qsizetype at = 0; at < total; at += kMetadataBatchSize) {
        const QStringList paths = collected.files.mid(at, kMetadataBatchSize);
        // If the batch size is 400, 1000 files give batches at 0, 400 and 800. The last holds 200
        // files and is recognised because 800 + 400 reaches the total.
        const bool lastBatch = at + kMetadataBatchSize >= total;
        MetadataBatchInput input{
            artwork.path,
            paths,
            artwork.legacyPath,
            pass,
            environment_.preferFolderArt ? environment_.preferFolderArt() : false,
            lastBatch && pass == ScanPass::lightweight,
            {collected.statuses.begin() + at,
             collected.statuses.begin() + std::min<qsizetype>(total, at + kMetadataBatchSize)}};
        MetadataBatchResult batch;
        try {
            auto reading = readDesktopMetadataBatchInBackground(std::move(input), std::move(metadataPass));
            batch = co_await reading;
            metadataPass = std::move(batch.pass);
        } catch (const std::exception& e) {
            // TagLib's and FFmpeg's readers ran on pool threads for the batch; what escapes them
            // costs the batch its tags, not the scan.
            Log::warning(QStringLiteral("Desktop metadata background scan failed; using file names"),
                         QString::fromUtf8(e.what()));
            // The earlier state was moved into the failed call and cannot be used again, so the
            // next batch starts with a fresh one.
            metadataPass = MetadataPassState{};
        }
        auto building = buildBatchTracks(paths, batch, knownDurations, pass, durations);
        result.append(co_await building);

        // Checked after the batch is built, so its measured lengths are already saved. The
        // metadata state is still finished properly on a pool thread. The empty list means the
        // scan was given up, not that the library is empty.
        if (abandoned && abandoned()) {
            auto finishing =
                runInBackground([state = std::move(metadataPass)]() mutable { finishMetadataPass(state); });
            co_await finishing;
            co_return QList<Track>();
        }
        if (onPartial && !lastBatch) onPartial(withoutHidden(result, hiddenPaths_));
    }

    // A scan that found no files at all skips this step and leaves the index as it is.
    if (pass == ScanPass::full && total > 0) {
        // Forget files this scan no longer found, except those in sources it could not reach.
        auto pruning = runInBackground([state = std::move(metadataPass), collected]() mutable {
            if (!state.index) return;
            // Every entry was given in this pass: nothing stale to prune.
            if (std::int64_t(state.index->size()) == state.indexedPaths) {
                state.index->writeIfChanged();
                return;
            }
            QSet<QString> kept;
            kept.reserve(collected.files.size());
            for (const QString& path : collected.files) kept.insert(pathKey(path));
            // Entries of unreachable sources are added to the set to keep, so their tags are still
            // indexed when the drive comes back.
            if (!collected.unreachableRoots.isEmpty() || !collected.unreachableFiles.isEmpty()) {
                state.index->forEachPath([&](const QString& path) {
                    if (inUnreachableSource(path, collected)) kept.insert(path);
                });
            }
            state.index->removeAllExcept(kept);
            state.index->writeIfChanged();
        });
        co_await pruning;
    }

    // Works on the complete list, once, which is why the partial lists still show albums
    // unexpanded.
    auto expanding =
        runInBackground([result, sheets = collected.cueSheets] { return expandCueAlbums(result, sheets); });
    QList<Track> tracks = co_await expanding;

    // Tracks of sources that could not be reached stay as they were stored.
    if (!collected.unreachableRoots.isEmpty() || !collected.unreachableFiles.isEmpty()) {
        // Compared by file path, so a stored track is not added beside a fresh one of the same
        // file. The set is not extended in the loop below, so several stored tracks of one file
        // are all kept. They go to the end of the list, outside the path order.
        QSet<QString> found;
        for (const Track& t : tracks) found.insert(pathKey(t.filePath));
        for (const Track& t : stored) {
            if (!found.contains(pathKey(t.filePath)) && inUnreachableSource(t.filePath, collected)) {
                tracks.append(t);
            }
        }
    }
    // Hides and deletions the user made while this scan ran win over what it found.
    co_return withoutDeleted(withoutHidden(tracks, hiddenPaths_), deletedFiles_);
}

QCoro::Task<std::optional<QString>> LocalMusicScanner::desktopLibraryFingerprint() {
    const Result<ArtworkFolder> artwork = artworkFolder();
    if (!artwork) {
        // Without a fingerprint the start-up scan simply runs.
        Log::warning(QStringLiteral("Library fingerprint failed"),
                     QString::fromStdString(artwork.errorMessage()));
        co_return std::nullopt;
    }
    const QString artworkDir = artwork.value().path;
    // Uses the same files, roots and configured flag as scanTracks, so the fingerprint covers what
    // a scan would read.
    FingerprintInput input{files_, desktopRoots(), !folders_.isEmpty() || sourcesConfigured_};
    const bool anySource = !input.files.isEmpty() || !input.roots.isEmpty();
    auto job = [input] { return desktopFingerprintJob(input); };
    auto fingerprinting = runInBackground(std::move(job));
    const std::optional<QString> counted = co_await fingerprinting;
    if (!counted) co_return std::nullopt;
    // Sources that hold no audio at all may be an empty mount point, so a count of zero is treated
    // as unknown. The colon matters: "0:0:0" matches, "10:500:9" does not.
    if (anySource && counted->startsWith(QLatin1String("0:"))) co_return std::nullopt;
    // With the artwork folder in the string, a move of that folder also changes the fingerprint.
    co_return QStringLiteral("v2:") + artworkDir + QLatin1Char(':') + *counted;
}

}  // namespace torvelina::library
