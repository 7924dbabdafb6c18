/*
 * Works out what a folder level shows, which queue it starts and where its list scrolls. The
 * functions keep no state: tree, rows and scroll position come in as arguments. The scroll
 * functions build on the row heights and bands declared in the header, so those must match the
 * list as it is laid out.
 */
#include "app/features/library/presentation/utils/folder_level.h"

#include "app/l10n/app_localizations.h"

#include <QStringList>

#include <algorithm>

namespace torvelina::library {

FolderLevel folderLevelOf(const FolderTree& tree, const std::optional<QString>& openPath, SortType sort,
                          bool descending) {
    FolderLevel level;
    level.node = openPath ? tree.nodeAt(*openPath) : nullptr;
    // Stays false when no path was asked for, which tells a plain visit to the root from a
    // fallback to it.
    level.openPathVanished = openPath && !level.node;
    level.folders = level.node ? level.node->children : tree.roots();
    level.tracks = sortTracksForTest(level.node ? level.node->tracks : tree.looseTracks(), sort, descending);
    level.deepCount = level.node ? level.node->totalTracks : tree.totalTracks();
    return level;
}

QString folderCountLine(const AppLocalizations& t, std::int64_t deepCount, qsizetype folderCount) {
    if (folderCount == 0) return t.tracksCount(deepCount);
    return t.foldersPlural(folderCount) + QStringLiteral(" • ") + t.tracksCount(deepCount);
}

QList<playback::Track> folderDeepTracks(const FolderTree& tree, const FolderNode* node) {
    if (node) return node->collectDeepTracks();
    QList<playback::Track> all;
    all.reserve(tree.totalTracks());
    for (const FolderNode& root : tree.roots()) all += root.collectDeepTracks();
    all += tree.looseTracks();
    return all;
}

int folderPlayStartIndex(const std::optional<QString>& folderPath, const QList<playback::Track>& deep,
                         const std::optional<QString>& rememberedTrackId) {
    if (!folderPath || folderPath->isEmpty() || !rememberedTrackId) return 0;
    for (int i = 0; i < deep.size(); ++i) {
        if (deep[i].id == *rememberedTrackId) return i;
    }
    return 0;
}

FolderQueueStart folderTapQueue(const FolderTree& tree, const QList<playback::Track>& shown, int row,
                                bool continueAcrossFolders) {
    // Gives an empty queue at index 0, and keeps shown[row] below within bounds.
    if (row < 0 || row >= shown.size()) return {};
    if (!continueAcrossFolders) return {shown, row};
    FolderQueueStart start{tree.allTracksInBrowseOrder(), 0};
    const QString& id = shown[row].id;
    const auto found = std::find_if(start.tracks.cbegin(), start.tracks.cend(),
                                    [&id](const playback::Track& t) { return t.id == id; });
    if (found != start.tracks.cend()) start.index = int(found - start.tracks.cbegin());
    return start;
}

int folderRevealEstimateOffset(int folderRows, int trackIndex, int maxOffset) {
    // Two folder rows and track index 5 give 192 + 450 - 90 = 552. The first track without folders
    // gives -90, which the clamp lifts to 0.
    const int estimate = folderRows * kFolderRowHeight + trackIndex * kFolderTrackRowHeight - kFolderTrackRowHeight;
    // The inner max matters because std::clamp is undefined when its upper bound lies below the
    // lower one.
    return std::clamp(estimate, 0, std::max(0, maxOffset));
}

std::optional<int> folderFollowOffset(const FolderFollowView& view, int trackIndex) {
    if (trackIndex < 0 || trackIndex >= view.trackCount) return std::nullopt;
    double rowHeight = kFolderTrackRowHeight;
    // For a list that scrolls, the largest offset plus the viewport is the full content height;
    // without the bands, the rows remain.
    const int rowsHeight = view.maxOffset + view.viewportHeight - kFolderListTopBand - kFolderListBottomBand;
    // With no folder rows the remainder belongs to tracks alone, so their real height can be
    // measured: 10 tracks in 1000 pixels are 100 each.
    if (view.folderRows == 0 && rowsHeight > 0) rowHeight = double(rowsHeight) / view.trackCount;
    const double top = view.folderRows * kFolderRowHeight + kFolderListTopBand + trackIndex * rowHeight;
    const bool above = top + rowHeight <= view.offset;
    const bool below = top >= view.offset + view.viewportHeight;
    // With 90-pixel rows, no folders, offset 200 and a viewport of 500, track 7 starts at 638,
    // before the lower edge at 700, and nothing scrolls. Track 8 starts at 728, so the list goes
    // to 638, if its largest offset allows.
    if (!above && !below) return std::nullopt;
    return std::clamp(int(top) - kFolderTrackRowHeight, 0, std::max(0, view.maxOffset));
}

}  // namespace torvelina::library
