#pragma once
// What one level of the folders tab shows and plays: its sub-folders and its tracks in the folder
// sort, the count line, the queue a tapped track starts, the deep list "play the whole folder"
// plays and where it resumes, and where the list scrolls to bring a track's row into view. Pure
// rules, so the tab and its tests share them.

#include "app/features/library/domain/folder_tree.h"
#include "app/features/library/domain/sort_order.h"

#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

namespace torvelina::library {

// Row heights and the list's empty bands above and below the rows.
inline constexpr int kFolderRowHeight = 96;
inline constexpr int kFolderTrackRowHeight = 90;
inline constexpr int kFolderListTopBand = 8;
inline constexpr int kFolderListBottomBand = 80;

struct FolderLevel {
    const FolderNode* node = nullptr;    // none at the root
    QList<FolderNode> folders;           // the level's sub-folders, in tree order
    QList<playback::Track> tracks;       // the level's own tracks, in the folder sort
    std::int64_t deepCount = 0;          // every track at and below the level
    bool openPathVanished = false;       // a path was asked for that the tree no longer has
};

// The level of `openPath` (none: the root); a path the tree lacks shows the root.
FolderLevel folderLevelOf(const FolderTree& tree, const std::optional<QString>& openPath, SortType sort,
                          bool descending);

// "3 tracks", or "2 folders • 3 tracks" when the level has folders.
QString folderCountLine(const AppLocalizations& t, std::int64_t deepCount, qsizetype folderCount);

// What playing the whole folder plays: the node's deep list in file-name order, or at the root
// every top-level folder's deep list and then the loose tracks.
QList<playback::Track> folderDeepTracks(const FolderTree& tree, const FolderNode* node);

// Where playing the whole folder starts: the remembered track's place in `deep`, else 0; always 0
// at the root.
int folderPlayStartIndex(const std::optional<QString>& folderPath, const QList<playback::Track>& deep,
                         const std::optional<QString>& rememberedTrackId);

struct FolderQueueStart {
    QList<playback::Track> tracks;
    int index = 0;
    bool operator==(const FolderQueueStart&) const = default;
};

// A tapped track plays its level as shown from its row, or with continue-across-folders the
// whole tree in browse order from the first entry with its id (0 when none has it).
FolderQueueStart folderTapQueue(const FolderTree& tree, const QList<playback::Track>& shown, int row,
                                bool continueAcrossFolders);

// The reveal's first guess of the offset that puts the track's row one row below the top.
int folderRevealEstimateOffset(int folderRows, int trackIndex, int maxOffset);

struct FolderFollowView {
    int folderRows = 0;
    int trackCount = 0;  // tracks shown at the level
    int offset = 0;
    int maxOffset = 0;
    int viewportHeight = 0;
};

// Where the folder list scrolls to follow the new current track at `trackIndex`: none when the
// row is at least partly visible.
std::optional<int> folderFollowOffset(const FolderFollowView& view, int trackIndex);

}  // namespace torvelina::library
