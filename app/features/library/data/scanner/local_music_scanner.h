#pragma once
// The local music scanner: turns the user's music sources (chosen folders and single files, or
// the default music folders until the user chose any) into library tracks. Files are found by
// extension, their tags read in batches of 400 on a pool thread, missing lengths measured,
// names taken from the path where tags say nothing, CUE sheets expanded and hidden files left
// out. A configured folder that cannot be reached keeps its stored tracks: an unplugged drive
// or an unmounted share must not empty the library (and with it favourites and playlists).
// UI thread; the heavy steps run on pool threads with copies of what they need.

#include "app/features/library/data/artwork/artwork_folder.h"
#include "app/features/library/data/scanner/duration_cache.h"
#include "app/features/library/data/scanner/duration_probe.h"
#include "app/features/library/data/scanner/music_walk.h"
#include "app/features/library/data/tags/desktop_metadata_batch.h"
#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/track_names.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace torvelina::library {

struct ScannerEnvironment {
    QString supportDirectory;    // the artwork folder lives here ("" when the platform gave none)
    QString temporaryDirectory;  // the artwork folder's old place
    QString currentDirectory;    // relative sources are resolved against it
    QStringList defaultRoots;    // scanned while the user has chosen no source
    DurationMeasure measureDuration;
    std::function<bool()> preferFolderArt;  // the folder-art-first setting, read per batch
    std::function<UnknownNames()> unknownNames;

    // The program's: FFmpeg measurements, the process-wide setting, the current language.
    static ScannerEnvironment standard(const QString& supportDirectory);
};

// The XDG music folder, then "Music" in the home folder; the same folder once. An XDG music folder
// that is the home folder itself (how xdg-user-dirs marks an unused entry) is left out.
QStringList defaultMusicRoots(const QString& xdgMusicFolder, const QString& homeFolder);

class LocalMusicScanner {
public:
    // `hiddenPaths` are the files the user hid from the library.
    LocalMusicScanner(QStringList files, QStringList folders, const QStringList& hiddenPaths,
                      bool sourcesConfigured, ScannerEnvironment environment);

    void setDesktopMusicFolders(const QStringList& folders) { folders_ = normalized(folders); }
    void setDesktopMusicFiles(const QStringList& files) { files_ = normalized(files); }
    void setSourcesConfigured() { sourcesConfigured_ = true; }
    // Read when a scan stores its result, so a file hidden while a scan runs stays out of it.
    void setHiddenPaths(const QStringList& paths);
    // A file the user deleted: a scan that found it before it went does not bring it back (unless
    // the file is there again, restored from the Trash).
    void forgetDeletedFile(const QString& path) { deletedFiles_.insert(pathKey(path)); }

    const QStringList& desktopMusicFolders() const { return folders_; }
    const QStringList& desktopMusicFiles() const { return files_; }
    bool sourcesConfigured() const { return sourcesConfigured_; }
    // The chosen folders once the user configured sources (possibly none); else the defaults.
    QStringList desktopRoots() const;

    // Sources trimmed, made absolute, empty ones and later spellings of the same path dropped.
    QStringList normalized(const QStringList& paths) const;

    // The library's tracks. `stored` is what the track box holds: its lengths spare measurements,
    // and its tracks in unreachable sources are kept. `onPartial` hears the growing list after
    // every batch but the last (hidden files left out, CUE sheets not yet expanded). Fails when
    // the artwork folder cannot be made. An abandoned scan stops after its running batch and
    // gives an empty list.
    QCoro::Task<Result<QList<playback::Track>>> scanTracks(QList<playback::Track> stored, ScanPass pass,
                                                           PartialTracks onPartial = {},
                                                           AbandonCheck abandoned = {});

    // The audio files the last full pass left out because their names are not UTF-8 text.
    const LeftOutNames& leftOutNames() const { return leftOut_; }

    // "v2:<artwork folder>:<count>:<bytes>:<newest ms>", or nothing when it could not be taken.
    QCoro::Task<std::optional<QString>> desktopLibraryFingerprint();

    // Found on first use and kept; fails with the reason when it cannot be created.
    Result<ArtworkFolder> artworkFolder();

private:
    QCoro::Task<QList<playback::Track>> buildBatchTracks(const QStringList& paths, MetadataBatchResult& batch,
                                                         const QHash<QString, std::int64_t>& knownDurations,
                                                         ScanPass pass, DurationCache& durations);

    ScannerEnvironment environment_;
    QStringList files_;
    QStringList folders_;
    QSet<QString> hiddenPaths_;
    QSet<QString> deletedFiles_;
    LeftOutNames leftOut_;
    bool sourcesConfigured_ = false;
    std::optional<ArtworkFolder> artworkFolder_;
};

}  // namespace torvelina::library
