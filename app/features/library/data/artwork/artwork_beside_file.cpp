/*
 * Finds a cover for an audio file by listing its folder, then any art sub-folders in the order the
 * listing gives them. Each listing is first filtered into candidates by extension, kind and size,
 * and a candidate is then picked by name or, failing that, by path. The class runs the same search
 * behind a cache keyed by folder.
 */
#include "app/features/library/data/artwork/artwork_beside_file.h"

#include "app/features/library/data/artwork/artwork_vocabulary.h"
#include "app/features/library/data/files/file_status.h"
#include "app/features/library/data/files/folder_listing.h"
#include "app/features/library/domain/library_path.h"

#include <algorithm>
#include <vector>

namespace torvelina::library {
namespace {

using namespace artwork;

// Names are compared in lower case, while the path keeps the spelling found on disk.
struct Candidate {
    QString path;
    QString loweredBaseName;
};

// A link counts as what it points to here.
std::optional<FileStatus> targetOf(const QString& folder, const FolderEntry& entry) {
    if (entry.kind != EntryKind::file && entry.kind != EntryKind::link) return std::nullopt;
    return fileStatus(joinPath(folder, entry.name));
}

std::optional<QString> chooseBesideFile(const QString& folder, const std::vector<FolderEntry>& entries) {
    std::vector<Candidate> candidates;
    for (const FolderEntry& entry : entries) {
        const QString extension = fileExtensionOf(entry.name);
        if (extension.isEmpty() || !isOneOf(extension, kImageExtensions)) continue;
        // The status is read only after the extension has matched, so songs and texts in the
        // folder cost no extra file access.
        const auto status = targetOf(folder, entry);
        if (!status || !status->isRegularFile) continue;
        if (status->sizeBytes < 1 || status->sizeBytes > kBesideFileMaxBytes) continue;
        candidates.push_back({joinPath(folder, entry.name), stemOf(entry.name).toLower()});
    }
    if (candidates.empty()) return std::nullopt;

    // The names form the outer loop, so their priority beats the order of the listing: with
    // "front.jpg" listed before "cover.png", the second is returned.
    for (QLatin1StringView name : kCoverNamesBesideFile) {
        for (const Candidate& c : candidates) {
            if (c.loweredBaseName == name) return c.path;
        }
    }
    // Taking the smallest path makes the answer independent of the listing order: from "b.jpg",
    // "a.jpg" and "back.jpg" it is "a.jpg".
    std::optional<QString> first;
    for (const Candidate& c : candidates) {
        if (containsExcludedWord(c.loweredBaseName)) continue;
        if (!first || c.path < *first) first = c.path;
    }
    return first;
}

std::optional<QString> searchFolder(const QString& folder) {
    const auto listed = listFolder(folder);
    if (!listed) return std::nullopt;
    if (auto found = chooseBesideFile(folder, listed.value())) return found;

    for (const FolderEntry& entry : listed.value()) {
        if (!isOneOf(entry.name.toLower(), kArtSubfoldersBesideFile)) continue;
        const QString subfolder = joinPath(folder, entry.name);
        // A link's own kind does not tell whether it leads to a folder, so its target is checked.
        if (entry.kind == EntryKind::link) {
            const auto status = fileStatus(subfolder);
            if (!status || !status->isDirectory) continue;
        } else if (entry.kind != EntryKind::directory) {
            continue;
        }
        const auto sublisted = listFolder(subfolder);
        if (!sublisted) continue;
        if (auto found = chooseBesideFile(subfolder, sublisted.value())) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> artworkBesideFile(const QString& audioPath) {
    return searchFolder(folderOf(audioPath));
}

std::optional<QString> ArtworkBesideFileSearch::find(const QString& audioPath) {
    const QString folder = folderOf(audioPath);
    // Testing against the end tells a folder never asked for from one remembered as having no
    // cover. An answer is not refreshed, so a picture added later goes unseen by this object.
    const auto known = byFolder_.constFind(folder);
    if (known != byFolder_.constEnd()) return *known;
    auto found = searchFolder(folder);
    byFolder_.insert(folder, found);
    return found;
}

}  // namespace torvelina::library
