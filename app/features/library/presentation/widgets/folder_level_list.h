#pragma once
// The folders tab's one list: a band of 8 pixels, the level's sub-folders as 96-pixel rows (the
// folder's face, its name, its counts and a chevron), the level's tracks as the library's
// 90-pixel track rows, and a band of 80 pixels at the end. The view reports taps on folders and
// on tracks, a track's long press (or Enter's sibling, the Menu key), right click and heart; it
// acts on none of them itself.

#include "app/features/library/domain/folder_tree.h"
#include "app/features/library/presentation/widgets/track_list_item.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class AppLocalizations;

namespace torvelina::library {

enum class FolderRowKind { band, folder, track };

class FolderLevelModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FolderLevelModel(QObject* parent = nullptr);

    void setLevel(QList<FolderNode> folders, QList<playback::Track> tracks);
    const QList<FolderNode>& folders() const { return folders_; }
    TrackRowsModel* tracks() const { return tracks_; }

    FolderRowKind kindOf(int row) const;
    // The folder's or track's place in its own list, for a row of that kind.
    int folderAt(int row) const { return row - 1; }
    int trackAt(int row) const { return row - 1 - int(folders_.size()); }
    QModelIndex folderIndex(int folder) const { return index(1 + folder); }
    QModelIndex trackIndex(int track) const { return index(1 + int(folders_.size()) + track); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<FolderNode> folders_;
    TrackRowsModel* tracks_;
};

// A folder row's count line: "2 folders • 7 tracks", or "7 tracks" without sub-folders.
QString folderRowCountLine(const AppLocalizations& t, const FolderNode& node);

class FolderLevelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FolderLevelDelegate(const FolderLevelModel* model, TrackRowDelegate* tracks, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setPressedRow(int row);
    TrackRowDelegate* trackRows() const { return tracks_; }

private:
    void paintFolder(QPainter* painter, const QStyleOptionViewItem& option, const FolderNode& node, bool pressed) const;

    const FolderLevelModel* model_;
    TrackRowDelegate* tracks_;
    int pressedRow_ = -1;
};

class FolderLevelView : public QListView {
    Q_OBJECT
public:
    explicit FolderLevelView(ProviderContainer* container, QWidget* parent = nullptr);

    FolderLevelModel* level() const { return model_; }
    TrackRowsModel* trackRows() const { return model_->tracks(); }
    TrackFormatBadges* formatBadges() const { return badges_; }
    FolderLevelDelegate* delegate() const { return delegate_; }

signals:
    void folderTapped(int folder);
    void trackTapped(int track);
    void trackLongPressed(int track);
    void trackContextMenuAt(int track, QPoint globalPosition);
    void favoriteToggled(int track);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tap(int row, QPoint at);
    void longPress(int row);

    FolderLevelModel* model_;
    TrackFormatBadges* badges_;
    FolderLevelDelegate* delegate_;
    ItemPress* press_;
};

}  // namespace torvelina::library
