/*
 * Shows one folder level as a single scrolling list: a blank band, the sub-folders, the tracks and
 * a closing band. The model joins the folders with an inner track model, and the delegate paints
 * folders itself but passes tracks to the track delegate with indexes of that inner model. Row
 * numbers of this list therefore have to be translated by folderAt() or trackAt() before they
 * reach either part or leave in a signal. The view turns mouse, key and menu input into those
 * signals, and repaints when pictures, folder faces or format badges arrive.
 */
#include "app/features/library/presentation/widgets/folder_level_list.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/utils/folder_level.h"
#include "app/features/library/presentation/widgets/folder_face.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/images/sized_image_loader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace torvelina::library {

namespace {

constexpr int kFolderFaceIcon = 34;
constexpr int kFolderFaceBox = 48;
constexpr int kFolderRowPadding = 14;

QColor folderRowAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

FolderLevelModel::FolderLevelModel(QObject* parent) : QAbstractListModel(parent), tracks_(new TrackRowsModel(this)) {
    // The tracks' flags (current, playing, marked, favourite) repaint their own rows here.
    connect(tracks_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) {
                // The inner model counts tracks from 0, so its rows are shifted to their place in
                // this list. No roles are passed on, which tells views that any of them may have
                // changed.
                emit dataChanged(trackIndex(top.row()), trackIndex(bottom.row()));
            });
}

void FolderLevelModel::setLevel(QList<FolderNode> folders, QList<playback::Track> tracks) {
    // Folders and tracks change inside one reset, so a view does not see the new folders counted
    // together with the old tracks.
    beginResetModel();
    folders_ = std::move(folders);
    tracks_->setTracks(std::move(tracks));
    endResetModel();
}

// With 3 folders and 5 tracks there are 10 rows: 0 and 9 are bands, 1 to 3 folders, 4 to 8 tracks.
// Rows out of range, such as -1, also count as bands, so callers that switch on the kind do
// nothing for them.
FolderRowKind FolderLevelModel::kindOf(int row) const {
    if (row <= 0 || row >= rowCount() - 1) return FolderRowKind::band;
    return row <= folders_.size() ? FolderRowKind::folder : FolderRowKind::track;
}

int FolderLevelModel::rowCount(const QModelIndex& parent) const {
    // The 2 stands for the bands, which are there even when the level is empty. A valid parent has
    // no rows because the list is flat.
    return parent.isValid() ? 0 : int(folders_.size()) + tracks_->rowCount() + 2;
}

QVariant FolderLevelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (kindOf(index.row())) {
        case FolderRowKind::band: return {};
        case FolderRowKind::folder:
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return folders_[folderAt(index.row())].name;
            return {};
        // The inner model gets an index of its own; one from this model would carry the wrong row
        // and the wrong model.
        case FolderRowKind::track: return tracks_->data(tracks_->index(trackAt(index.row())), role);
    }
    return {};
}

Qt::ItemFlags FolderLevelModel::flags(const QModelIndex& index) const {
    // Bands are only spacing, so they can be neither enabled nor selected.
    if (!index.isValid() || kindOf(index.row()) == FolderRowKind::band) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QString folderRowCountLine(const AppLocalizations& t, const FolderNode& node) {
    return folderCountLine(t, node.totalTracks, node.children.size());
}

FolderLevelDelegate::FolderLevelDelegate(const FolderLevelModel* model, TrackRowDelegate* tracks, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), tracks_(tracks) {}

QSize FolderLevelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    switch (model_->kindOf(row)) {
        case FolderRowKind::band:
            // The first and last rows are both bands but may differ in height, so row 0 is told
            // apart here.
            return {option.rect.width(), row == 0 ? kFolderListTopBand : kFolderListBottomBand};
        case FolderRowKind::folder: return {option.rect.width(), kFolderRowHeight};
        case FolderRowKind::track: return {option.rect.width(), kFolderTrackRowHeight};
    }
    return {};
}

