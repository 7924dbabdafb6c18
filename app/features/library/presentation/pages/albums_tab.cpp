/*
 * Shows the library's albums as a grid, one opened album with its tracks, or a label when there
 * are none, as three pages of one stack. refresh() alone chooses the page, from the last library
 * state and the key of the opened album; the other methods change one of these and call it. The
 * album menu and its follow-up actions are coroutines that wait for popups, dialogs and the
 * providers. The tab may be destroyed during such a wait, so they hold the screen in a QPointer
 * and test it again before showing anything.
 */
#include "app/features/library/presentation/pages/albums_tab.h"

#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/track_context_menu.h"
#include "app/features/library/presentation/utils/favorite_toggle.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/features/library/presentation/widgets/add_to_playlist.h"
#include "app/features/library/presentation/widgets/album_grid.h"
#include "app/features/library/presentation/widgets/opened_list_header.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/library/presentation/widgets/track_menu_popup.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace torvelina::library {

using playback::Playlist;
using playback::Track;

namespace {

using namespace std::chrono_literals;

constexpr auto kAlbumSnack = 4s;
// The menu answers with one string, either a playlist's id or one of these two, so neither may
// ever equal a real playlist id.
const QString kCreateForAlbum = QStringLiteral("__create_playlist_for_album__");
const QString kRemoveAlbum = QStringLiteral("__delete_album_from_library__");

QStringList idsOf(const QList<Track>& tracks) {
    QStringList ids;
    ids.reserve(tracks.size());
    for (const Track& t : tracks) ids << t.id;
    return ids;
}

// The arguments are taken by value because the coroutine goes on after its first wait, when
// references into the caller could be gone.
QCoro::Task<> addAlbumToPlaylist(QPointer<QWidget> screen, ProviderContainer* container, AlbumInfo album,
                                 QList<Track> tracks, Playlist playlist) {
    auto adding = container->notifier(playlistsProvider).addTracksToPlaylist(playlist.id, idsOf(tracks));
    const Result<int> added = co_await adding;
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    if (!added) {
        SnackBar::show(screen, QString::fromStdString(added.errorMessage()), kAlbumSnack,
                       QColor::fromRgba(TorvelinaColors::error));
        co_return;
    }
    // A count of 0 is a success, not an error: it is reported as every track being in the playlist
    // already.
    SnackBar::show(screen,
                   added.value() > 0 ? t.albumTracksAddedTo(album.album, added.value(), playlist.name)
                                     : t.albumAllTracksAlreadyIn(playlist.name),
                   kAlbumSnack);
}

QCoro::Task<> createPlaylistWithAlbum(QPointer<QWidget> screen, ProviderContainer* container, AlbumInfo album,
                                      QList<Track> tracks) {
    QFuture<std::optional<QString>> naming = askNewPlaylistName(screen, album.album);
    const std::optional<QString> name = co_await naming;
    // No name means the question was cancelled, and the action ends without a message.
    if (!name || !screen) co_return;
    auto creating = container->notifier(playlistsProvider).createPlaylist(*name);
    const std::optional<QString> id = co_await creating;
    if (!screen) co_return;
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    // createPlaylist gives back only an id or nothing, so the reason for a failure is read from
    // the provider's state, with a general error text when it holds none.
    if (!id) {
        // Nothing was made, so nothing goes into an older playlist.
        SnackBar::show(screen,
                       container->read(playlistsProvider).errorMessage.value_or(AppLocalizations::of(screen).error()),
                       kAlbumSnack, red);
        co_return;
    }
    // The tracks are added only once the playlist has an id. If this step fails, the error is
    // shown and the playlist just made stays.
    auto adding = container->notifier(playlistsProvider).addTracksToPlaylist(*id, idsOf(tracks));
    const Result<int> added = co_await adding;
    if (!screen) co_return;
    if (!added) {
        SnackBar::show(screen, QString::fromStdString(added.errorMessage()), kAlbumSnack, red);
        co_return;
    }
    SnackBar::show(screen, AppLocalizations::of(screen).playlistCreatedWithTracks(*name, added.value()), kAlbumSnack);
}

// The screen must be alive at the call, because its texts are read before the first wait;
// showAlbumMenu tests it just before calling.
QCoro::Task<> confirmAlbumRemoval(QPointer<QWidget> screen, ProviderContainer* container, AlbumInfo album,
                                  QList<Track> tracks) {
    const AppLocalizations& t = AppLocalizations::of(screen);
    InWindowDialog::Texts texts;
    texts.title = t.removeAlbumQuestion(album.album);
    texts.body = t.removeAlbumBody(tracks.size());
    texts.cancel = t.cancel();
    texts.confirm = t.remove();
    texts.destructive = true;
    QFuture<bool> asking = InWindowDialog::confirm(screen, texts, QStringLiteral("removeAlbumDialog"));
    // The order matters: the answer is awaited first, and only then is the screen tested, since it
    // may have closed along with the dialog.
    if (!co_await asking || !screen) co_return;
    // Hidden, not deleted: the files stay on disk and the album leaves every list.
    auto hiding = container->notifier(libraryProvider).hideTracksFromLibrary(tracks);
    const Result<void> hidden = co_await hiding;
    if (!hidden && screen) {
        SnackBar::show(screen, QString::fromStdString(hidden.errorMessage()), kAlbumSnack,
                       QColor::fromRgba(TorvelinaColors::error));
    }
}

}  // namespace

