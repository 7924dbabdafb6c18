#pragma once
// The one row in which every library list shows a track, drawn by a delegate so that a list of
// 50,000 tracks costs only its visible rows: artwork (decoded at 224 pixels off the UI thread),
// title, artist, format line, duration, an optional heart and the state icon. The current track
// is highlighted. The view reports taps, long presses (500 ms, or Enter / the Menu key /
// Shift+F10 on the focused row), right clicks and heart clicks; it acts on none of them itself.

#include "app/features/library/presentation/widgets/track_format_badge.h"
#include "app/features/library/presentation/widgets/track_rows_model.h"
#include "platform/state/subscription.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace torvelina::library {

inline constexpr int kRowArtDecodeSide = 224;

struct TrackRowOptions {
    int rowHeight = 90;
    bool showTrackNumber = false;
    bool numberFromPosition = false;  // the row's position + 1, as the playlist page numbers
    bool showHeart = true;
    // Where the format line's file sizes are read; without it the line shows codec labels alone.
    ProviderContainer* container = nullptr;
    // The playlist page's end of the row: a remove button and a drag handle in place of the
    // state icon.
    bool removeAndHandle = false;
};

// The number column's width: 26, or 36 for a given number of 1000 or more; 0 without a column.
int trackNumberColumnWidth(const TrackRowOptions& options, std::optional<qint64> number);
// The gap after the number column: only with the track's own number shown.
int trackNumberGap(const TrackRowOptions& options);

// A press on an item of a library list (track rows, album cards): the pressed item shrinks while
// held (`showPressed` tells the painter which), 500 ms held is a long press, a move of more than
// 12 pixels cancels, and a release on the pressed item taps it. Enter taps the focused item; the
// Menu key and Shift+F10 are its long press.
class ItemPress : public QObject {
    Q_OBJECT
public:
    enum class Key { none, tap, menu };

    ItemPress(QAbstractItemView* view, std::function<void(int row)> showPressed);

    // Whether the press starts on an item (then the view leaves it alone).
    bool press(QMouseEvent* event);
    void move(QMouseEvent* event);
    // The item this release taps; -1 for another button, a long press that fired or a release
    // elsewhere.
    int release(QMouseEvent* event);
    void cancel();
    // What a key does to the focused item.
    static Key keyAction(const QKeyEvent* event);
    // A key on the view's current row: Enter taps it, the menu keys long-press it. False when the
    // key is not one of these or no row is current; the view then handles it as usual.
    static bool takeKey(const QAbstractItemView& view, const QKeyEvent* event,
                        const std::function<void(int row)>& tap, const std::function<void(int row)>& menu);
    // The row a context menu opens on: one under the mouse; -1 off the rows, and for the
    // keyboard's menu key (which is the long press), whose event is then ignored.
    static int contextMenuRow(const QAbstractItemView& view, QContextMenuEvent* event);

signals:
    void longPressed(int row);

private:
    QAbstractItemView* view_;
    std::function<void(int)> showPressed_;
    QTimer timer_;
    int row_ = -1;
    bool fired_ = false;
    QPoint at_;
};

enum class TrackRowIcon { equaliser, pause, play };
TrackRowIcon trackRowIcon(bool playing, bool marked);

class TrackRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TrackRowDelegate(const TrackRowsModel* model, TrackFormatBadges* badges, TrackRowOptions options,
                     QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the heart, the remove button and the drag handle of a row drawn in `rowRect` lie
    // (empty where the row has none).
    QRect heartRect(const QRect& rowRect) const;
    QRect removeRect(const QRect& rowRect) const;
    QRect handleRect(const QRect& rowRect) const;
    void setPressedRow(int row) { pressedRow_ = row; }
    // A row being swiped towards the start, drawn `shift` pixels to the left over a red band.
    void setSwipe(int row, int shift) {
        swipedRow_ = row;
        swipeShift_ = shift;
    }
    const TrackRowOptions& options() const { return options_; }

private:
    const TrackRowsModel* model_;
    TrackFormatBadges* badges_;
    TrackRowOptions options_;
    int pressedRow_ = -1;
    int swipedRow_ = -1;
    int swipeShift_ = 0;
};

class TrackListView : public QListView {
    Q_OBJECT
public:
    TrackListView(TrackRowOptions options, QWidget* parent = nullptr);

    TrackRowsModel* rows() const { return model_; }
    TrackRowDelegate* delegate() const { return delegate_; }
    TrackFormatBadges* formatBadges() const { return badges_; }
    // The rows follow the player's current track and the marked track from now on.
    void followPlayer(ProviderContainer* container);

signals:
    void tapped(int row);
    void longPressed(int row);
    void contextMenuAt(int row, QPoint globalPosition);
    void favoriteToggled(int row);
    void removeClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Forgets a press that became another gesture: no tap, no long press follows it.
    void cancelPress();

private:
    TrackRowsModel* model_;
    TrackFormatBadges* badges_;
    TrackRowDelegate* delegate_;
    ItemPress* press_;
    Subscription player_;
    Subscription marked_;
};

}  // namespace torvelina::library
