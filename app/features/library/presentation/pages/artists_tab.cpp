/*
 * Shows the library's artists as painted rows and swaps in one artist's tracks when a row is
 * opened. Library state comes in through setLibraryState and is stored. refresh() then derives the
 * rows, the opened artist's header and tracks, and the page to show from that state and the opened
 * name, so opening and closing just change the name and call it again. Language and skin changes
 * go through refreshTexts(), which ends in refresh() too. Playback takes the track rows on show as
 * its queue and runs detached from the tab.
 */
#include "app/features/library/presentation/pages/artists_tab.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/track_context_menu.h"
#include "app/features/library/presentation/utils/favorite_toggle.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/features/library/presentation/widgets/opened_list_header.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace torvelina::library {

using playback::Track;

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

QString artistInitial(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    // A whole code point: half a surrogate pair draws as a box.
    const qsizetype length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    // "abba" gives "A". A name that starts with an emoji outside the basic plane keeps both its
    // UTF-16 units, while a lone high surrogate falls back to a length of 1.
    return name.left(length).toUpper();
}

// An equal list returns early because a model reset makes the view drop its current row. refresh()
// calls this on each library update and text change, often with the same artists.
void ArtistRowsModel::setArtists(QList<ArtistInfo> artists) {
    if (artists == artists_) return;
    beginResetModel();
    artists_ = std::move(artists);
    endResetModel();
}

// A flat list has no children, so a valid parent must report 0 rows.
int ArtistRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(artists_.size()); }

// Gives out the name as text, for display and for screen readers. The counts don't pass through
// here: the delegate takes the whole ArtistInfo from the model by row.
QVariant ArtistRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= artists_.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return artists_[index.row()].name;
    return {};
}

// The model is borrowed, not owned, and must be the one set on the view, since paint() looks
// artists up by the view's row number.
ArtistRowDelegate::ArtistRowDelegate(const ArtistRowsModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize ArtistRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kArtistRowHeight};
}

