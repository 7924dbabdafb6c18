/*
 * Draws track rows and turns mouse and keyboard input on them into signals that carry a row.
 * TrackListView ties together the row model, the format badges, the painting delegate and
 * ItemPress, which tells a tap from a long press or an abandoned one. The delegate lays a row out
 * from both ends and gives the text what is left; its heart and remove rectangles are also what a
 * click is tested against, so painting and hit areas must change together. followPlayer feeds the
 * playing and marked track into the model.
 */
#include "app/features/library/presentation/widgets/track_list_item.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/images/placeholder_art.h"
#include "app/shared/images/sized_image_loader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace torvelina::library {

namespace {

constexpr int kArtSide = 56;
constexpr int kHeartSide = 40;
constexpr int kIconSide = 26;
constexpr int kPadding = 12;
constexpr int kTrailingButton = 36;
constexpr int kNumberClearance = 6;

// Replaces the colour's alpha instead of multiplying it, so a skin colour that is already
// translucent ends up at exactly the given value.
QColor rowAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

ItemPress::ItemPress(QAbstractItemView* view, std::function<void(int)> showPressed)
    : QObject(view), view_(view), showPressed_(std::move(showPressed)) {
    timer_.setSingleShot(true);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (row_ < 0) return;
        fired_ = true;
        // cancel resets row_ to -1, so the row is copied first. The press is over before the
        // signal goes out, and the button's later release therefore reports no tap.
        const int row = row_;
        cancel();
        emit longPressed(row);
    });
}

// Returns false for other buttons and for empty space, leaving the press state alone so that the
// caller can pass the event on.
bool ItemPress::press(QMouseEvent* event) {
    const QModelIndex index = view_->indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) return false;
    row_ = index.row();
    at_ = event->position().toPoint();
    fired_ = false;
    showPressed_(row_);
    view_->viewport()->update(view_->visualRect(index));
    timer_.start();
    // The caller skips the base class's press handling once this returns true, so the current row
    // has to be set here; takeKey works from it.
    view_->setCurrentIndex(index);
    return true;
}

// The distance is the sum of both axes: 6 right and 6 down make 12 and keep the press, 8 and 5
// make 13 and cancel it.
void ItemPress::move(QMouseEvent* event) {
    // Dragging off the item (or far enough to scroll) cancels the press.
    if (row_ >= 0 && (event->position().toPoint() - at_).manhattanLength() > 12) cancel();
}

int ItemPress::release(QMouseEvent* event) {
    // Copied before cancel clears it; cancel runs on each release, so the timer and the pressed
    // look never outlast the button.
    const int row = row_;
    cancel();
    if (event->button() != Qt::LeftButton || row < 0 || fired_) return -1;
    const QModelIndex index = view_->indexAt(event->position().toPoint());
    // The release has to land on the row that was pressed: pressing row 4 and letting go over row
    // 5 gives -1.
    return index.isValid() && index.row() == row ? row : -1;
}

// With no press active this only stops the timer. Otherwise the pressed look is withdrawn before
// the repaint is requested, and the row is still known at that point because row_ is reset last.
void ItemPress::cancel() {
    timer_.stop();
    if (row_ >= 0) {
        showPressed_(-1);
        view_->viewport()->update(view_->visualRect(view_->model()->index(row_, 0)));
    }
    row_ = -1;
}

// Only Shift is tested for F10, so further modifiers held with it do not matter.
ItemPress::Key ItemPress::keyAction(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Key::tap;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier))
        return Key::menu;
    return Key::none;
}

// Without a valid current row no key is taken, and the false result lets the view handle it. The
// row is read before either callback runs, so a callback may change the current index.
bool ItemPress::takeKey(const QAbstractItemView& view, const QKeyEvent* event,
                        const std::function<void(int row)>& tap, const std::function<void(int row)>& menu) {
    const int row = view.currentIndex().isValid() ? view.currentIndex().row() : -1;
    const Key action = row >= 0 ? keyAction(event) : Key::none;
    if (action == Key::tap) tap(row);
    if (action == Key::menu) menu(row);
    return action != Key::none;
}