// Counts by id, through a set so that a long playlist is not searched again for each track. An
// album of a, b and c against a playlist of b and x gives 2. The result is 0 when all are held,
// and also for an empty album.
int tracksMissingFrom(const QList<Track>& albumTracks, const Playlist& playlist) {
    const QSet<QString> held(playlist.trackIds.cbegin(), playlist.trackIds.cend());
    int missing = 0;
    for (const Track& t : albumTracks) {
        if (!held.contains(t.id)) ++missing;
    }
    return missing;
}

QCoro::Task<> AlbumsTab::showAlbumMenu(QPointer<QWidget> screen, ProviderContainer* container, AlbumInfo album,
                                       QList<Track> tracks, QPoint globalPosition) {
    // An empty album has to stop here: nothing would be missing from any playlist, and the menu
    // would mark them all as already holding it.
    if (!screen || !container || tracks.isEmpty()) co_return;
    OverlayLayer* layer = OverlayLayer::of(screen);
    // A layer without any size has no room to place the popup in.
    if (!layer || layer->size().isEmpty()) co_return;
    // The playlists as they are when the menu opens.
    const QList<Playlist> playlists = container->read(playlistsProvider).playlists;
    const PlayerSkin& skin = SkinScope::of(screen);
    const AppLocalizations& t = AppLocalizations::of(screen);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);

    QList<TrackMenuPopup::Entry> entries;
    entries.append({QStringLiteral("albumMenuHeader"), icons::albumRounded, t.addAlbumNamed(album.album), skin.textPrimary,
                    {}, false, true});
    if (playlists.isEmpty()) {
        entries.append({QStringLiteral("albumMenuNoPlaylists"), icons::playlistAddRounded, t.noPlaylistsYetShort(),
                        skin.textMuted, {}, false, false, true});
    }
    // For an album of 10 tracks with 7 in the playlist, `missing` is 3 and the entry offers to add
    // 3. At 0 the entry gets a check mark and is disabled, as there is nothing to add. The entry's
    // id is the playlist's id, which the code after the popup compares with the choice.
    for (qsizetype i = 0; i < playlists.size(); ++i) {
        const int missing = tracksMissingFrom(tracks, playlists[i]);
        TrackMenuPopup::Entry entry{playlists[i].id, icons::playlistAddRounded, playlists[i].name, skin.textPrimary};
        entry.dividerAbove = i == 0;
        if (missing == 0) {
            entry.icon = icons::checkCircleRounded;
            entry.color = skin.accent;
            entry.detail = t.albumAlreadyAdded();
            entry.enabled = false;
        } else {
            entry.detail = t.addNTracks(missing);
        }
        entries.append(entry);
    }
    // These two entries follow the playlists whether or not there are any, so an album can start
    // the first playlist.
    entries.append({kCreateForAlbum, icons::addRounded, t.createNewPlaylist(), skin.textPrimary, {}, true, false, true});
    entries.append({kRemoveAlbum, icons::playlistRemoveRounded, t.removeAlbumFromLibrary(), red, {}, true, false, true});

    // The popup is a child of the layer, so the click's global position has to be turned into the
    // layer's own coordinates.
    auto* popup = new TrackMenuPopup(entries, skin.surface, layer->mapFromGlobal(globalPosition), layer);
    popup->setObjectName(QStringLiteral("albumMenu"));
    layer->open(popup);
    QFuture<QString> choosing = popup->choice();
    const QString chosen = co_await choosing;
    // An empty answer means that nothing was chosen.
    if (chosen.isEmpty() || !screen) co_return;
    if (chosen == kCreateForAlbum) {
        startDetached(createPlaylistWithAlbum(screen, container, album, tracks), "making a playlist of an album");
        co_return;
    }
    if (chosen == kRemoveAlbum) {
        auto removing = confirmAlbumRemoval(screen, container, album, tracks);
        co_await removing;
        co_return;
    }
    // The choice is looked up in the list the menu was built from, not in the provider's present
    // one, so it matches what the user saw. An id that belongs to no playlist does nothing.
    for (const Playlist& playlist : playlists) {
        if (playlist.id != chosen) continue;
        auto adding = addAlbumToPlaylist(screen, container, album, tracks, playlist);
        co_await adding;
        co_return;
    }
}

