/*
 * Serves a list of tracks to a view and keeps the current, marked and favourite ids beside it. The
 * flags are stored by id and not by row, so they survive setTracks() and apply to the new rows at
 * once. The setters return early when nothing changes, and otherwise store the new state before
 * emitting dataChanged, because a view reads the flags back while repainting.
 */
#include "app/features/library/presentation/widgets/track_rows_model.h"

namespace torvelina::library {

void TrackRowsModel::setTracks(QList<playback::Track> tracks) {
    beginResetModel();
    tracks_ = std::move(tracks);
    endResetModel();
}

// The first match wins when an id stands in several rows; -1 means it is in none.
int TrackRowsModel::rowOf(const QString& id) const {
    for (int i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i].id == id) return i;
    }
    return -1;
}

void TrackRowsModel::touch(const std::optional<QString>& id) {
    if (!id) return;
    // An id may stand in a list more than once (a playlist), so every row of it repaints.
    for (int i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i].id == *id) emit dataChanged(index(i), index(i));
    }
}

// The row losing the state repaints as well as the one gaining it. When only playing changes, as
// in a pause, both ids are equal and the second touch is skipped.
void TrackRowsModel::setPlayer(std::optional<QString> currentId, bool playing) {
    if (currentId == currentId_ && playing == playing_) return;
    const auto before = currentId_;
    currentId_ = std::move(currentId);
    playing_ = playing;
    touch(before);
    if (currentId_ != before) touch(currentId_);
}

void TrackRowsModel::setMarked(std::optional<QString> markedId) {
    if (markedId == markedId_) return;
    const auto before = markedId_;
    markedId_ = std::move(markedId);
    touch(before);
    touch(markedId_);
}

void TrackRowsModel::setFavorites(QSet<QString> favoriteIds) {
    if (favoriteIds == favorites_) return;
    favorites_ = std::move(favoriteIds);
    // One signal spans the whole list instead of comparing the two sets; an empty list has no
    // index to name.
    if (!tracks_.isEmpty()) emit dataChanged(index(0), index(int(tracks_.size()) - 1));
}

// A paused current track does not count as playing. These three index the list directly, so the
// row must exist.
bool TrackRowsModel::isPlaying(int row) const { return playing_ && currentId_ && tracks_[row].id == *currentId_; }
bool TrackRowsModel::isMarked(int row) const { return markedId_ && tracks_[row].id == *markedId_; }
bool TrackRowsModel::isFavorite(int row) const { return favorites_.contains(tracks_[row].id); }

int TrackRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tracks_.size()); }

QVariant TrackRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= tracks_.size()) return {};
    const playback::Track& t = tracks_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return t.artist.isEmpty() ? t.title : t.title + QStringLiteral(" — ") + t.artist;
        case TrackIdRole: return t.id;
        default: return {};
    }
}

}  // namespace torvelina::library
