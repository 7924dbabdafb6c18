/*
 * Presents two lists and an optional closing line as one flat run of rows, turning row numbers
 * into list positions and back. A new listing replaces everything in one model reset, while the
 * playing and preparing marks are kept apart from it and change single rows. Those marks outlive a
 * reset, so a song that is listed again shows its mark at once.
 */
#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"

#include "app/features/cloud/domain/cloud_size_text.h"
#include "app/features/cloud/domain/cloud_track_id.h"

namespace torvelina::cloud {

void CloudFolderListModel::setFolder(const QUrl& link, QList<CloudItem> folders, QList<CloudItem> songs,
                                     bool truncated, const QString& tooBigText) {
    beginResetModel();
    link_ = link;
    folders_ = std::move(folders);
    songs_ = std::move(songs);
    // The ids are built once per listing, in step with songs_, so painting a row compares strings
    // instead of building them. link_ and songs_ must be set before this.
    songIds_.clear();
    songIds_.reserve(songs_.size());
    for (const CloudItem& song : songs_) songIds_ << cloudTrackId(link_, song.path);
    truncated_ = truncated;
    tooBigText_ = tooBigText;
    endResetModel();
}

void CloudFolderListModel::clear() { setFolder(link_, {}, {}, false, {}); }

int CloudFolderListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(folders_.size() + songs_.size() + (truncated_ ? 1 : 0));
}

// With 3 folders, 10 songs and a cut listing, rows 0-2 are folders, 3-12 songs and 13 the closing
// line. The row must be in range: anything past the songs counts as the closing line.
CloudFolderListModel::RowKind CloudFolderListModel::kindAt(int row) const {
    if (row < folders_.size()) return RowKind::folder;
    if (row < folders_.size() + songs_.size()) return RowKind::song;
    return RowKind::tooBig;
}

qsizetype CloudFolderListModel::itemIndexAt(int row) const {
    switch (kindAt(row)) {
    case RowKind::folder: return row;
    case RowKind::song: return row - folders_.size();
    case RowKind::tooBig: break;
    }
    return -1;
}

QVariant CloudFolderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RowKind kind = kindAt(index.row());
    // This is -1 for the closing line, so each branch below tests the kind before it indexes a
    // list.
    const qsizetype at = itemIndexAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (kind == RowKind::tooBig) return tooBigText_;
        return kind == RowKind::folder ? folders_[at].name : songs_[at].name;
    case KindRole: return int(kind);
    case ItemIndexRole: return qlonglong(at);
    case SubtitleRole:
        if (kind == RowKind::song && songs_[at].size >= 1) return cloudSizeText(songs_[at].size);
        return {};
    case CurrentRole: return kind == RowKind::song && !currentId_.isEmpty() && songIds_[at] == currentId_;
    case PreparingRole: return kind == RowKind::song && !preparingPath_.isEmpty() && songs_[at].path == preparingPath_;
    default: return {};
    }
}

Qt::ItemFlags CloudFolderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (kindAt(index.row()) == RowKind::tooBig) return Qt::ItemIsEnabled;
    // A song whose address is being fetched takes no second tap.
    if (data(index, PreparingRole).toBool()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CloudFolderListModel::refreshSongRow(const QString& path) {
    for (qsizetype i = 0; i < songs_.size(); ++i) {
        if (songs_[i].path != path) continue;
        const QModelIndex changed = index(rowOfSong(i));
        emit dataChanged(changed, changed, {CurrentRole, PreparingRole});
    }
}

void CloudFolderListModel::setCurrentTrackId(const QString& id) {
    if (id == currentId_) return;
    const QString before = currentId_;
    currentId_ = id;
    // Both the row losing the mark and the one gaining it are announced, after currentId_ has
    // changed, so that views read the new state.
    for (qsizetype i = 0; i < songIds_.size(); ++i) {
        if (songIds_[i] != before && songIds_[i] != id) continue;
        const QModelIndex changed = index(rowOfSong(i));
        emit dataChanged(changed, changed, {CurrentRole});
    }
}

void CloudFolderListModel::setPreparingPath(const QString& path) {
    if (path == preparingPath_) return;
    // The new path is stored before either row is announced; otherwise the old row would still be
    // drawn as preparing.
    const QString before = std::exchange(preparingPath_, path);
    if (!before.isEmpty()) refreshSongRow(before);
    if (!path.isEmpty()) refreshSongRow(path);
}

}  // namespace torvelina::cloud
