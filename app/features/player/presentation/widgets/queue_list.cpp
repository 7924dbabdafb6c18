/*
 * Shows the play queue as a scrolling list that paints its own rows and keeps the current track in
 * view. The model wraps the tracks in two empty band rows, so view rows and queue entries differ
 * by one, and entryOf converts between them for the delegate and the input handlers. The first
 * setQueue jumps to an opening offset; later ones glide when the current index changes. The scroll
 * bar's value is shared by the opening jump, the glide and the user, and placing_ and the glide's
 * state tell them apart.
 */
#include "app/features/player/presentation/widgets/queue_list.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/player/presentation/widgets/player_colors.h"
#include "app/core/theme/material_icons.h"
#include "app/features/player/domain/queue_page_rules.h"
#include "app/shared/images/sized_image_loader.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace torvelina::player {

namespace {

constexpr int kQueueSideMargin = 16;
constexpr int kQueueVerticalMargin = 3;
constexpr int kQueueBoxRadius = 12;
constexpr int kQueueSlot = 32;
constexpr int kQueueArt = 40;

QFont queueFont(const QString& family, int pixelSize, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The surface plate goes down first and stays visible behind the note. When the loader has no
// picture yet the note is drawn, and the loader's `loaded` signal later repaints the viewport.
void paintQueueArt(QPainter* p, const QRectF& box, const playback::Track& track, const PlayerSkin& skin) {
    p->setPen(Qt::NoPen);
    p->setBrush(skin.surface);
    p->drawRoundedRect(box, 6, 6);
    std::optional<QImage> picture;
    if (track.albumArtPath && !track.albumArtPath->isEmpty())
        picture = SizedImageLoader::shared().get(*track.albumArtPath, kQueueArtDecodeSide);
    if (picture && !picture->isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(box, 6, 6);
        p->save();
        // Intersecting keeps the clip the view has already set, so a partly scrolled row does not
        // paint outside it; restore then undoes the rounded clip.
        p->setClipPath(clip, Qt::IntersectClip);
        // Fills the box and crops what sticks out: a 200 by 100 picture in the 40-pixel box
        // becomes 80 by 40, centred, losing 20 on each side.
        const QSizeF size = QSizeF(picture->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p->drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                            size.height()),
                     *picture);
        p->restore();
        return;
    }
    // No art, not decoded yet, or undecodable: the note.
    const QRectF note(box.center().x() - 9, box.center().y() - 9, 18, 18);
    MaterialIcons::paint(*p, icons::musicNoteRounded, note, fadedBy(skin.accent, 0.4));
}

}  // namespace

// Avoids a reset when the tracks are the same. If only the current index moved, say from 2 to 3,
// just those two entries are reported as changed; if nothing changed, no signal goes out. A
// different list resets the model.
void QueueListModel::setQueue(QList<playback::Track> queue, int currentIndex) {
    const bool sameRows = queue.size() == queue_.size();
    if (sameRows && queue == queue_) {
        if (currentIndex == current_) return;
        const int old = current_;
        current_ = currentIndex;
        for (const int entry : {old, currentIndex}) {
            // Either index may lie outside the queue, such as -1 for no current track, and then
            // has no row to repaint.
            if (entry >= 0 && entry < queue_.size()) emit dataChanged(indexOfEntry(entry), indexOfEntry(entry));
        }
        return;
    }
    beginResetModel();
    queue_ = std::move(queue);
    current_ = currentIndex;
    endResetModel();
}

// Row 0 is the top band, so row 1 is entry 0. With 3 tracks, rows 1 to 3 give 0 to 2 and row 4,
// the bottom band, gives -1. Callers must test for -1 before indexing the queue.
int QueueListModel::entryOf(int row) const {
    const int entry = row - 1;
    return entry >= 0 && entry < queue_.size() ? entry : -1;
}

int QueueListModel::rowCount(const QModelIndex& parent) const {
    // An empty queue has no bands either, so the list is really empty. Three tracks make 5 rows.
    if (parent.isValid() || queue_.isEmpty()) return 0;
    return int(queue_.size()) + 2;
}

