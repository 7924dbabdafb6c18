/*
 * Shows albums as a grid of painted cards and turns mouse and keyboard input into tapped and
 * menuRequested signals. AlbumGridView owns the model, the delegate and the press tracker; on each
 * resize relayout derives the column count and card size and hands the size to the delegate, which
 * must agree with the grid cell. The delegate reads albums straight from the model and asks the
 * shared image loader for covers, painting a placeholder until one is there. When the loader
 * reports a cover of this grid's size, the viewport is repainted and the card picks it up.
 */
#include "app/features/library/presentation/widgets/album_grid.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/images/placeholder_art.h"
#include "app/shared/images/sized_image_loader.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace torvelina::library {

namespace {

constexpr int kCardMinWidth = 220;
constexpr double kCardAspect = 0.85;  // width / height
constexpr int kTextBand = 44;
constexpr double kCardRadius = 12;

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

// Widths below 660 give 2 columns and widths from 1760 give 8. The lower bound also keeps the
// divisions by this result away from zero.
int albumGridColumns(int width) { return std::clamp(width / kCardMinWidth, 2, 8); }

QSize albumCardSize(int width) {
    // A width of 900 gives 4 columns, so a card is 225 - 12 = 213 wide and int(213 / 0.85) = 250
    // high. The minimum of 1 covers a view that has no width yet.
    const int cardWidth = std::max(1, width / albumGridColumns(width) - kAlbumGridSpacing);
    return {cardWidth, int(cardWidth / kCardAspect)};
}

void AlbumGridModel::setAlbums(QList<AlbumInfo> albums) {
    // An unchanged list causes no reset, because a reset would make the view lose its current
    // item.
    if (albums == albums_) return;
    beginResetModel();
    albums_ = std::move(albums);
    endResetModel();
}

// A flat list: by Qt's convention a valid parent has no children.
int AlbumGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(albums_.size()); }

QVariant AlbumGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= albums_.size()) return {};
    const AlbumInfo& album = albums_[index.row()];
    // The roles give names to assistive tools; the delegate takes cover path and track count from
    // album() instead.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return album.album;
    if (role == Qt::AccessibleDescriptionRole) return album.artist;
    return {};
}

AlbumCardDelegate::AlbumCardDelegate(const AlbumGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QPixmap AlbumCardDelegate::fittedCover(const QString& path, const QImage& picture, QSize coverSize,
                                       double dpr) const {
    // Size and pixel ratio are part of the key, so a resize or a move to another display makes a
    // new pixmap instead of stretching the old one.
    const QString key =
        path + QStringLiteral("|%1x%2@%3").arg(coverSize.width()).arg(coverSize.height()).arg(dpr);
    if (const QPixmap* cached = fittedCovers_.object(key)) return *cached;
    QPixmap fitted(coverSize * dpr);
    fitted.setDevicePixelRatio(dpr);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Rounded like the card at the top; the text band below keeps the bottom edge straight.
    QPainterPath top;
    // The shape is 24 taller than the cover, which puts its lower rounded corners outside the
    // pixmap and rounds only the upper two.
    top.addRoundedRect(QRectF(0, 0, coverSize.width(), coverSize.height() + 2 * kCardRadius), kCardRadius,
                       kCardRadius);
    painter.setClipPath(top);
    // The picture covers the whole place and its excess is cut evenly: 600x300 in a 200x200 place
    // becomes 400x200 drawn at x = -100.
    const QSizeF size = QSizeF(picture.size()).scaled(QSizeF(coverSize), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((coverSize.width() - size.width()) / 2, (coverSize.height() - size.height()) / 2,
                             size.width(), size.height()),
                      picture);
    painter.end();
    // The cost is in KiB at 4 bytes a pixel, to match the cache's limit: 400x400 device pixels
    // cost 625. The cache owns its copy and may delete it at once if it is too large, so the local
    // pixmap is returned.
    fittedCovers_.insert(key, new QPixmap(fitted), std::max(1, int(fitted.width() * fitted.height() * 4 / 1024)));
    return fitted;
}

QSize AlbumCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Card plus gap, the same measure relayout gives the grid cell; paint takes the gap off again.
    return cardSize_ + QSize(kAlbumGridSpacing, kAlbumGridSpacing);
}

void AlbumCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= model_->rowCount()) return;
    const AlbumInfo& album = model_->album(row);
    const auto* view = qobject_cast<const QWidget*>(option.widget);
    const PlayerSkin& skin = SkinScope::of(view);
    const AppLocalizations& t = AppLocalizations::of(view);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The cell holds the card and half the gap on each side.
    QRectF card = QRectF(option.rect).adjusted(kAlbumGridSpacing / 2.0, kAlbumGridSpacing / 2.0,
                                               -kAlbumGridSpacing / 2.0, -kAlbumGridSpacing / 2.0);
    if (row == pressedRow_) {
        // Shrinks around the card's centre; scaling alone would also pull the card towards the
        // painter's origin. The cover's size is computed unscaled, so a pressed card uses the same
        // cached pixmap.
        const QPointF centre = card.center();
        p->translate(centre);
        p->scale(0.96, 0.96);
        p->translate(-centre);
    }
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    p->fillPath(shape, skin.surface);

    // The cover fills the card above the text band.
    const QRectF cover(card.left(), card.top(), card.width(), std::max(0.0, card.height() - kTextBand));
    std::optional<QImage> picture;
    if (album.albumArtPath && !album.albumArtPath->isEmpty()) {
        // Without a picture the card falls through to the placeholder below.
        picture = SizedImageLoader::shared().get(*album.albumArtPath, kAlbumCoverDecodeSide);
    }
    if (picture && !picture->isNull()) {
        // Whole pixels, so the fitted cover is copied as it is, not filtered again.
        const QRect place = cover.toRect();
        p->drawPixmap(place.topLeft(),
                      fittedCover(*album.albumArtPath, *picture, place.size(), p->device()->devicePixelRatioF()));
    } else {
        // The icon takes 60% of the shorter side: a 213x206 cover gives 123.6. If the icon cannot
        // be had, a 48x48 album symbol stands in.
        const double side = std::min(cover.width(), cover.height()) * 0.6;
        const QRectF box(cover.center().x() - side / 2, cover.center().y() - side / 2, side, side);
        const QImage icon = placeholderArt(int(side), p->device()->devicePixelRatioF());
        if (!icon.isNull()) {
            p->drawImage(box, icon);
        } else {
            const QRectF small(cover.center().x() - 24, cover.center().y() - 24, 48, 48);
            MaterialIcons::paint(*p, icons::albumRounded, small, withAlpha(skin.accent, 0.4));
        }
    }

    // Drawn after the cover, which would otherwise paint over the border.
    p->setPen(QPen(withAlpha(skin.border, 0.3), 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(shape);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(withAlpha(skin.accent, 0.8), 1, Qt::DotLine));
        p->drawRoundedRect(card.adjusted(2, 2, -2, -2), 10, 10);
    }

    // Leaves 10 on each side. Both lines are elided to this width, and they end 40 below the
    // cover, inside the band of 44.
    const double textWidth = std::max(0.0, card.width() - 20);
    QFont name = option.font;
    name.setPixelSize(14);
    name.setWeight(QFont::DemiBold);
    p->setFont(name);
    p->setPen(skin.textPrimary);
    p->drawText(QRectF(card.left() + 10, cover.bottom() + 4, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(name).elidedText(album.album, Qt::ElideRight, int(textWidth)));
    QFont detail = option.font;
    detail.setPixelSize(12);
    p->setFont(detail);
    p->setPen(skin.textSecondary);
    p->drawText(QRectF(card.left() + 10, cover.bottom() + 22, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(detail).elidedText(t.artistTracksCount(album.artist, int(album.trackCount)),
                                                Qt::ElideRight, int(textWidth)));
    // The painter is shared by the cards of one repaint, so the press scaling must not reach the
    // next one.
    p->restore();
}

AlbumGridView::AlbumGridView(QWidget* parent) : QListView(parent) {
    model_ = new AlbumGridModel(this);
    delegate_ = new AlbumCardDelegate(model_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // No spacing from the view, because each cell already contains its gap.
    setSpacing(0);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    viewport()->setAutoFillBackground(false);
    press_ = new ItemPress(this, [this](int row) { delegate_->setPressedRow(row); });
    connect(press_, &ItemPress::longPressed, this, [this](int row) { emit menuRequested(row, QCursor::pos()); });
    // The loader is shared and also reports other sizes, which are ignored. The viewport as
    // context ends the connection when the view goes.
    connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, viewport(), [this](const QString&, int side) {
        if (side == kAlbumCoverDecodeSide) viewport()->update();
    });
    relayout();
}

void AlbumGridView::relayout() {
    // The scroll bar's width is kept free, so showing it does not change the columns.
    const int width = std::max(0, viewport()->width() - 1);
    columns_ = albumGridColumns(width);
    const QSize card = albumCardSize(width);
    delegate_->setCardSize(card);
    // Rounded down so that the columns fit: a viewport of 906 gives width 905 and four cells of
    // 226, 904 in all.
    const int cell = width / columns_;
    setGridSize(QSize(std::max(1, cell), card.height() + kAlbumGridSpacing));
    verticalScrollBar()->setSingleStep(std::max(1, card.height() / 4));
}

void AlbumGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

void AlbumGridView::mousePressEvent(QMouseEvent* event) {
    // A press that the tracker takes is kept from the base class; others get Qt's usual handling.
    if (!press_->press(event)) QListView::mousePressEvent(event);
}

void AlbumGridView::mouseMoveEvent(QMouseEvent* event) {
    press_->move(event);
    QListView::mouseMoveEvent(event);
}

void AlbumGridView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = press_->release(event);
    // A row of 0 or more is a completed tap and ends here; a negative one leaves the release to
    // the base class.
    if (row >= 0) {
        emit tapped(row);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void AlbumGridView::keyPressEvent(QKeyEvent* event) {
    if (!ItemPress::takeKey(*this, event, [this](int row) { emit tapped(row); },
                            [this](int row) {
                                // A menu opened by key has no pointer position, so it is placed at
                                // the centre of the current card. visualRect is in viewport
                                // coordinates, hence the viewport's mapping.
                                emit menuRequested(row, viewport()->mapToGlobal(visualRect(currentIndex()).center()));
                            }))
        QListView::keyPressEvent(event);
}

void AlbumGridView::contextMenuEvent(QContextMenuEvent* event) {
    if (const int row = ItemPress::contextMenuRow(*this, event); row >= 0) emit menuRequested(row, event->globalPos());
}

}  // namespace torvelina::library
