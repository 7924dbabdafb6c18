#pragma once
// The metadata index: each scanned file's metadata with the size and modification time it had,
// so that an unchanged file is not read again. One JSON object keyed by absolute path, kept in
// the artwork folder, one file per folder-art mode.
//
// A scan holds the index in memory for a whole pass and writes it whole, compact, when enough
// has changed since the last write (at least 200 entries and an eighth of the index) and at the
// end of the pass. Writing on a fixed count would rewrite a large index hundreds of times in a
// first scan; this way the bytes written grow with the library, not with its square, and an
// interrupted scan still keeps most of what it read.

#include "app/features/library/data/tags/desktop_audio_metadata.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

struct MetadataIndexEntry {
    std::optional<std::int64_t> modifiedMs;  // nothing: missing or not an integer in the file
    std::optional<std::int64_t> sizeBytes;
    bool light = false;       // made by the lightweight pass (no embedded pictures looked at)
    bool embChecked = false;  // a full pass looked for embedded pictures
    std::optional<DesktopAudioMetadata> metadata;  // nothing: missing or damaged in the file

    bool isValidFor(std::int64_t modified, std::int64_t size) const {
        return modifiedMs == modified && sizeBytes == size && metadata.has_value();
    }
    bool operator==(const MetadataIndexEntry&) const = default;
};

class MetadataIndex {
public:
    static constexpr int kMinimumChangesBeforeWrite = 200;

    // "metadata_index_v11.json", or "metadata_index_v11_folder.json" for folder-art-first. (v11
    // records carry disc and track numbers; a v10 record would hide them until its file changed.)
    static QString fileNameFor(bool preferFolderArt);
    // Deletes the index files of older versions (v3 to v10, both modes) from the folder.
    static void deleteOlderIndexFiles(const QString& artworkDir);

    // A missing, unreadable or non-object file gives an empty index; an entry of the wrong shape
    // is kept as far as it reads and counts as a miss.
    static MetadataIndex load(const QString& filePath);

    const QString& filePath() const { return filePath_; }
    std::size_t size() const { return entries_.size(); }
    const MetadataIndexEntry* find(const QString& path) const;
    // Counts a change only when the entry differs from the one held.
    void put(const QString& path, MetadataIndexEntry entry);
    template <class F>
    void forEachPath(F&& visit) const {
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) visit(it.key());
    }
    // Keeps only the given paths; returns how many entries went.
    std::size_t removeAllExcept(const QSet<QString>& paths);

    bool hasUnwrittenChanges() const { return unwrittenChanges_ > 0; }
    bool writeIsDue() const;
    // Writes the whole index when something changed; a failed write is ignored (the next scan
    // reads those files again).
    void writeIfChanged();

    std::int64_t bytesWritten() const { return bytesWritten_; }
    QByteArray toJson() const;

private:
    QString filePath_;
    QHash<QString, MetadataIndexEntry> entries_;
    std::int64_t unwrittenChanges_ = 0;
    std::int64_t bytesWritten_ = 0;
};

}  // namespace torvelina::library
