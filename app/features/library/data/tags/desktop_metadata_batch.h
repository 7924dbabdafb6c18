#pragma once
// The tag-reading worker: one batch of a scan's files (at most 400) turned into metadata records,
// served from the metadata index where a file is unchanged and read with TagLib otherwise. It
// runs off the UI thread on copies of its inputs; the pass's index travels in and out with it.

#include "app/features/library/data/artwork/artwork_beside_file.h"
#include "app/features/library/data/files/file_status.h"
#include "app/features/library/data/tags/desktop_audio_metadata.h"
#include "app/features/library/data/tags/metadata_index.h"
#include "app/features/library/domain/scan_pass.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace torvelina::library {

inline constexpr int kMetadataBatchSize = 400;

struct MetadataBatchInput {
    QString artworkDir;
    QStringList filePaths;                    // absolute, in the scan's order
    std::optional<QString> legacyArtworkDir;  // the old artwork folder, when moved in this run
    ScanPass pass = ScanPass::full;
    bool preferFolderArt = false;  // the folder-art-first setting when the batch started
    bool endsPass = false;         // the pass's last batch: the index is written after it
    // Each file's status as the scan's walk read it, in the order of `filePaths`; read again
    // where absent.
    std::vector<std::optional<FileStatus>> knownStatuses;
};

// What one pass carries from batch to batch.
struct MetadataPassState {
    std::optional<MetadataIndex> index;
    std::int64_t tagReads = 0;      // files opened with the tag reader so far
    std::int64_t indexedPaths = 0;  // files given an index entry so far (each once a pass)
};

struct MetadataBatchOutput {
    std::vector<DesktopAudioMetadata> records;        // one per path, in order
    std::vector<std::optional<FileStatus>> statuses;  // each file's, as the batch read it
};

struct MetadataBatchResult {
    MetadataBatchOutput output;
    MetadataPassState pass;
};

struct MetadataReadOptions {
    QString artworkDir;
    ScanPass pass = ScanPass::full;
    bool preferFolderArt = false;
};

// One file, read now; never fails (an unreadable file gives an empty record with the best
// cover found).
DesktopAudioMetadata readDesktopMetadata(const QString& path, const MetadataReadOptions& options,
                                         ArtworkBesideFileSearch& beside);

// Runs on the calling thread.
MetadataBatchOutput readDesktopMetadataBatch(const MetadataBatchInput& input, MetadataPassState& pass);

// The same on a pool thread.
QCoro::Task<MetadataBatchResult> readDesktopMetadataBatchInBackground(MetadataBatchInput input,
                                                                      MetadataPassState pass);

// Writes what the pass left unwritten (a pass that stops early).
void finishMetadataPass(MetadataPassState& pass);

}  // namespace torvelina::library