AlbumsTab::AlbumsTab(ProviderContainer* container, OpenOptions openOptions, QWidget* parent)
    : QStackedWidget(parent), container_(container), openOptions_(std::move(openOptions)) {
    setObjectName(QStringLiteral("albumsTab"));
    grid_ = new AlbumGridView(this);
    grid_->setObjectName(QStringLiteral("albumsGrid"));
    addWidget(grid_);
    nothing_ = new QLabel(this);
    nothing_->setObjectName(QStringLiteral("albumsNotFound"));
    nothing_->setAlignment(Qt::AlignCenter);
    addWidget(nothing_);

    contents_ = new QWidget(this);
    contents_->setObjectName(QStringLiteral("albumContents"));
    auto* column = new QVBoxLayout(contents_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cover_ = new CoverSquare(52, 160);
    header_ = new OpenedListHeader(cover_, contents_);
    header_->setObjectName(QStringLiteral("albumHeader"));
    column->addWidget(header_);
    TrackRowOptions rowOptions;
    rowOptions.showTrackNumber = true;
    rowOptions.container = container_;
    tracks_ = new TrackListView(rowOptions, contents_);
    tracks_->setObjectName(QStringLiteral("albumTracks"));
    column->addWidget(tracks_, 1);
    addWidget(contents_);

    // The key is kept rather than the row, because rows shift when the library changes while an
    // album is open.
    connect(grid_, &AlbumGridView::tapped, this, [this](int row) { openAlbum(grid_->albums()->album(row).key); });
    connect(grid_, &AlbumGridView::menuRequested, this, [this](int row, QPoint at) {
        // The album and its tracks are taken when the menu is asked for and passed on by value, so
        // a library state that arrives while the menu is open does not change what it acts on.
        const AlbumInfo album = grid_->albums()->album(row);
        startDetached(showAlbumMenu(this, container_, album, state_.tracksByAlbum(album.key), at), "the album menu");
    });
    connect(header_, &OpenedListHeader::backRequested, this, &AlbumsTab::closeAlbum);
    connect(header_, &OpenedListHeader::playRequested, this, [this] { playAlbumFrom(0, true); });
    connect(tracks_, &TrackListView::tapped, this, [this](int row) { playAlbumFrom(row, false); });
    // Options on a long press are the owner's business: the tab passes the track and its own label
    // for removal, and does nothing when no callback was given.
    connect(tracks_, &TrackListView::longPressed, this, [this](int row) {
        if (openOptions_) openOptions_(tracks_->rows()->track(row), AppLocalizations::of(this).removeFromAlbum());
    });
    connect(tracks_, &TrackListView::contextMenuAt, this, [this](int row, QPoint at) {
        if (!container_) return;
        TrackContextMenuOptions options;
        options.hideFromLibraryLabel = AppLocalizations::of(this).removeFromAlbum();
        startDetached(showTrackContextMenu(this, container_, tracks_->rows()->track(row), at, options),
                      "the track context menu");
    });
    connect(tracks_, &TrackListView::favoriteToggled, this, [this](int row) {
        startDetached(toggleFavoriteWithUndo(this, container_, tracks_->rows()->track(row).id), "toggling a favourite");
    });
    // This has to follow the creation of all three pages, since it sets texts on the label and the
    // header and then refreshes the grid and the track list.
    refreshTexts();
    refresh();

    tracks_->followPlayer(container_);
}

AlbumsTab::~AlbumsTab() = default;

// Favourites are handed to the rows here because refresh() does not touch them, and it leaves the
// rows alone when the tracks are unchanged.
void AlbumsTab::setLibraryState(const LibraryState& state) {
    state_ = state;
    QSet<QString> favorites(state.favoriteTrackIds().ids().cbegin(), state.favoriteTrackIds().ids().cend());
    tracks_->rows()->setFavorites(std::move(favorites));
    refresh();
}

// A remembered key is not enough: the album must also be in the current state. This agrees with
// refresh(), which shows the grid for a key that is no longer found.
bool AlbumsTab::albumShown() const {
    if (!openKey_) return false;
    for (const AlbumInfo& album : state_.albums()) {
        if (album.key == *openKey_) return true;
    }
    return false;
}

void AlbumsTab::openAlbum(const QString& key) {
    openKey_ = key;
    // One list view serves all albums, so without this a new album would open at the scroll
    // position of the last one.
    tracks_->verticalScrollBar()->setValue(0);
    refresh();
}

void AlbumsTab::closeAlbum() {
    openKey_.reset();
    refresh();
}

void AlbumsTab::refresh() {
    // The grid is updated even while an album is open, so it is current when the user goes back.
    grid_->albums()->setAlbums(state_.albums());
    // An empty library shows the label but leaves openKey_ as it is.
    if (state_.albums().isEmpty()) {
        setCurrentWidget(nothing_);
        return;
    }
    const AlbumInfo* open = nullptr;
    for (const AlbumInfo& album : state_.albums()) {
        if (openKey_ && album.key == *openKey_) open = &album;
    }
    if (!open) {
        // An album that left the library keeps its key: it opens again when it comes back.
        setCurrentWidget(grid_);
        return;
    }
    const QList<Track>& tracks = state_.tracksByAlbum(open->key);
    // The rows are replaced only when the tracks differ, so a state that changed elsewhere, for
    // example in its favourites, does not reload the open list.
    if (tracks_->rows()->tracks() != tracks) tracks_->rows()->setTracks(tracks);
    cover_->setSource(open->albumArtPath);
    header_->setTexts(open->album, AppLocalizations::of(this).artistDotTracks(open->artist, tracks.size()));
    header_->setPlayEnabled(!tracks.isEmpty());
    setCurrentWidget(contents_);
}

// The whole album is passed as the queue together with the row to start from. The header's button
// gives row 0 and asks for the player page; a tap on the fifth track gives row 4 and stays on the
// list. Without a container nothing is played.
void AlbumsTab::playAlbumFrom(int row, bool openPlayer) {
    if (!container_) return;
    startDetached(playQueueAndOpenPlayer(this, queueStartActions(container_), tracks_->rows()->tracks(), row,
                                         openPlayer ? OpenPlayer::yes : OpenPlayer::no),
                  "playing an album");
}

// It ends in refresh() because the header's line with the artist and the number of tracks is a
// translated text too, and is made there.
void AlbumsTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    nothing_->setText(t.albumsNotFound());
    nothing_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    header_->setToolTips(t.backToAlbums(), t.playAlbum());
    refresh();
}

// Texts and colours are renewed before the base class handles the event.
bool AlbumsTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QStackedWidget::event(event);
}

}  // namespace torvelina::library