// Paints the whole row itself and doesn't call the base class. Skin and language are looked up
// through the view in option.widget.
void ArtistRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    // artist(row) indexes the list without a check, so the row is checked here. Returning before
    // save() keeps the painter's save and restore paired.
    if (row < 0 || row >= model_->rowCount()) return;
    const ArtistInfo& artist = model_->artist(row);
    const auto* view = qobject_cast<const QWidget*>(option.widget);
    const PlayerSkin& skin = SkinScope::of(view);
    const AppLocalizations& t = AppLocalizations::of(view);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half pixels centre the 1-pixel outline on the pixel grid, which keeps it sharp. In a
    // 76-pixel row the card is 67 high, and the gap to the next card is 9.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 4.5, -0.5, -4.5);
    p->setPen(QPen(withAlpha(skin.border, 0.5), 1));
    p->setBrush(skin.surface);
    p->drawRoundedRect(card, 12, 12);
    // Selection is switched off on the list, so this dotted ring is what shows the keyboard where
    // it is. It sits 2 pixels inside the card, and its radius drops from 12 to 10 to stay parallel
    // with the corner.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(withAlpha(skin.accent, 0.8), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(card.adjusted(2, 2, -2, -2), 10, 10);
    }
    // The initial in its circle.
    const QRectF circle(card.left() + 12, card.center().y() - 22, 44, 44);
    p->setPen(Qt::NoPen);
    p->setBrush(withAlpha(skin.accent, 0.14));
    p->drawEllipse(circle);
    QFont initial(skin.titleFont);
    initial.setPixelSize(20);
    initial.setWeight(QFont::Bold);
    p->setFont(initial);
    p->setPen(skin.accent);
    p->drawText(circle, Qt::AlignCenter, artistInitial(artist.name));
    // The chevron at the end.
    const QRectF chevron(card.right() - 12 - 24, card.center().y() - 12, 24, 24);
    MaterialIcons::paint(*p, icons::chevronRightRounded, chevron, skin.accent);
    // The name over the counts.
    const double x = circle.right() + 14;
    // In a row 400 wide, x is 70.5 and the chevron starts at 363.5, which leaves 285 for the
    // texts. A very narrow row would give a negative width, so it is held at 0.
    const double width = std::max(0.0, chevron.left() - 8 - x);
    QFont name = option.font;
    name.setPixelSize(15);
    name.setWeight(QFont::DemiBold);
    p->setFont(name);
    p->setPen(skin.textPrimary);
    p->drawText(QRectF(x, card.center().y() - 20, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(name).elidedText(artist.name, Qt::ElideRight, int(width)));
    QFont counts = option.font;
    counts.setPixelSize(12);
    p->setFont(counts);
    p->setPen(skin.textSecondary);
    p->drawText(QRectF(x, card.center().y() + 1, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(counts).elidedText(t.tracksAndAlbums(artist.trackCount, artist.albumCount),
                                                Qt::ElideRight, int(width)));
    p->restore();
}

// Builds the three pages of the stack (list, empty notice, opened artist) and then connects them.
// refreshTexts() has to wait until these widgets exist, since it writes to the notice and the
// header and then picks a page.
ArtistsTab::ArtistsTab(ProviderContainer* container, std::function<void(const Track&)> openOptions, QWidget* parent)
    : QStackedWidget(parent), container_(container), openOptions_(std::move(openOptions)) {
    setObjectName(QStringLiteral("artistsTab"));
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("artistsList"));
    rows_ = new ArtistRowsModel(list_);
    list_->setModel(rows_);
    list_->setItemDelegate(new ArtistRowDelegate(rows_, list_));
    // Holds because sizeHint() gives each row the same height. If rows ever differ in height, this
    // must go, or the view will lay them out wrongly.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // 76 / 3 gives steps of 25 pixels, about a third of a row.
    list_->verticalScrollBar()->setSingleStep(kArtistRowHeight / 3);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    list_->viewport()->setAutoFillBackground(false);
    addWidget(list_);
    nothing_ = new QLabel(this);
    nothing_->setObjectName(QStringLiteral("artistsNotFound"));
    nothing_->setAlignment(Qt::AlignCenter);
    addWidget(nothing_);

    contents_ = new QWidget(this);
    contents_->setObjectName(QStringLiteral("artistContents"));
    auto* column = new QVBoxLayout(contents_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    initial_ = new InitialCircle(48);
    header_ = new OpenedListHeader(initial_, contents_);
    header_->setObjectName(QStringLiteral("artistHeader"));
    column->addWidget(header_);
    TrackRowOptions rowOptions;
    rowOptions.container = container_;
    tracks_ = new TrackListView(rowOptions, contents_);
    tracks_->setObjectName(QStringLiteral("artistTracks"));
    column->addWidget(tracks_, 1);
    addWidget(contents_);

    // A click, or Enter on the focused row, opens the artist; opening twice changes nothing.
    const auto open = [this](const QModelIndex& index) {
        if (index.isValid()) openArtist(rows_->artist(index.row()).name);
    };
    connect(list_, &QListView::clicked, this, open);
    connect(list_, &QListView::activated, this, open);
    connect(header_, &OpenedListHeader::backRequested, this, &ArtistsTab::closeArtist);
    connect(header_, &OpenedListHeader::playRequested, this, [this] { playArtistFrom(0, true); });
    connect(tracks_, &TrackListView::tapped, this, [this](int row) { playArtistFrom(row, false); });
    connect(tracks_, &TrackListView::longPressed, this, [this](int row) {
        // The callback may be empty, and then a long press does nothing.
        if (openOptions_) openOptions_(tracks_->rows()->track(row));
    });
    connect(tracks_, &TrackListView::contextMenuAt, this, [this](int row, QPoint at) {
        // No hide entry and no playlist entry here, as in the folders.
        if (container_) {
            startDetached(showTrackContextMenu(this, container_, tracks_->rows()->track(row), at, {}),
                          "the track context menu");
        }
    });
    connect(tracks_, &TrackListView::favoriteToggled, this, [this](int row) {
        startDetached(toggleFavoriteWithUndo(this, container_, tracks_->rows()->track(row).id), "toggling a favourite");
    });
    refreshTexts();

    tracks_->followPlayer(container_);
}

ArtistsTab::~ArtistsTab() = default;

// The state is stored first because refresh() reads it. Favourites are handed over separately, as
// refresh() passes on tracks but no favourite marks.
void ArtistsTab::setLibraryState(const LibraryState& state) {
    state_ = state;
    QSet<QString> favorites(state.favoriteTrackIds().ids().cbegin(), state.favoriteTrackIds().ids().cend());
    tracks_->rows()->setFavorites(std::move(favorites));
    refresh();
}

void ArtistsTab::openArtist(const QString& name) {
    // Opening the artist already on show returns here, so a second signal from the same click
    // doesn't throw the track list back to the top. If the name is set but its artist isn't shown,
    // the call goes on.
    if (openName_ == name && artistShown()) return;
    openName_ = name;
    tracks_->verticalScrollBar()->setValue(0);
    refresh();
}

// Forgets the name, unlike an artist dropping out of the library, where the name is kept.
void ArtistsTab::closeArtist() {
    openName_.reset();
    refresh();
}

void ArtistsTab::refresh() {
    // The rows are updated even while an artist is open, so the list is current when the user goes
    // back.
    rows_->setArtists(state_.artists());
    // With no artists the notice wins over an opened name, but the name stays set for a later
    // update.
    if (state_.artists().isEmpty()) {
        setCurrentWidget(nothing_);
        return;
    }
    const ArtistInfo* open = nullptr;
    for (const ArtistInfo& artist : state_.artists()) {
        if (openName_ && artist.name == *openName_) open = &artist;
    }
    if (!open) {
        // An artist that left the library keeps its name: it opens again when it comes back.
        setCurrentWidget(list_);
        return;
    }
    const QList<Track>& tracks = state_.tracksByArtist(open->name);
    // Tracks are replaced when they differ, so a library update that doesn't concern this artist
    // leaves the rows alone.
    if (tracks_->rows()->tracks() != tracks) tracks_->rows()->setTracks(tracks);
    initial_->setInitial(artistInitial(open->name));
    header_->setTexts(open->name, AppLocalizations::of(this).tracksAndAlbums(tracks.size(), open->albumCount));
    header_->setPlayEnabled(!tracks.isEmpty());
    setCurrentWidget(contents_);
}

// The queue is the list of tracks on show, started at the given row. The header's play button
// passes row 0 and opens the player; a tapped track passes its own row and stays on this page.
void ArtistsTab::playArtistFrom(int row, bool openPlayer) {
    if (!container_) return;
    startDetached(playQueueAndOpenPlayer(this, queueStartActions(container_), tracks_->rows()->tracks(), row,
                                         openPlayer ? OpenPlayer::yes : OpenPlayer::no),
                  "playing an artist");
}

void ArtistsTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    nothing_->setText(t.artistsNotFound());
    nothing_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    header_->setToolTips(t.backToArtists(), t.playAllArtistSongs());
    // If the artists are unchanged the model isn't reset, so the rows need this repaint to pick up
    // a new language or skin.
    list_->viewport()->update();
    // The opened artist's header holds a translated count text, which refresh() writes again.
    refresh();
}

bool ArtistsTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QStackedWidget::event(event);
}

}  // namespace torvelina::library
