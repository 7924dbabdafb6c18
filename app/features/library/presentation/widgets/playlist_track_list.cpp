/*
 * Adds two mouse gestures to the track list: dragging a row by its handle to reorder, and pulling
 * a row sideways to remove it. The event filter on the viewport handles the swipe and sees the
 * mouse first; the mouse handlers then deal with the drag, and while `dragRow_` is set the filter
 * leaves the swipe alone. Neither gesture changes the tracks: each ends in a signal and the owner
 * decides. After a removal request the row stays pulled aside and further swipes are ignored until
 * settleSwipe() is called.
 */
#include "app/features/library/presentation/widgets/playlist_track_list.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace torvelina::library {

namespace {

constexpr int kSwipeStart = 16;
// A share of the viewport's width: at 600 px a row pulled 210 px asks for removal and one pulled
// 190 px slides back.
constexpr double kSwipeRemoveShare = 1.0 / 3.0;
constexpr int kDragScrollBand = 28;
// Applied once for each mouse move inside the edge band, not by time.
constexpr int kDragScrollStep = 12;

// A free function because the result goes to the base constructor, before this class's own members
// exist. The row height set here is the one rowHeight() reads back for the drag geometry.
TrackRowOptions playlistRowOptions(ProviderContainer* container) {
    TrackRowOptions options;
    options.container = container;
    options.rowHeight = 68;
    options.numberFromPosition = true;
    options.showHeart = false;
    options.removeAndHandle = true;
    return options;
}

}  // namespace

PlaylistTrackList::PlaylistTrackList(ProviderContainer* container, QWidget* parent)
    : TrackListView(playlistRowOptions(container), parent) {
    setObjectName(QStringLiteral("playlistTracks"));
    viewport()->installEventFilter(this);
    setMouseTracking(true);  // the handle shows the grab cursor under the pointer
}

// Finds the gap between rows nearest to the dragged row's centre. With rows of 68 and no
// scrolling, a pointer at 150 that grabbed 10 px below the row's top puts the centre at 174; 174 /
// 68 + 0.5 is about 3.06, so the result is 3, between rows 2 and 3. The upper limit is the row
// count, which means after the last row. Without a drag it is -1.
int PlaylistTrackList::dropPosition() const {
    if (dragRow_ < 0) return -1;
    const double centre = dragY_ - grabOffset_ + rowHeight() / 2.0 + verticalOffset();
    return std::clamp(int(std::floor(centre / rowHeight() + 0.5)), 0, rows()->rowCount());
}

void PlaylistTrackList::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // A press on the handle is kept from the base class, so it starts a drag and not a tap on the
    // row.
    if (event->button() == Qt::LeftButton && index.isValid() && delegate()->handleRect(visualRect(index)).contains(at)) {
        dragRow_ = index.row();
        dragY_ = at.y();
        // Remembering where the row was grabbed keeps it from jumping to the pointer on the first
        // move.
        grabOffset_ = at.y() - visualRect(index).top();
        viewport()->setCursor(Qt::ClosedHandCursor);
        viewport()->update();
        return;
    }
    TrackListView::mousePressEvent(event);
}