// Keeps the pressed row in two counts: this list's for folders, the inner model's for tracks.
// Pressing a folder, or passing -1 on release, clears the track delegate's row, so no track stays
// drawn as pressed.
void FolderLevelDelegate::setPressedRow(int row) {
    pressedRow_ = row;
    tracks_->setPressedRow(row >= 0 && model_->kindOf(row) == FolderRowKind::track ? model_->trackAt(row) : -1);
}

void FolderLevelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    switch (model_->kindOf(row)) {
        case FolderRowKind::band: return;
        case FolderRowKind::folder:
            paintFolder(painter, option, model_->folders()[model_->folderAt(row)], row == pressedRow_);
            return;
        case FolderRowKind::track:
            // Only the index is translated; `option` keeps the rectangle this list gave the row.
            tracks_->paint(painter, option, model_->tracks()->index(model_->trackAt(row)));
            return;
    }
}

void FolderLevelDelegate::paintFolder(QPainter* p, const QStyleOptionViewItem& option, const FolderNode& node,
                                      bool pressed) const {
    const auto* widget = qobject_cast<const QWidget*>(option.widget);
    const PlayerSkin& skin = SkinScope::of(widget);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The side inset leaves room for the 1 px border, half of which falls outside the frame. The
    // vertical inset also makes the gap between cards, 9.5 px for two neighbouring folders.
    const QRectF frame = QRectF(option.rect).adjusted(0.75, 4.75, -0.75, -4.75);
    if (pressed) {
        const QPointF centre = frame.center();
        // Moving the origin to the centre and back makes the card shrink evenly: a frame 300 wide
        // becomes 291, losing 4.5 on each side. Without it the card would drift towards the
        // painter's origin.
        p->translate(centre);
        p->scale(0.97, 0.97);
        p->translate(-centre);
    }
    p->setPen(QPen(folderRowAlpha(skin.border, 0.3), 1.0));
    p->setBrush(skin.surface);
    p->drawRoundedRect(frame, 14, 14);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(folderRowAlpha(skin.accent, 0.8), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(frame.adjusted(2, 2, -2, -2), 12, 12);
    }
    const double mid = frame.center().y();
    const QRectF faceBox(frame.left() + kFolderRowPadding, mid - kFolderFaceBox / 2.0, kFolderFaceBox, kFolderFaceBox);
    p->setPen(Qt::NoPen);
    p->setBrush(folderRowAlpha(skin.accent, 0.10));
    p->drawRoundedRect(faceBox, 10, 10);
    // May start a search for this folder. In the 48 px box the 34 px icon has 7 px around it.
    FolderFace::shared().paint(*p, faceBox, node.path, skin.accent, kFolderFaceIcon);

    const QRectF chevron(frame.right() - kFolderRowPadding - 24, mid - 12, 24, 24);
    MaterialIcons::paint(*p, icons::chevronRightRounded, chevron, skin.textMuted);
    const double x = faceBox.right() + 14;
    // Text runs from the face to 8 px before the chevron: a frame 300 wide leaves 254 - 76 = 178.
    // The lower bound of 0 covers rows too narrow for any text.
    const double width = std::max(0.0, chevron.left() - 8 - x);
    QFont title = option.font;
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    p->setFont(title);
    p->setPen(skin.textPrimary);
    // The name takes 22 px ending just below the middle and the counts the next 20, so the two
    // lines meet at mid + 1 without overlapping.
    p->drawText(QRectF(x, mid - 21, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(node.name, Qt::ElideRight, int(width)));
    QFont detail = option.font;
    detail.setPixelSize(13);
    p->setFont(detail);
    p->setPen(skin.textSecondary);
    const QString counts = folderRowCountLine(AppLocalizations::of(widget), node);
    p->drawText(QRectF(x, mid + 1, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(detail).elidedText(counts, Qt::ElideRight, int(width)));
    p->restore();
}

FolderLevelView::FolderLevelView(ProviderContainer* container, QWidget* parent) : QListView(parent) {
    model_ = new FolderLevelModel(this);
    badges_ = new TrackFormatBadges(container, this);
    TrackRowOptions options;
    options.rowHeight = kFolderTrackRowHeight;
    options.container = container;
    auto* tracks = new TrackRowDelegate(model_->tracks(), badges_, options, this);
    delegate_ = new FolderLevelDelegate(model_, tracks, this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Bands, folders and tracks have heights of their own, so the view must ask for each row's
    // size.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(kFolderTrackRowHeight / 3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    viewport()->setAutoFillBackground(false);
    // The press helper reports which row is held, and the delegate draws it.
    press_ = new ItemPress(this, [this](int row) { delegate_->setPressedRow(row); });
    connect(press_, &ItemPress::longPressed, this, &FolderLevelView::longPress);
    connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, viewport(), [this](const QString&, int side) {
        // The image loader is shared with the rest of the program, so only the two sizes drawn
        // here, track art and folder faces, cause a repaint.
        if (side == kRowArtDecodeSide || side == FolderFace::kDecodeSide) viewport()->update();
    });
    // The signal names a folder, not a row, so the whole viewport is repainted.
    connect(&FolderFace::shared(), &FolderFace::found, viewport(), [this] { viewport()->update(); });
    connect(badges_, &TrackFormatBadges::changed, viewport(), [this] { viewport()->update(); });
}

void FolderLevelView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Bands go straight to the base class and so never begin a press.
    if (at.isValid() && model_->kindOf(at.row()) == FolderRowKind::band) {
        QListView::mousePressEvent(event);
        return;
    }
    if (!press_->press(event)) QListView::mousePressEvent(event);
}

void FolderLevelView::mouseMoveEvent(QMouseEvent* event) {
    press_->move(event);
    QListView::mouseMoveEvent(event);
}

void FolderLevelView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = press_->release(event);
    // A negative row means the release was no tap. When it was one, the base class does not get
    // the event.
    if (row < 0) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    tap(row, event->position().toPoint());
}

