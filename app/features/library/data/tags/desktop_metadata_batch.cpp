/*
 * Turns one batch of file paths into metadata records, taking what it can from the metadata index
 * and reading the rest on a few threads. A first loop plans each path from its status and stored
 * entry, the parallel step fills one slot for each planned read, and a last loop joins both in
 * input order and updates the index. The index is touched only by the thread running the batch,
 * never by the readers. MetadataPassState carries the index from batch to batch, so a pass must
 * hand the same state on and end with endsPass or finishMetadataPass to get its last changes
 * written.
 */
#include "app/features/library/data/tags/desktop_metadata_batch.h"

#include "app/core/utils/background_task.h"
#include "app/core/utils/parallel_for.h"
#include "app/features/library/data/artwork/artwork_saver.h"
#include "app/features/library/data/artwork/embedded_picture_fallback.h"
#include "app/features/library/data/files/file_status.h"
#include "app/features/library/data/tags/taglib_tag_reader.h"
#include "app/features/library/domain/library_path.h"

#include <QFileInfo>
#include <QHash>

#include <thread>

namespace torvelina::library {
namespace {

// Reading tags is mostly waiting for the disk and decoding pictures; a few threads keep a first
// scan fast without crowding the machine.
constexpr unsigned kTagReadThreads = 4;
constexpr std::size_t kTagReadChunk = 8;

DesktopAudioMetadata coverOnly(std::optional<QString> cover) {
    DesktopAudioMetadata m;
    m.albumArtPath = std::move(cover);
    return m;
}

DesktopAudioMetadata fromTags(const AudioTags& tags) {
    DesktopAudioMetadata m;
    m.title = cleanDesktopTag(tags.title);
    m.artist = cleanDesktopTag(tags.artist);
    m.album = cleanDesktopTag(tags.album);
    m.year = yearOfTagDate(tags.date);
    m.discNumber = tags.discNumber;
    m.trackNumber = tags.trackNumber;
    for (const QString& genre : tags.genres) {
        if (auto cleaned = cleanDesktopTag(genre)) {
            m.genre = std::move(cleaned);
            break;
        }
    }
    // Cuts to whole seconds: 215'900 ms becomes 215.
    m.durationInSeconds = tags.durationMs ? *tags.durationMs / 1000 : 0;
    return m;
}

// An unreadable file still gets the best cover the other sources give.
std::optional<QString> coverWithoutTags(const QString& path, const MetadataReadOptions& options,
                                        ArtworkBesideFileSearch& beside) {
    // The lightweight pass does not look for embedded pictures, here or in readDesktopMetadata.
    if (options.pass == ScanPass::lightweight) return beside.find(path);
    if (options.preferFolderArt) {
        if (auto found = beside.find(path)) return found;
        return embeddedPictureFallback(path, options.artworkDir);
    }
    if (auto found = embeddedPictureFallback(path, options.artworkDir)) return found;
    return beside.find(path);
}

// Moves a cover path from the old artwork folder to the new one and returns other paths unchanged.
// Slashes are unified for the comparison only; one character replaces one, so the old folder's
// length still cuts the original text correctly. With "/old" and "/new", "/old/a.jpg" loses four
// characters and becomes "/new/a.jpg".
std::optional<QString> relocated(const std::optional<QString>& cover, const std::optional<QString>& legacyDir,
                                 const QString& artworkDir) {
    if (!cover || !legacyDir) return cover;
    QString stored = *cover;
    QString legacy = *legacyDir;
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    legacy.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!stored.startsWith(legacy)) return cover;
    return artworkDir + cover->mid(legacyDir->size());
}

// What the first loop decides for the path at the same position. An empty `cached` means that the
// file must be read.
struct PathPlan {
    std::optional<FileStatus> status;
    bool storedLight = false;
    bool storedEmbChecked = false;  // also from an entry that is otherwise unusable
    std::optional<DesktopAudioMetadata> cached;
    bool entryUnchanged = false;  // the stored entry is already what this batch would write
};

// Works out the flags so that a lightweight pass never downgrades an entry it merely reuses:
// `light` is set by a lightweight read or kept from before, and a full pass clears it.
// `embChecked`, once set, stays set.
MetadataIndexEntry entryFor(const FileStatus& status, bool full, bool wasRead, bool storedLight,
                            bool storedEmbChecked, const DesktopAudioMetadata& m) {
    MetadataIndexEntry entry;
    entry.modifiedMs = status.modifiedMs;
    entry.sizeBytes = status.sizeBytes;
    entry.light = !full && (wasRead || storedLight);
    entry.embChecked = full || storedEmbChecked;
    entry.metadata = m;
    return entry;
}

}  // namespace

