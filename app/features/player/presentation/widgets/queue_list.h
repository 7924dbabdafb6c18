#pragma once
// The queue page's list: one 66-pixel row per queue entry between an 8-pixel band above and an
// 80-pixel band below, drawn by a delegate so a queue of 20,000 tracks costs only its visible
// rows. The current row carries the equalizer mark and the accent; thumbnails are decoded at 160
// pixels off the UI thread. The list opens with the row before the current one at the top, and
// when the current row moves out of view it glides there again; a click reports the row.

#include "app/features/playback/domain/entities/track.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPropertyAnimation>
#include <QStyledItemDelegate>

#include <optional>

namespace torvelina::player {

inline constexpr int kQueueArtDecodeSide = 160;

// The queue's rows with a band row before and after them (none for an empty queue).
class QueueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setQueue(QList<playback::Track> queue, int currentIndex);
    const QList<playback::Track>& queue() const { return queue_; }
    int currentIndex() const { return current_; }
    // The queue entry of a model row; -1 for a band.
    int entryOf(int row) const;
    QModelIndex indexOfEntry(int entry) const { return index(entry + 1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<playback::Track> queue_;
    int current_ = -1;
};

class QueueRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QueueRowDelegate(const QueueListModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QueueListModel* model_;
};

class QueueList : public QListView {
    Q_OBJECT
public:
    static constexpr int kFollowMs = 300;

    explicit QueueList(QWidget* parent = nullptr);

    QueueListModel* rows() const { return model_; }
    // A new queue or current row. The first call places the list; later ones follow the
    // current row when it changed.
    void setQueue(QList<playback::Track> queue, int currentIndex);
    int offset() const;
    // Where a running glide ends; none when none runs.
    std::optional<int> gliding() const;
    // Ends a running glide at once (tests).
    void finishGlide();

signals:
    void entryClicked(int entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow(int index);

    QueueListModel* model_;
    QueueRowDelegate* delegate_;
    QPropertyAnimation glide_;
    bool placed_ = false;
    // The opening offset, applied as the list's range grows until the user scrolls.
    std::optional<int> opening_;
    bool placing_ = false;
};

}  // namespace torvelina::player