QVariant QueueListModel::data(const QModelIndex& index, int role) const {
    const int entry = entryOf(index.row());
    if (entry < 0) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return queue_[entry].title;
    return {};
}

Qt::ItemFlags QueueListModel::flags(const QModelIndex& index) const {
    if (entryOf(index.row()) < 0) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QueueRowDelegate::QueueRowDelegate(const QueueListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize QueueRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Row 0 is tested first because entryOf gives -1 for both bands and could not tell top from
    // bottom.
    if (index.row() == 0) return {1, kQueueTopBand};
    if (model_->entryOf(index.row()) < 0) return {1, kQueueBottomBand};
    return {1, kQueueRowExtent};
}

// Works from the left edge to the art and from the right edge to the duration, then gives the
// title and subtitle what is left. For a row 400 wide starting at 0, the box runs from 16 to 384,
// the slot starts at 24, the art at 64 and the text at 116. With a duration 30 wide, the text gets
// 372 - 30 - 12 - 116 = 214.
void QueueRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int entry = model_->entryOf(index.row());
    if (entry < 0) return;
    const playback::Track& track = model_->queue()[entry];
    const bool current = entry == model_->currentIndex();
    const PlayerSkin& skin = SkinScope::of(option.widget);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(kQueueSideMargin, kQueueVerticalMargin, -kQueueSideMargin,
                                                    -kQueueVerticalMargin);
    if (current) {
        p->setPen(QPen(fadedBy(skin.accent, 0.4), 1));
        p->setBrush(fadedBy(skin.accent, 0.12));
        // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
        // box.
        p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kQueueBoxRadius, kQueueBoxRadius);
    }
    const double mid = box.center().y();
    double x = box.left() + 8;
    // The slot: the equalizer mark on the current row, the 1-based position on the others.
    const QRectF slot(x, mid - kQueueSlot / 2.0, kQueueSlot, kQueueSlot);
    if (current) {
        MaterialIcons::paint(*p, icons::equalizerRounded, QRectF(slot.center().x() - 11, mid - 11, 22, 22),
                             skin.accent);
    } else {
        p->setFont(queueFont(skin.bodyFont, 14, QFont::Normal));
        p->setPen(skin.textMuted);
        p->drawText(slot, Qt::AlignCenter, QString::number(entry + 1));
    }
    x = slot.right() + 8;
    paintQueueArt(p, QRectF(x, mid - kQueueArt / 2.0, kQueueArt, kQueueArt), track, skin);
    x += kQueueArt + 12;

    const QString duration = track.formattedDuration();
    const QFont durationFont = queueFont(skin.bodyFont, 12, QFont::Normal);
    const int durationWidth = QFontMetrics(durationFont).horizontalAdvance(duration);
    const double right = box.right() - 12;
    p->setFont(durationFont);
    p->setPen(skin.textMuted);
    p->drawText(QRectF(right - durationWidth, mid - 10, durationWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                duration);

    // In a very narrow view the difference turns negative; the floor of 0 keeps it usable as a
    // width for eliding.
    const int textWidth = std::max(0, int(right - durationWidth - 12 - x));
    const QFont titleFont = queueFont(skin.bodyFont, 14, current ? QFont::Bold : QFont::Medium);
    const QFont subtitleFont = queueFont(skin.bodyFont, 12, QFont::Normal);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Both lines and the 2-pixel gap are centred as one block: line heights of 17 and 15 make 34,
    // so the title starts 17 above the middle.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const double top = mid - block / 2.0;
    p->setFont(titleFont);
    p->setPen(current ? skin.accent : skin.textPrimary);
    p->drawText(QRectF(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                titleMetrics.elidedText(track.title, Qt::ElideRight, textWidth));
    p->setFont(subtitleFont);
    p->setPen(current ? fadedBy(skin.accent, 0.7) : skin.textSecondary);
    p->drawText(QRectF(x, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                subtitleMetrics.elidedText(ispolnitelIPapka(track), Qt::ElideRight, textWidth));
    p->restore();
}

QueueList::QueueList(QWidget* parent)
    : QListView(parent), model_(new QueueListModel(this)), delegate_(new QueueRowDelegate(model_, this)) {
    setObjectName(QStringLiteral("queueList"));
    setModel(model_);
    setItemDelegate(delegate_);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    viewport()->setAutoFillBackground(false);
    glide_.setTargetObject(verticalScrollBar());
    glide_.setPropertyName("value");
    glide_.setDuration(kFollowMs);
    glide_.setEasingCurve(QEasingCurve::OutCubic);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int entry = model_->entryOf(index.row());
        if (entry >= 0) emit entryClicked(entry);
    });
    // The opening place holds until the list is laid out far enough, or the user scrolls.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (!opening_) return;
        placing_ = true;
        // While the list is still short the bar cannot reach the wanted place. An opening offset
        // of 900 with a maximum of 300 goes to 300, and to 900 once the range has grown enough.
        // placing_ marks the move as the list's own, so the next handler does not drop the opening
        // place.
        verticalScrollBar()->setValue(std::min(*opening_, max));
        placing_ = false;
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A change that comes neither from placing nor from a running glide is taken as the user's
        // scroll and ends the opening place.
        if (!placing_ && glide_.state() != QAbstractAnimation::Running) opening_.reset();
    });
    connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, viewport(), [this](const QString&, int side) {
        // Art decoded at another size is for other views, so it causes no repaint here.
        if (side == kQueueArtDecodeSide) viewport()->update();
    });
}

