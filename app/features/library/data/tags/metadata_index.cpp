/*
 * Keeps scanned metadata in a hash keyed by pathKey and stores it as one JSON file. load fills the
 * hash, find and put serve a scan, and changes are counted until writeIfChanged writes the whole
 * index and starts the count again. Callers ask writeIsDue to space out these writes.
 */
#include "app/features/library/data/tags/metadata_index.h"

#include "app/core/utils/atomic_file_write.h"
#include "app/core/utils/json_text.h"
#include "app/features/library/data/tags/metadata_index_reader.h"
#include "app/features/library/domain/library_path.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace torvelina::library {

QString MetadataIndex::fileNameFor(bool preferFolderArt) {
    return preferFolderArt ? QStringLiteral("metadata_index_v11_folder.json")
                           : QStringLiteral("metadata_index_v11.json");
}

void MetadataIndex::deleteOlderIndexFiles(const QString& artworkDir) {
    // The upper bound must stay below the version fileNameFor uses, or the current index would be
    // deleted at the start of a pass. Files that do not exist are passed over.
    for (int version = 3; version <= 10; ++version) {
        for (const char* mode : {"", "_folder"}) {
            const QString name =
                QStringLiteral("metadata_index_v%1%2.json").arg(version).arg(QLatin1String(mode));
            QFile::remove(joinPath(artworkDir, name));
        }
    }
}

MetadataIndex MetadataIndex::load(const QString& filePath) {
    MetadataIndex index;
    // Set before the file is opened, so an index that starts empty still knows where to write.
    index.filePath_ = filePath;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return index;
    const QByteArray bytes = file.readAll();
    if (auto entries = readMetadataIndexText(bytes.constData(), bytes.constData() + bytes.size())) {
        index.entries_ = std::move(*entries);
    }
    return index;
}

// Returns null when the path is unknown. The pointer goes into the hash and must not be kept
// across put or removeAllExcept.
const MetadataIndexEntry* MetadataIndex::find(const QString& path) const {
    const auto found = entries_.constFind(pathKey(path));
    return found == entries_.constEnd() ? nullptr : &*found;
}

void MetadataIndex::put(const QString& path, MetadataIndexEntry entry) {
    auto found = entries_.find(pathKey(path));
    if (found == entries_.end()) {
        entries_.insert(pathKey(path), std::move(entry));
    } else if (*found == entry) {
        // An equal entry is not counted, so a scan that finds nothing new causes no write.
        return;
    } else {
        *found = std::move(entry);
    }
    ++unwrittenChanges_;
}

// Compares with the stored keys directly, so the given paths must already have the form pathKey
// gives. Removals count as changes, which gets the smaller index written.
std::size_t MetadataIndex::removeAllExcept(const QSet<QString>& paths) {
    std::size_t removed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (paths.contains(it.key())) {
            ++it;
        } else {
            it = entries_.erase(it);
            ++removed;
        }
    }
    unwrittenChanges_ += static_cast<std::int64_t>(removed);
    return removed;
}

bool MetadataIndex::writeIsDue() const {
    // Both conditions must hold: with 1000 entries the minimum of 200 decides, with 8000 the
    // eighth does, at 1000 changes.
    return unwrittenChanges_ >= kMinimumChangesBeforeWrite &&
           unwrittenChanges_ * 8 >= static_cast<std::int64_t>(entries_.size());
}

QByteArray MetadataIndex::toJson() const {
    std::vector<const QString*> paths;
    paths.reserve(static_cast<std::size_t>(entries_.size()));
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        // An entry damaged beyond use would read as a miss anyway; it is not written back.
        if (it->modifiedMs && it->sizeBytes && it->metadata) paths.push_back(&it.key());
    }
    // A hash has no stable order; sorting makes equal contents give equal bytes.
    std::sort(paths.begin(), paths.end(), [](const QString* a, const QString* b) { return *a < *b; });

    QByteArray out;
    // An estimate for each entry that saves regrowing the buffer; longer entries still fit, as
    // append enlarges it.
    out.reserve(static_cast<qsizetype>(paths.size()) * 320 + 2);
    out.append('{');
    bool first = true;
    for (const QString* path : paths) {
        const MetadataIndexEntry& entry = *entries_.constFind(*path);
        if (!first) out.append(',');
        first = false;
        json_text::appendString(out, *path);
        out.append(":{\"modified\":");
        json_text::appendInteger(out, *entry.modifiedMs);
        out.append(",\"size\":");
        json_text::appendInteger(out, *entry.sizeBytes);
        if (entry.light) out.append(",\"light\":true");
        if (entry.embChecked) out.append(",\"embChecked\":true");
        out.append(",\"metadata\":");
        entry.metadata->appendJson(out);
        out.append('}');
    }
    out.append('}');
    return out;
}

void MetadataIndex::writeIfChanged() {
    if (unwrittenChanges_ == 0) return;
    const QByteArray bytes = toJson();
    // Reset whatever the outcome of the write, so a failed one is not tried again until another
    // change is counted.
    unwrittenChanges_ = 0;
    if (writeFileAtomically(filePath_, bytes, {FileDurability::syncBeforeRename, {}})) {
        bytesWritten_ += bytes.size();
    }
}

}  // namespace torvelina::library
