#pragma once
// The albums tab's grid: one card per album (the cover, the album's name, its artist and track
// count), drawn by a delegate over a list model, so thousands of albums cost only the cards in
// view. Covers are decoded at 512 pixels off the UI thread; a card without one shows the
// program's icon. The view reports taps and menu requests (a right click, a 500 ms press, the
// Menu key or Shift+F10); it acts on none of them itself.

#include "app/features/library/domain/library_state.h"

#include <QAbstractListModel>
#include <QCache>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace torvelina::library {

class ItemPress;

inline constexpr int kAlbumCoverDecodeSide = 512;
inline constexpr int kAlbumGridSpacing = 12;

// The whole part of width / 220, within 2 .. 8.
int albumGridColumns(int width);
// The card of one grid cell for a viewport `width` wide: the cells share the width, each card
// keeps 12 from its neighbours, and a card is 0.85 as wide as it is high.
QSize albumCardSize(int width);

class AlbumGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setAlbums(QList<AlbumInfo> albums);
    const QList<AlbumInfo>& albums() const { return albums_; }
    const AlbumInfo& album(int row) const { return albums_[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<AlbumInfo> albums_;
};

// Fitted covers kept, by their size in memory: about 200 at the widest card.
inline constexpr int kFittedCoverCacheKib = 32 * 1024;

class AlbumCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AlbumCardDelegate(const AlbumGridModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setCardSize(QSize size) { cardSize_ = size; }
    void setPressedRow(int row) { pressedRow_ = row; }

private:
    // The cover cut to the card's rounded top and scaled to its place, made once per picture and
    // size: a rounded clip on every card of every frame costs a scroll its pace.
    QPixmap fittedCover(const QString& path, const QImage& picture, QSize coverSize, double dpr) const;

    const AlbumGridModel* model_;
    QSize cardSize_{220, 259};
    int pressedRow_ = -1;
    mutable QCache<QString, QPixmap> fittedCovers_{kFittedCoverCacheKib};
};

class AlbumGridView : public QListView {
    Q_OBJECT
public:
    explicit AlbumGridView(QWidget* parent = nullptr);

    AlbumGridModel* albums() const { return model_; }
    int columns() const { return columns_; }

signals:
    void tapped(int row);
    void menuRequested(int row, QPoint globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void relayout();

    AlbumGridModel* model_;
    AlbumCardDelegate* delegate_;
    ItemPress* press_;
    int columns_ = 2;
};

}  // namespace torvelina::library