int ItemPress::contextMenuRow(const QAbstractItemView& view, QContextMenuEvent* event) {
    // The Menu key and Shift+F10 already arrive through keyAction; serving the keyboard's context
    // event as well would report one key press twice.
    if (event->reason() != QContextMenuEvent::Mouse) {
        event->ignore();
        return -1;
    }
    const QModelIndex index = view.indexAt(event->pos());
    return index.isValid() ? index.row() : -1;
}

int trackNumberColumnWidth(const TrackRowOptions& options, std::optional<qint64> number) {
    if (!options.showTrackNumber && !options.numberFromPosition) return 0;
    // Only position numbers widen the column: 999 gets 26 pixels and 1000 gets 36, which moves
    // that row's artwork 10 pixels to the right. A track's own number stays at 26 whatever its
    // size.
    return options.numberFromPosition && number && *number >= 1000 ? 36 : 26;
}

int trackNumberGap(const TrackRowOptions& options) { return options.showTrackNumber ? 8 : 0; }

// Playing wins over marked, so the pause icon appears only on a marked track that is not playing.
TrackRowIcon trackRowIcon(bool playing, bool marked) {
    if (playing) return TrackRowIcon::equaliser;
    return marked ? TrackRowIcon::pause : TrackRowIcon::play;
}

TrackRowDelegate::TrackRowDelegate(const TrackRowsModel* model, TrackFormatBadges* badges, TrackRowOptions options,
                                   QObject* parent)
    : QStyledItemDelegate(parent), model_(model), badges_(badges), options_(std::move(options)) {}

QSize TrackRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), options_.rowHeight};
}

// Counts from the right edge past padding 12, state icon 26 and gap 4, then takes 40 for the
// heart. In a row at x 0 and 600 wide, right() is 599 and the heart starts at 599 - 12 - 26 - 4 -
// 40 = 517. When hearts are off the rectangle is empty and contains no point, so the click test
// needs no separate check.
QRect TrackRowDelegate::heartRect(const QRect& row) const {
    if (!options_.showHeart) return {};
    const QRect frame = row.adjusted(0, 4, 0, -4);
    return QRect(frame.right() - kPadding - kIconSide - 4 - kHeartSide, frame.center().y() - kHeartSide / 2, kHeartSide,
                 kHeartSide);
}

QRect TrackRowDelegate::handleRect(const QRect& row) const {
    if (!options_.removeAndHandle) return {};
    const QRect frame = row.adjusted(0, 4, 0, -4);
    return QRect(frame.right() - kPadding / 2 - kTrailingButton, frame.center().y() - kTrailingButton / 2,
                 kTrailingButton, kTrailingButton);
}

// Sits directly left of the handle: in a row at x 0 and 600 wide the handle starts at 599 - 6 - 36
// = 557 and this button at 521.
QRect TrackRowDelegate::removeRect(const QRect& row) const {
    if (!options_.removeAndHandle) return {};
    return handleRect(row).translated(-kTrailingButton, 0);
}

