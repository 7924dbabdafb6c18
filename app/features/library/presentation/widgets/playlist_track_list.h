#pragma once
// The playlist page's list: track rows with a remove button and a drag handle. A drag started
// on a handle moves the row under the pointer (the list scrolls near its edges) and reports,
// when dropped, the row and the position it was dropped at, counting the row itself as still
// there. A row dragged towards the start (right to left) past a third of its width asks to be
// removed; the page answers with settleSwipe() once it has asked the user. A drag towards the
// end does nothing.

#include "app/features/library/presentation/widgets/track_list_item.h"

namespace torvelina::library {

class PlaylistTrackList : public TrackListView {
    Q_OBJECT
public:
    // `container` is where the rows' format lines learn file sizes (none: codec labels alone).
    explicit PlaylistTrackList(ProviderContainer* container, QWidget* parent = nullptr);

    bool dragging() const { return dragRow_ >= 0; }
    // Where the dragged row would land now (the position the drop reports).
    int dropPosition() const;
    int swipedRow() const { return swipeRow_; }
    // Puts a swiped row back in place.
    void settleSwipe();

signals:
    void reorderRequested(int from, int to);
    void swipeRemovalRequested(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rowHeight() const { return delegate()->options().rowHeight; }
    void endDrag();

    int dragRow_ = -1;
    int dragY_ = 0;        // the pointer, in viewport coordinates
    int grabOffset_ = 0;   // the pointer's distance from the top of the dragged row
    int swipeRow_ = -1;
    QPoint swipeFrom_;
    bool swiping_ = false;
    bool swipeAsked_ = false;
};

}  // namespace torvelina::library