void QueueList::setQueue(QList<playback::Track> queue, int currentIndex) {
    // Must be read before the model takes the new index, or the comparison at the end would never
    // see a change.
    const int previous = model_->currentIndex();
    model_->setQueue(std::move(queue), currentIndex);
    // The first call places the list without animation, even if the queue is empty. After that, a
    // new queue with an unchanged current index does not start a glide.
    if (!placed_) {
        placed_ = true;
        opening_ = queueInitialOffset(currentIndex);
        placing_ = true;
        verticalScrollBar()->setValue(std::min(*opening_, verticalScrollBar()->maximum()));
        placing_ = false;
        return;
    }
    if (currentIndex != previous) follow(currentIndex);
}

void QueueList::follow(int index) {
    if (index < 0 || model_->rowCount() == 0) return;
    // The list's extent must be known to tell what is in view.
    executeDelayedItemsLayout();
    // Cleared after the layout, which may itself change the range. If it stayed set, a later range
    // change would pull the list back to the opening place.
    opening_.reset();
    // During a glide the place it is heading for is judged, not the passing one. If the list is at
    // 200 on its way to 600, the row is tested against 600, yet a new glide starts from 200 so
    // that nothing jumps.
    const int from = glide_.state() == QAbstractAnimation::Running ? glide_.endValue().toInt() : offset();
    const auto to = queueFollowOffset(index, from, viewport()->height(), verticalScrollBar()->maximum());
    // No target means the row needs no scrolling; a glide already running goes on.
    if (!to) return;
    glide_.stop();
    glide_.setStartValue(offset());
    glide_.setEndValue(*to);
    glide_.start();
}

int QueueList::offset() const { return verticalScrollBar()->value(); }

std::optional<int> QueueList::gliding() const {
    if (glide_.state() != QAbstractAnimation::Running) return std::nullopt;
    return glide_.endValue().toInt();
}

void QueueList::finishGlide() {
    if (glide_.state() != QAbstractAnimation::Running) return;
    // Moving to the full duration writes the end value to the scroll bar; stopping alone would
    // leave the list part of the way.
    glide_.setCurrentTime(glide_.duration());
    glide_.stop();
}

void QueueList::keyPressEvent(QKeyEvent* event) {
    // This is the view's keyboard row, not the model's current track, so Return can pick a row
    // other than the playing one. On a band the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        const int entry = model_->entryOf(currentIndex().row());
        if (entry >= 0) {
            emit entryClicked(entry);
            return;
        }
    }
    QListView::keyPressEvent(event);
}

}  // namespace torvelina::player