DesktopAudioMetadata readDesktopMetadata(const QString& path, const MetadataReadOptions& options,
                                         ArtworkBesideFileSearch& beside) {
    const PictureReading pictures =
        options.pass == ScanPass::full ? PictureReading::include : PictureReading::skip;
    const auto tags = readAudioTags(path, pictures);
    if (!tags) return coverOnly(coverWithoutTags(path, options, beside));

    DesktopAudioMetadata m = fromTags(tags.value());
    if (options.pass == ScanPass::lightweight) {
        m.albumArtPath = beside.find(path);
        return m;
    }
    // Each later source is tried only while no cover is found. With folder art preferred the order
    // is beside the file, saved tag pictures, embedded fallback; otherwise the file beside comes
    // last.
    if (options.preferFolderArt) m.albumArtPath = beside.find(path);
    if (!m.albumArtPath) m.albumArtPath = saveDesktopArtwork(tags.value().pictures, options.artworkDir);
    if (!m.albumArtPath) m.albumArtPath = embeddedPictureFallback(path, options.artworkDir);
    if (!m.albumArtPath && !options.preferFolderArt) m.albumArtPath = beside.find(path);
    return m;
}

MetadataBatchOutput readDesktopMetadataBatch(const MetadataBatchInput& input, MetadataPassState& pass) {
    const QString indexPath = joinPath(input.artworkDir, MetadataIndex::fileNameFor(input.preferFolderArt));
    if (!pass.index || pass.index->filePath() != indexPath) {
        // A new pass, or the folder-art setting changed under it: each mode keeps its own index.
        if (pass.index) pass.index->writeIfChanged();
        MetadataIndex::deleteOlderIndexFiles(input.artworkDir);
        // Replaces the index held so far, so its unwritten changes have to be on disk by now.
        // indexedPaths restarts with the new index, while tagReads runs on.
        pass.index = MetadataIndex::load(indexPath);
        pass.indexedPaths = 0;
    }
    MetadataIndex& index = *pass.index;
    const bool full = input.pass == ScanPass::full;
    const qsizetype count = input.filePaths.size();

    // Which files the index serves, and which must be read.
    QHash<QString, bool> coverExists;
    // Tracks of one album often share a cover, so each distinct path is looked up on disk once a
    // batch.
    const auto coverStillThere = [&](const QString& cover) {
        const auto known = coverExists.constFind(cover);
        if (known != coverExists.constEnd()) return *known;
        const bool exists = QFileInfo::exists(cover);
        coverExists.insert(cover, exists);
        return exists;
    };
    std::vector<PathPlan> plans(static_cast<std::size_t>(count));
    std::vector<std::size_t> toRead;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& path = input.filePaths[i];
        PathPlan& plan = plans[static_cast<std::size_t>(i)];
        // The list of known statuses may be shorter than the paths or empty; a position past its
        // end counts as absent.
        const auto known = static_cast<std::size_t>(i) < input.knownStatuses.size()
                               ? input.knownStatuses[static_cast<std::size_t>(i)]
                               : std::nullopt;
        plan.status = known ? known : fileStatus(path);
        // Points into the index's hash, where an insertion may move entries. Hence this loop
        // changes nothing in the index and copies the flags it needs later into the plan.
        const MetadataIndexEntry* e = index.find(path);
        if (e) {
            plan.storedLight = e->light;
            plan.storedEmbChecked = e->embChecked;
        }
        // Size and time must both match. An entry from a full pass serves either pass, but a light
        // one does not serve a full pass.
        if (plan.status && e && e->isValidFor(plan.status->modifiedMs, plan.status->sizeBytes) &&
            (!full || !e->light)) {
            DesktopAudioMetadata m = *e->metadata;
            m.albumArtPath = relocated(m.albumArtPath, input.legacyArtworkDir, input.artworkDir);
            bool usable = !m.albumArtPath || coverStillThere(*m.albumArtPath);
            // A picture beside the file that no full pass has checked against an embedded one.
            if (usable && full && !input.preferFolderArt && m.albumArtPath &&
                !m.albumArtPath->startsWith(input.artworkDir) && !e->embChecked) {
                // Reading the file in this full pass sets embChecked, so the same picture does not
                // force another read next time.
                usable = false;
            }
            if (usable) {
                // The cover in `m` is already relocated, so a moved artwork folder makes the
                // entries differ and the new path gets stored.
                plan.entryUnchanged = entryFor(*plan.status, full, false, e->light, e->embChecked, m) == *e;
                plan.cached = std::move(m);
            }
        }
        // A file without a status is read as well; it can still yield a record, though no index
        // entry.
        if (!plan.cached) toRead.push_back(static_cast<std::size_t>(i));
    }

    // The reads themselves, on a few threads; each thread remembers its own folders' covers.
    std::vector<DesktopAudioMetadata> fresh(toRead.size());
    const MetadataReadOptions options{input.artworkDir, input.pass, input.preferFolderArt};
    std::vector<ArtworkBesideFileSearch> besidePerThread(kTagReadThreads);
    // The slots exist before the threads start and each call writes only its own, so no lock is
    // needed. An exception is caught for each file, and one bad file does not cost the batch.
    parallelFor(toRead.size(), kTagReadThreads, kTagReadChunk, [&](std::size_t k, unsigned worker) {
        try {
            fresh[k] =
                readDesktopMetadata(input.filePaths[qsizetype(toRead[k])], options, besidePerThread[worker]);
        } catch (...) {
            // Out of memory on one huge picture: the file keeps its names and no cover.
            fresh[k] = DesktopAudioMetadata{};
        }
    });
    pass.tagReads += static_cast<std::int64_t>(toRead.size());

    MetadataBatchOutput output;
    output.records.reserve(static_cast<std::size_t>(count));
    output.statuses.reserve(static_cast<std::size_t>(count));
    // toRead holds rising positions, so walking the paths in the same order lets a plain counter
    // find each result. If paths 0 and 2 of four are cached, toRead is {1, 3} and path 3 takes
    // fresh[1].
    std::size_t freshAt = 0;
    for (qsizetype i = 0; i < count; ++i) {
        PathPlan& plan = plans[static_cast<std::size_t>(i)];
        const bool wasRead = !plan.cached;
        DesktopAudioMetadata m = wasRead ? std::move(fresh[freshAt++]) : std::move(*plan.cached);
        // An entry is matched by size and time, so without a status there is nothing to store.
        if (plan.status) {
            ++pass.indexedPaths;
            if (!plan.entryUnchanged) {
                // Must come before the record is moved into the output below, since the entry is
                // built from it.
                index.put(input.filePaths[i],
                          entryFor(*plan.status, full, wasRead, plan.storedLight, plan.storedEmbChecked, m));
            }
        }
        output.records.push_back(std::move(m));
        output.statuses.push_back(plan.status);
    }
    if (input.endsPass || index.writeIsDue()) index.writeIfChanged();
    return output;
}

QCoro::Task<MetadataBatchResult> readDesktopMetadataBatchInBackground(MetadataBatchInput input,
                                                                      MetadataPassState pass) {
    // The job owns the input and the pass state while it runs, so the worker shares neither with
    // the caller. The updated state comes back in the result, and the next batch has to be given
    // that one.
    auto job = [input = std::move(input), pass = std::move(pass)]() mutable {
        auto output = readDesktopMetadataBatch(input, pass);
        return MetadataBatchResult{std::move(output), std::move(pass)};
    };
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    auto running = runInBackground(std::move(job));
    MetadataBatchResult result = co_await running;
    co_return result;
}

// Does nothing without an index or without changes, so calling it after a last batch that already
// wrote costs nothing.
void finishMetadataPass(MetadataPassState& pass) {
    if (pass.index) pass.index->writeIfChanged();
}

}  // namespace torvelina::library
