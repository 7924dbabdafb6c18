/*
 * Picks a cover from a folder's own listing and, only if that gives nothing, from its art
 * sub-folders in listing order. One pass over a listing does the whole choice: a cover name ends
 * it at once, while other pictures compete for the smallest path. A folder that cannot be listed
 * counts as having no cover.
 */
#include "app/features/library/data/artwork/folder_artwork.h"

#include "app/features/library/data/artwork/artwork_vocabulary.h"
#include "app/features/library/data/files/folder_listing.h"
#include "app/features/library/domain/library_path.h"

#include <vector>

namespace torvelina::library {
namespace {

using namespace artwork;

std::optional<QString> chooseFolderCover(const QString& folder, const std::vector<FolderEntry>& entries) {
    std::optional<QString> firstCandidate;
    for (const FolderEntry& entry : entries) {
        if (entry.kind != EntryKind::file) continue;
        const QString lowered = entry.name.toLower();
        if (!hasImageExtension(lowered)) continue;
        const QString path = joinPath(folder, entry.name);
        const QString baseName = stemOf(lowered);
        // All cover names rank equally here, so the first one in the listing wins. The test comes
        // before the excluded words, which therefore cannot reject an exact cover name.
        if (isOneOf(baseName, kFolderCoverNames)) return path;
        if (containsExcludedWord(baseName)) continue;
        // Keeping the smallest path makes this fallback independent of the listing order.
        if (!firstCandidate || path < *firstCandidate) firstCandidate = path;
    }
    return firstCandidate;
}

}  // namespace

std::optional<QString> findFolderArtwork(const QString& folder) {
    const auto listed = listFolder(folder);
    if (!listed) return std::nullopt;
    if (auto found = chooseFolderCover(folder, listed.value())) return found;
    for (const FolderEntry& entry : listed.value()) {
        // Entries of kind link fail this test, which keeps the search from following them.
        if (entry.kind != EntryKind::directory ||
            !isOneOf(entry.name.toLower(), kArtSubfoldersForFolderCover)) {
            continue;
        }
        const QString subfolder = joinPath(folder, entry.name);
        const auto sublisted = listFolder(subfolder);
        if (!sublisted) continue;
        if (auto found = chooseFolderCover(subfolder, sublisted.value())) return found;
    }
    return std::nullopt;
}

}  // namespace torvelina::library
