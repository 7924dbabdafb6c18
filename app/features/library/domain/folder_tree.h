#pragma once
// The library's folders as a tree, for the folder view: built from the tracks' file paths, the
// uninteresting top levels cut away (a single folder without tracks of its own above everything),
// each level in natural order. Immutable; copies share the built tree.

#include "app/features/playback/domain/entities/track.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::library {

struct FolderNode {
    QString path;                   // as spelt in the track paths, without a trailing "/"
    QString name;                   // what the folder view shows
    QList<FolderNode> children;     // sub-folders holding tracks somewhere below, natural order
    QList<playback::Track> tracks;  // the tracks directly here, in folder-track order
    std::int64_t totalTracks = 0;

    // The node's tracks, then each child's, depth first.
    QList<playback::Track> collectDeepTracks() const;
};

class FolderTree {
public:
    FolderTree();
    static FolderTree build(const QList<playback::Track>& tracks);

    const QList<FolderNode>& roots() const { return data_->roots; }
    const QList<playback::Track>& looseTracks() const { return data_->looseTracks; }
    std::int64_t totalTracks() const { return data_->totalTracks; }

    // The node of a folder path; nothing for a path that is no node (also a folder cut away).
    const FolderNode* nodeAt(const QString& path) const;
    // The parent node's path; nothing for a root or a path that is not in the tree.
    std::optional<QString> parentPathOf(const QString& path) const;
    // Sub-folders before a folder's own tracks, depth first; the loose tracks last.
    QList<playback::Track> allTracksInBrowseOrder() const;

private:
    struct Data {
        QList<FolderNode> roots;
        QList<playback::Track> looseTracks;
        std::int64_t totalTracks = 0;
        QHash<QString, const FolderNode*> nodesByPath;
        QHash<QString, std::optional<QString>> parentByPath;
    };
    std::shared_ptr<const Data> data_;
};

// Tracks by natural order of their file names, CUE disc images kept whole.
QList<playback::Track> inFolderTrackOrder(const QList<playback::Track>& tracks);

}  // namespace torvelina::library