// `at` is in viewport coordinates, like visualRect(). Signals carry the position among the folders
// or among the tracks, not the list row.
void FolderLevelView::tap(int row, QPoint at) {
    switch (model_->kindOf(row)) {
        case FolderRowKind::band: return;
        case FolderRowKind::folder: emit folderTapped(model_->folderAt(row)); return;
        case FolderRowKind::track:
            // The heart lies inside the row, so it is tested before the row itself. A tap from the
            // keyboard has a null point and goes to the track.
            if (!at.isNull() && delegate_->trackRows()->heartRect(visualRect(model_->index(row))).contains(at)) {
                emit favoriteToggled(model_->trackAt(row));
                return;
            }
            emit trackTapped(model_->trackAt(row));
            return;
    }
}

void FolderLevelView::longPress(int row) {
    // Folders have no long-press action, so holding one emits nothing.
    if (model_->kindOf(row) == FolderRowKind::track) emit trackLongPressed(model_->trackAt(row));
}

void FolderLevelView::keyPressEvent(QKeyEvent* event) {
    // Both key actions run through the same functions as the mouse; a key the helper does not take
    // goes on to the list's own handling.
    if (!ItemPress::takeKey(*this, event, [this](int row) { tap(row, {}); }, [this](int row) { longPress(row); }))
        QListView::keyPressEvent(event);
}

void FolderLevelView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = ItemPress::contextMenuRow(*this, event);
    // Asks for a menu only on track rows; the global position lets the receiver place it on the
    // screen.
    if (row >= 0 && model_->kindOf(row) == FolderRowKind::track)
        emit trackContextMenuAt(model_->trackAt(row), event->globalPos());
}

void FolderLevelView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        badges_->relabel();
        // Folder counts are worded while painting, so a repaint is enough to show them in the new
        // language.
        viewport()->update();
    }
    QListView::changeEvent(event);
}

void FolderLevelView::leaveEvent(QEvent* event) {
    // Ends a press when the pointer leaves the list.
    press_->cancel();
    QListView::leaveEvent(event);
}

}  // namespace torvelina::library
