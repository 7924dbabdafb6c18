#pragma once
// The tracks of one library list with what their rows show beside the track: which one is
// current and playing, which one is marked, which are favourites. A change of those flags
// repaints only the rows it touches.

#include "app/features/playback/domain/entities/track.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <optional>

namespace torvelina::library {

class TrackRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TrackIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setTracks(QList<playback::Track> tracks);
    const QList<playback::Track>& tracks() const { return tracks_; }
    const playback::Track& track(int row) const { return tracks_[row]; }

    void setPlayer(std::optional<QString> currentId, bool playing);
    void setMarked(std::optional<QString> markedId);
    void setFavorites(QSet<QString> favoriteIds);

    bool isPlaying(int row) const;
    bool isMarked(int row) const;
    bool isHighlighted(int row) const { return isPlaying(row) || isMarked(row); }
    bool isFavorite(int row) const;
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void touch(const std::optional<QString>& id);

    QList<playback::Track> tracks_;
    std::optional<QString> currentId_;
    bool playing_ = false;
    std::optional<QString> markedId_;
    QSet<QString> favorites_;
};

}  // namespace torvelina::library