// `x` moves in from the left past number and artwork while `right` moves in from the other side
// past icons and duration. The text comes last because its width is the distance between the two.
void TrackRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= model_->rowCount()) return;
    const playback::Track& track = model_->track(row);
    const PlayerSkin& skin = SkinScope::of(qobject_cast<const QWidget*>(option.widget));
    const bool playing = model_->isPlaying(row);
    const bool marked = model_->isMarked(row);
    const bool highlighted = playing || marked;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The 0.75 is half of the widest pen, 1.5, and keeps the whole stroke inside the row. The
    // other 4 pixels above and below are the gap that heartRect and handleRect also take off.
    QRectF frame = QRectF(option.rect).adjusted(0.75, 4.75, -0.75, -4.75);
    // The red backing and its icon are painted before the translation, so they stay put while the
    // card slides left and uncovers them.
    if (row == swipedRow_ && swipeShift_ > 0) {
        const QColor red = QColor::fromRgba(TorvelinaColors::error);
        p->setPen(Qt::NoPen);
        p->setBrush(rowAlpha(red, 0.18));
        p->drawRoundedRect(frame, 12, 12);
        MaterialIcons::paint(*p, icons::deleteOutlineRounded,
                             QRectF(frame.right() - 20 - kIconSide, frame.center().y() - kIconSide / 2.0, kIconSide,
                                    kIconSide),
                             red);
        p->translate(-swipeShift_, 0);
    }
    if (row == pressedRow_) {
        // Pressed rows shrink a little about their centre.
        const QPointF centre = frame.center();
        // Scaling works about the origin, so the centre is moved there and back. Click rectangles
        // do not follow this shrinking; they are worked out from the full row.
        p->translate(centre);
        p->scale(0.95, 0.95);
        p->translate(-centre);
    }
    p->setPen(QPen(highlighted ? rowAlpha(skin.accent, 0.6) : rowAlpha(skin.border, 0.3), highlighted ? 1.5 : 1.0));
    p->setBrush(highlighted ? rowAlpha(skin.accent, 0.10) : skin.surface);
    p->drawRoundedRect(frame, 12, 12);
    // The base class's paint is not called, so the keyboard's current row has to be marked here.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(rowAlpha(skin.accent, 0.8), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(frame.adjusted(2, 2, -2, -2), 10, 10);
    }

    double x = frame.left() + kPadding;
    const double mid = frame.center().y();
    // Number column.
    std::optional<qint64> number;
    // The position wins if both options are set, and row 0 shows as 1. A track without a number
    // leaves the column blank but still takes its width, which keeps the artwork aligned.
    if (options_.numberFromPosition) {
        number = row + 1;
    } else if (options_.showTrackNumber) {
        number = track.trackNumber;
    }
    const int numberWidth = trackNumberColumnWidth(options_, number);
    if (numberWidth > 0) {
        QFont f = option.font;
        f.setPixelSize(13);
        p->setFont(f);
        p->setPen(playing ? skin.accent : rowAlpha(skin.textSecondary, 0.75));
        // Without the gap after the column, the figures keep clear of the artwork inside it.
        const int clearance = trackNumberGap(options_) > 0 ? 0 : kNumberClearance;
        p->drawText(QRectF(x, mid - 10, numberWidth - clearance, 20), Qt::AlignRight | Qt::AlignVCenter,
                    number ? QString::number(*number) : QString());
        x += numberWidth + trackNumberGap(options_);
    }
    // Artwork.
    const QRectF art(x, mid - kArtSide / 2.0, kArtSide, kArtSide);
    p->setPen(QPen(rowAlpha(skin.accent, highlighted ? 0.5 : 0.3), 1));
    p->setBrush(skin.surface);
    p->drawRoundedRect(art, 8, 8);
    {
        QPainterPath clip;
        clip.addRoundedRect(art.adjusted(1, 1, -1, -1), 7, 7);
        p->save();
        // Intersecting keeps the clip the painter already has; replacing it could let the picture
        // spill outside the area being repainted.
        p->setClipPath(clip, Qt::IntersectClip);
        std::optional<QImage> picture;
        // With no picture at hand the placeholder is drawn for now, and the view repaints when the
        // loader reports this decode size.
        if (track.albumArtPath && !track.albumArtPath->isEmpty())
            picture = SizedImageLoader::shared().get(*track.albumArtPath, kRowArtDecodeSide);
        if (picture && !picture->isNull()) {
            // The picture covers the square and the clip trims the excess: 200 by 100 becomes 112
            // by 56, losing 28 pixels on the left and on the right.
            const QSizeF size = QSizeF(picture->size()).scaled(art.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(art.center().x() - size.width() / 2, art.center().y() - size.height() / 2, size.width(),
                                size.height()),
                         *picture);
        } else {
            p->drawImage(art.adjusted(1, 1, -1, -1), placeholderArt(kArtSide, p->device()->devicePixelRatioF()));
        }
        p->restore();
    }
    x = art.right() + 12;

    // Right side, from the end: state icon (or remove button and drag handle), heart, duration.
    double right = frame.right() - kPadding;
    if (options_.removeAndHandle) {
        const QRectF handle = QRectF(handleRect(option.rect)).adjusted(7, 7, -7, -7);
        MaterialIcons::paint(*p, icons::dragHandleRounded, handle, skin.textMuted);
        // The icon is drawn 20 pixels wide inside a 36-pixel button, and clicks are tested against
        // the full button. The heart is inset in the same way.
        const QRectF remove = QRectF(removeRect(option.rect)).adjusted(8, 8, -8, -8);
        MaterialIcons::paint(*p, icons::deleteOutlineRounded, remove, QColor::fromRgba(TorvelinaColors::error));
        right = removeRect(option.rect).left() - 2;
    } else {
        const QRectF iconBox(right - kIconSide, mid - kIconSide / 2.0, kIconSide, kIconSide);
        const TrackRowIcon icon = trackRowIcon(playing, marked);
        MaterialIcons::paint(*p,
                             icon == TrackRowIcon::equaliser ? icons::equalizerRounded
                             : icon == TrackRowIcon::pause   ? icons::pauseCircleOutlineRounded
                                                             : icons::playCircleOutlineRounded,
                             iconBox, skin.accent);
        right = iconBox.left() - 4;
    }
    if (options_.showHeart) {
        const bool favourite = model_->isFavorite(row);
        const QRectF heart = QRectF(right - kHeartSide, mid - kHeartSide / 2.0, kHeartSide, kHeartSide).adjusted(9, 9, -9, -9);
        MaterialIcons::paint(*p, favourite ? icons::favoriteRounded : icons::favoriteBorderRounded, heart,
                             favourite ? QColor::fromRgba(TorvelinaColors::error) : skin.textMuted);
        right -= kHeartSide;
    }
    QFont small = option.font;
    small.setPixelSize(12);
    p->setFont(small);
    const QString duration = track.formattedDuration();
    // Measured for each row, so a short duration leaves more room for the title. One that is 30
    // pixels wide takes 38, and a further 8 separate it from the text.
    const double durationWidth = QFontMetricsF(small).horizontalAdvance(duration) + 8;
    p->setPen(skin.textMuted);
    p->drawText(QRectF(right - durationWidth, mid - 10, durationWidth, 20), Qt::AlignRight | Qt::AlignVCenter, duration);
    right -= durationWidth + 8;

    // Text block.
    const double textWidth = std::max(0.0, right - x);
    const TrackFormatBadgeText& format = badges_->of(track);
    const double lines = format.isEmpty() ? 2 : 3;
    // Lines are 20 pixels high and centred as a block: two start at mid - 20, three at mid - 30. A
    // row whose file has no codec label grows from two lines to three when its size arrives.
    double y = mid - lines * 10;
    QFont title = option.font;
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    p->setFont(title);
    p->setPen(playing ? skin.accent : skin.textPrimary);
    p->drawText(QRectF(x, y, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(track.title, Qt::ElideRight, int(textWidth)));
    y += 20;
    QFont artist = option.font;
    artist.setPixelSize(13);
    p->setFont(artist);
    p->setPen(playing ? rowAlpha(skin.accent, 0.7) : skin.textSecondary);
    p->drawText(QRectF(x, y, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(artist).elidedText(track.artist, Qt::ElideRight, int(textWidth)));
    if (!format.isEmpty()) {
        y += 20;
        paintTrackFormatBadge(*p, QRectF(x, y, textWidth, 20), format, small,
                              highlighted ? rowAlpha(skin.accent, 0.85) : rowAlpha(skin.textSecondary, 0.75));
    }
    p->restore();
}

TrackListView::TrackListView(TrackRowOptions options, QWidget* parent) : QListView(parent) {
    model_ = new TrackRowsModel(this);
    // The options are moved into the delegate on the next line, so the container has to be read
    // before that.
    badges_ = new TrackFormatBadges(options.container, this);
    delegate_ = new TrackRowDelegate(model_, badges_, std::move(options), this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Holds because sizeHint gives each row the same height from the options; the view can then
    // measure one item and apply it to the rest.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Three scroll steps move the list by about one row.
    verticalScrollBar()->setSingleStep(delegate_->options().rowHeight / 3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    viewport()->setAutoFillBackground(false);
    // ItemPress knows nothing of the delegate; it passes the pressed row, or -1 for none, before
    // asking for the repaint.
    press_ = new ItemPress(this, [this](int row) { delegate_->setPressedRow(row); });
    connect(press_, &ItemPress::longPressed, this, &TrackListView::longPressed);
    // Rows repaint when their artwork arrives.
    connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, viewport(),
            [this](const QString&, int side) {
                // The loader is shared, so pictures decoded at other sizes are announced here too
                // and are not worth a repaint.
                if (side == kRowArtDecodeSide) viewport()->update();
            });
    // A file size arrived: sizes come in bursts as a page of rows shows, so one repaint serves them.
    connect(badges_, &TrackFormatBadges::changed, viewport(), [this] { viewport()->update(); });
}

void TrackListView::followPlayer(ProviderContainer* container) {
    if (!container) return;
    // Narrows the player's state to the two fields that rows depend on, so changes elsewhere in it
    // need not reach the model.
    const auto playerFields = [](const playback::PlayerState& s) { return std::pair(currentTrackIdOf(s), s.isPlaying()); };
    player_ = container->watch(select(playback::playerProvider, playerFields),
                               [this](const std::pair<std::optional<QString>, bool>& now) {
                                   model_->setPlayer(now.first, now.second);
                               });
    marked_ = container->watch(markedTrackIdProvider, [this](const std::optional<QString>& id) { model_->setMarked(id); });
}

void TrackListView::cancelPress() { press_->cancel(); }

void TrackListView::mousePressEvent(QMouseEvent* event) {
    if (!press_->press(event)) QListView::mousePressEvent(event);
}

void TrackListView::mouseMoveEvent(QMouseEvent* event) {
    press_->move(event);
    QListView::mouseMoveEvent(event);
}

void TrackListView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = press_->release(event);
    // Covers a long press that has fired, a cancelled press, another button and a release over a
    // different row.
    if (row < 0) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // Where the release lands decides the action, not where the press began. Each hit returns at
    // once, so toggling the heart or removing a row does not also count as a tap.
    if (delegate_->heartRect(visualRect(model_->index(row))).contains(event->position().toPoint())) {
        emit favoriteToggled(row);
        return;
    }
    if (delegate_->removeRect(visualRect(model_->index(row))).contains(event->position().toPoint())) {
        emit removeClicked(row);
        return;
    }
    emit tapped(row);
}

void TrackListView::keyPressEvent(QKeyEvent* event) {
    // Enter gives the same signal as a click, and the menu keys give longPressed, which needs no
    // pointer position.
    if (!ItemPress::takeKey(*this, event, [this](int row) { emit tapped(row); },
                            [this](int row) { emit longPressed(row); }))
        QListView::keyPressEvent(event);
}

void TrackListView::contextMenuEvent(QContextMenuEvent* event) {
    if (const int row = ItemPress::contextMenuRow(*this, event); row >= 0) emit contextMenuAt(row, event->globalPos());
}

void TrackListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The cached size texts must go before the repaint, or the rows would be drawn in the
        // previous language.
        badges_->relabel();
        viewport()->update();
    }
    QListView::changeEvent(event);
}

void TrackListView::leaveEvent(QEvent* event) {
    // A hold timer left running could otherwise report a long press after the pointer has gone.
    press_->cancel();
    QListView::leaveEvent(event);
}

}  // namespace torvelina::library
