#pragma once
// The rows of a listed cloud folder: its sub-folders, then its songs, then, for a listing cut
// short, one closing line. A song row knows whether it is the playing track and whether its
// address is being fetched; only the rows whose marks change are redrawn.

#include "app/core/network/cloud_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>

namespace torvelina::cloud {

class CloudFolderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { folder, song, tooBig };
    enum Role { KindRole = Qt::UserRole + 1, SubtitleRole, CurrentRole, PreparingRole, ItemIndexRole };

    using QAbstractListModel::QAbstractListModel;

    void setFolder(const QUrl& link, QList<CloudItem> folders, QList<CloudItem> songs, bool truncated,
                   const QString& tooBigText);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    RowKind kindAt(int row) const;
    // The sub-folder or song of a row; the index into folders() or songs().
    qsizetype itemIndexAt(int row) const;
    const QList<CloudItem>& folders() const { return folders_; }
    const QList<CloudItem>& songs() const { return songs_; }
    int rowOfSong(qsizetype song) const { return int(folders_.size() + song); }

    void setCurrentTrackId(const QString& id);
    void setPreparingPath(const QString& path);

private:
    void refreshSongRow(const QString& path);

    QUrl link_;
    QList<CloudItem> folders_;
    QList<CloudItem> songs_;
    QList<QString> songIds_;
    bool truncated_ = false;
    QString tooBigText_;
    QString currentId_;
    QString preparingPath_;
};

}  // namespace torvelina::cloud