void PlaylistTrackList::mouseMoveEvent(QMouseEvent* event) {
    if (dragRow_ < 0) {
        if (event->buttons() == Qt::NoButton) {
            const QPoint at = event->position().toPoint();
            const QModelIndex index = indexAt(at);
            const bool onHandle = index.isValid() && delegate()->handleRect(visualRect(index)).contains(at);
            viewport()->setCursor(onHandle ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        }
        TrackListView::mouseMoveEvent(event);
        return;
    }
    dragY_ = int(event->position().y());
    // Near an edge the list scrolls under the row.
    QScrollBar* bar = verticalScrollBar();
    if (dragY_ < kDragScrollBand) bar->setValue(bar->value() - kDragScrollStep);
    if (dragY_ > viewport()->height() - kDragScrollBand) bar->setValue(bar->value() + kDragScrollStep);
    viewport()->update();
}

void PlaylistTrackList::mouseReleaseEvent(QMouseEvent* event) {
    if (dragRow_ < 0) {
        TrackListView::mouseReleaseEvent(event);
        return;
    }
    dragY_ = int(event->position().y());
    const int from = dragRow_;
    // The position must be read before endDrag(), which clears `dragRow_` and would turn it into
    // -1. The signal comes last, so its receiver already finds dragging() false. A drop that moves
    // nothing is reported too, with `to` equal to `from` or `from + 1`.
    const int to = dropPosition();
    endDrag();
    emit reorderRequested(from, to);
}

void PlaylistTrackList::endDrag() {
    dragRow_ = -1;
    viewport()->setCursor(Qt::OpenHandCursor);
    viewport()->update();
}

// Clears the whole swipe state, including the wait for an answer, so the next swipe can start. It
// serves both a swipe that was too short and the owner's reply to a removal request.
void PlaylistTrackList::settleSwipe() {
    swipeRow_ = -1;
    swiping_ = false;
    swipeAsked_ = false;
    delegate()->setSwipe(-1, 0);
    viewport()->update();
}

void PlaylistTrackList::paintEvent(QPaintEvent* event) {
    TrackListView::paintEvent(event);
    if (dragRow_ < 0) return;
    QPainter p(viewport());
    const PlayerSkin& skin = SkinScope::of(this);
    // Where the row would land, then the row itself under the pointer.
    const int to = dropPosition();
    // The gap's position in the content, moved into viewport coordinates. Gap 2 without scrolling
    // lies at y = 136, and the bar covers 135 to 137.
    const int lineY = to * rowHeight() - verticalOffset();
    p.fillRect(QRect(8, lineY - 1, viewport()->width() - 16, 3), skin.accent);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, dragY_ - grabOffset_, viewport()->width(), rowHeight());
    option.widget = this;
    p.setOpacity(0.92);
    // The delegate draws the row a second time at the pointer, slightly see-through, from the
    // unchanged model.
    delegate()->paint(&p, option, rows()->index(dragRow_));
}

// Tooltip events all end here: the remove button gets its text, and anywhere else an open tooltip
// is hidden.
bool PlaylistTrackList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && delegate()->removeRect(visualRect(index)).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), AppLocalizations::of(this).removeFromPlaylist(), viewport());
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return TrackListView::viewportEvent(event);
}

bool PlaylistTrackList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport() || dragRow_ >= 0 || swipeAsked_) return TrackListView::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = indexAt(mouse->position().toPoint());
            swiping_ = false;
            // Only a left press on a row can become a swipe; -1 makes the moves that follow pass
            // straight through.
            swipeRow_ = mouse->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
            swipeFrom_ = mouse->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (swipeRow_ < 0 || !(mouse->buttons() & Qt::LeftButton)) break;
            const QPoint moved = mouse->position().toPoint() - swipeFrom_;
            if (!swiping_) {
                // Only towards the start, and mostly sideways.
                if (moved.x() > -kSwipeStart || std::abs(moved.x()) < 2 * std::abs(moved.y())) break;
                swiping_ = true;
                // The base list has already seen the press, so it is cancelled before the
                // following moves and the release are withheld; the swipe must not end as a tap.
                cancelPress();
            }
            // Pulling back past the starting point counts as 0, so the row never moves to the
            // right.
            delegate()->setSwipe(swipeRow_, std::max(0, -moved.x()));
            viewport()->update();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!swiping_) {
                swipeRow_ = -1;
                break;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int shift = std::max(0, swipeFrom_.x() - int(mouse->position().x()));
            if (shift >= viewport()->width() * kSwipeRemoveShare) {
                // Set before the signal because a receiver may call settleSwipe() at once; set
                // afterwards, the flag would stay on and block later swipes.
                swipeAsked_ = true;
                emit swipeRemovalRequested(swipeRow_);
            } else {
                settleSwipe();
            }
            return true;
        }
        default: break;
    }
    return TrackListView::eventFilter(watched, event);
}

}  // namespace torvelina::library
