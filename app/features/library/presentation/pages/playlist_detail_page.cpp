/*
 * Builds the page of one playlist and keeps it in step with the app's state. Changes in the
 * playlists or the library run refresh(), which works out the shown tracks again from the stored
 * ids and swaps the list for an empty view when there are none; a change of the current track
 * scrolls the list to its row. User actions do not edit the shown rows: they go to the playlists
 * notifier, and the page redraws when that state comes back through its subscription. Work that
 * has to wait, such as dialogs, pickers and store calls, runs in static coroutines that hold the
 * page by QPointer and look at it again after a wait before touching it.
 */
#include "app/features/library/presentation/pages/playlist_detail_page.h"

#include "app/core/navigation/overlay_layer.h"
#include "app/core/navigation/tab_history.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/pages/playlist_pickers.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/track_context_menu.h"
#include "app/features/library/presentation/utils/music_folder_picker.h"
#include "app/features/library/presentation/widgets/list_totals.h"
#include "app/features/library/presentation/widgets/playlist_add_menu.h"
#include "app/features/library/presentation/widgets/playlist_track_list.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;

constexpr auto kPlaylistPageSnack = 3s;
constexpr int kPlaylistPlayerIndex = 1;
// In milliseconds, the unit QPropertyAnimation::setDuration takes.
constexpr int kFollowMs = 300;
constexpr MaterialIcon kAddToPlaylistIcon{"add_circle_outline", MaterialIcon::Style::round};
constexpr MaterialIcon kPlayPlaylistIcon{"play_circle_filled", MaterialIcon::Style::round};

// A set gives the pickers a quick test for tracks already in the playlist; an id stored twice
// counts once here.
QSet<QString> playlistIdSet(const QStringList& ids) { return QSet<QString>(ids.cbegin(), ids.cend()); }

// Keeps the order of the tracks and any repeats, so tracks reach the store in the order in which
// they were selected.
QStringList playlistIdsOf(const QList<playback::Track>& tracks) {
    QStringList ids;
    ids.reserve(tracks.size());
    for (const playback::Track& t : tracks) ids << t.id;
    return ids;
}

}  // namespace

// These lambdas are not coroutines themselves: each returns the task of the function it calls, so
// no coroutine frame depends on the lambda staying alive. setComputerPickers can replace the pair,
// and an empty function makes its import end without doing anything.
PlaylistDetailPage::ComputerPickers PlaylistDetailPage::libraryPickers() {
    return {[](QPointer<QWidget> parent) { return pickMusicFolder(parent); },
            [](QPointer<QWidget> parent) { return pickMusicFiles(parent); }};
}

// The order inside matters: the widgets are built first, then refreshTexts() styles them, then the
// subscriptions start, and refresh() fills the page last. current_ is copied from the member
// opening_, not from the parameter, which has been moved from by then; this relies on opening_
// being declared before current_.
PlaylistDetailPage::PlaylistDetailPage(ProviderContainer* container, playback::Playlist opening,
                                       std::function<void()> onBack, QWidget* parent)
    : QWidget(parent),
      container_(container),
      opening_(std::move(opening)),
      current_(opening_),
      onBack_(std::move(onBack)),
      pickers_(libraryPickers()) {
    setObjectName(QStringLiteral("playlistDetailPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    auto* header = new QHBoxLayout;
    back_ = new IconButton(icons::arrowBackRounded, 24, this);
    back_->setObjectName(QStringLiteral("playlistBack"));
    back_->setFixedSize(40, 40);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (onBack_) onBack_();
    });
    header->addWidget(back_);
    auto* centre = new QVBoxLayout;
    centre->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("playlistTitle"));
    title_->setAlignment(Qt::AlignCenter);
    centre->addWidget(title_);
    totals_ = new ListTotals(this);
    totals_->setObjectName(QStringLiteral("playlistTotals"));
    totals_->setAlignment(Qt::AlignCenter);
    centre->addWidget(totals_);
    header->addLayout(centre, 1);
    add_ = new IconButton(kAddToPlaylistIcon, 26, this);
    add_->setObjectName(QStringLiteral("playlistAdd"));
    add_->setFixedSize(40, 40);
    connect(add_, &QAbstractButton::clicked, this, &PlaylistDetailPage::openAddMenu);
    header->addWidget(add_);
    play_ = new IconButton(kPlayPlaylistIcon, 30, this);
    play_->setObjectName(QStringLiteral("playlistPlay"));
    play_->setFixedSize(44, 44);
    connect(play_, &QAbstractButton::clicked, this, [this] {
        // shown_ is read at the moment of the click, so the button plays what the page shows now,
        // not what it showed when it was built.
        if (!container_ || shown_.tracks.isEmpty()) return;
        startDetached(container_->notifier(playback::playerProvider).setPlaylist(shown_.tracks, 0), "playing a playlist");
        // Starting from the header also goes to another tab; a tap on a row below starts playback
        // and leaves the user on this page.
        container_->notifier(tabHistoryProvider).goTo(kPlaylistPlayerIndex);
    });
    header->addWidget(play_);
    column->addLayout(header);
    column->addSpacing(6);

    list_ = new PlaylistTrackList(container_, this);
    column->addWidget(list_, 1);
    connect(list_, &TrackListView::tapped, this, [this](int row) {
        // The row number comes from the list, so it is checked against shown_ before use. The
        // whole shown list becomes the play queue and the row is its starting index: tapping row 2
        // of 5 queues all five and starts at the third.
        if (!container_ || row < 0 || row >= shown_.tracks.size()) return;
        startDetached(container_->notifier(playback::playerProvider).setPlaylist(shown_.tracks, row), "playing a playlist");
    });
    connect(list_, &TrackListView::removeClicked, this, &PlaylistDetailPage::requestRemoval);
    connect(list_, &TrackListView::contextMenuAt, this, [this](int row, QPoint at) {
        if (row < 0 || row >= shown_.tracks.size()) return;
        // Copied, because the menu stays open while the playlist may change; by the time an entry
        // is chosen the same row number could mean another track.
        const playback::Track track = shown_.tracks[row];
        TrackContextMenuOptions options;
        // Removal from the menu is not asked.
        options.onRemoveFromPlaylist = [page = QPointer(this), track] {
            if (page) startDetached(removeTrack(page, track), "removing a track from a playlist");
        };
        startDetached(showTrackContextMenu(this, container_, track, at, std::move(options)), "the track menu");
    });
    connect(list_, &PlaylistTrackList::reorderRequested, this, &PlaylistDetailPage::reorderShown);
    connect(list_, &PlaylistTrackList::swipeRemovalRequested, this, [this](int row) {
        // A swipe whose row no longer exists starts no question, so the swiped row is settled
        // here; otherwise swipeRemoval() does it at the end.
        if (row < 0 || row >= shown_.tracks.size()) return list_->settleSwipe();
        startDetached(swipeRemoval(this, shown_.tracks[row]), "removing a track from a playlist");
    });
    // One animation serves all follow scrolls, so a new one can stop the one still running instead
    // of competing with it for the scroll bar.
    follow_ = new QPropertyAnimation(list_->verticalScrollBar(), "value", this);
    follow_->setDuration(kFollowMs);
    follow_->setEasingCurve(QEasingCurve::OutCubic);

    // Shares the column with the list at the same stretch; refresh() shows one of the two, and
    // that one takes the space.
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("playlistEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    auto* emptyIcon = new IconButton(icons::queueMusicRounded, 72, empty_);
    // Disabled because it serves as a picture and must not react to clicks.
    emptyIcon->setEnabled(false);
    emptyIcon->setFixedSize(88, 88);
    emptyIcon->setIconColor(SkinScope::of(this).textMuted);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addSpacing(12);
    auto* emptyAdd = new QPushButton(empty_);
    emptyAdd->setObjectName(QStringLiteral("playlistAddMusic"));
    emptyAdd->setCursor(Qt::PointingHandCursor);
    connect(emptyAdd, &QPushButton::clicked, this, &PlaylistDetailPage::openAddMenu);
    // The member is a plain QWidget pointer. refreshTexts() casts it back to QPushButton without a
    // check, so whatever is stored here must be one.
    emptyAdd_ = emptyAdd;
    emptyColumn->addWidget(emptyAdd, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    column->addWidget(empty_, 1);

    // Must come after the widgets above exist, since it uses their pointers without testing them.
    refreshTexts();
    if (container_) {
        playlists_ = container_->watch(playlistsProvider, [this](const PlaylistsState&) { refresh(); });
        library_ = container_->watch(select(libraryProvider, [](const LibraryState& s) { return s.tracks(); }),
                                     [this](const QList<playback::Track>&) { refresh(); });
        // Narrows the player state to the two values the rows need, so the callback does not deal
        // with the rest of it.
        const auto playerFields = [](const playback::PlayerState& s) { return std::pair(currentTrackIdOf(s), s.isPlaying()); };
        // Read before watching, so that the first change has a true previous track to be compared
        // with and the first showing knows which row to scroll to.
        currentId_ = currentTrackIdOf(container_->read(playback::playerProvider));
        player_ = container_->watch(select(playback::playerProvider, playerFields),
                                    [this](const std::pair<std::optional<QString>, bool>& now) {
                                        list_->rows()->setPlayer(now.first, now.second);
                                        // Stores the new id and hands back the old one in one
                                        // step. When only the playing flag changed the two are
                                        // equal, and followTrack() leaves the scroll position
                                        // alone, so pausing does not move the list.
                                        const auto previous = std::exchange(currentId_, now.first);
                                        followTrack(previous, now.first);
                                    });
        marked_ = container_->watch(markedTrackIdProvider,
                                    [this](const std::optional<QString>& id) { list_->rows()->setMarked(id); });
    }
    refresh();
}

// The members, subscriptions included, are destroyed before the QWidget base deletes the child
// widgets that the callbacks use.
PlaylistDetailPage::~PlaylistDetailPage() = default;

// Rebuilds the page from the current state and can be run at any time after the widgets exist.
// Without a container it shows the playlist it was opened with against an empty library.
void PlaylistDetailPage::refresh() {
    if (container_) {
        // Starts from the playlist as it was opened, so when the state holds none with this id the
        // page still has a name and an id. Either way current_.id equals opening_.id, which lets
        // the store calls below use it.
        current_ = opening_;
        for (const playback::Playlist& p : container_->read(playlistsProvider).playlists) {
            if (p.id == opening_.id) current_ = p;
        }
        libraryTracks_ = container_->read(libraryProvider).tracks();
    }
    title_->setText(current_.name);
    ShownPlaylistTracks next = shownPlaylistTracks(current_.trackIds, libraryTracks_);
    // Many state changes do not touch this playlist's rows; comparing first spares the list a
    // reset and the totals a new count.
    if (next != shown_) {
        shown_ = std::move(next);
        // The offset is taken before the rows are replaced and put back after, so the list stays
        // where the user left it. If the new list is shorter, the scroll bar limits the value to
        // its own range.
        QScrollBar* bar = list_->verticalScrollBar();
        const int offset = bar->value();
        list_->rows()->setTracks(shown_.tracks);
        bar->setValue(offset);
        totals_->setTracks(shown_.tracks);
    }
    const bool none = shown_.tracks.isEmpty();
    list_->setVisible(!none);
    empty_->setVisible(none);
    play_->setVisible(!none);
}

// Sets what depends on language or skin, and runs again from event() when either changes. Text or
// colour that should follow such a change belongs here rather than in the constructor.
void PlaylistDetailPage::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    totals_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(skin.textSecondary.name()));
    back_->setIconColor(skin.accent);
    back_->setToolTip(t.back());
    add_->setIconColor(skin.accent);
    add_->setToolTip(t.addToPlaylist());
    play_->setIconColor(skin.accent);
    play_->setToolTip(t.play());
    emptyText_->setText(t.playlistEmpty());
    emptyText_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    auto* emptyAdd = static_cast<QPushButton*>(emptyAdd_);
    emptyAdd->setText(t.addMusic());
    // The icon is drawn into a pixmap with a fixed colour and pixel ratio, so it has to be made
    // anew for another skin; a style sheet cannot recolour it.
    emptyAdd->setIcon(QIcon(MaterialIcons::pixmap(icons::addRounded, 20, skin.background, devicePixelRatioF())));
    emptyAdd->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 16px; "
                                           "padding: 10px 18px; font-weight: 700; font-size: 14px; }")
                                .arg(skin.background.name(), skin.accent.name()));
}

bool PlaylistDetailPage::event(QEvent* event) {
    // The event is still passed on to QWidget afterwards, so the base class handles it as usual.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QWidget::event(event);
}

void PlaylistDetailPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the list has its size, so that its scroll range is known.
    if (initialOffsetPending_) QTimer::singleShot(0, this, &PlaylistDetailPage::applyInitialOffset);
}

void PlaylistDetailPage::applyInitialOffset() {
    // Showing the page more than once before the event loop runs queues this more than once. The
    // flag lets the first call through and turns the rest away, so a later showing keeps the
    // user's own scroll position.
    if (!initialOffsetPending_) return;
    initialOffsetPending_ = false;
    // -1 stands for both no current track and a current track that is not in this playlist; either
    // becomes an empty optional for the offset calculation.
    const int row = currentId_ ? list_->rows()->rowOf(*currentId_) : -1;
    list_->verticalScrollBar()->setValue(initialPlaylistOffset(row >= 0 ? std::optional(row) : std::nullopt));
}

// Scrolls to the new current track. Nothing happens when playback has no track, the track is the
// same, the list is not on screen, or the track is not among the shown rows.
void PlaylistDetailPage::followTrack(const std::optional<QString>& previous, const std::optional<QString>& now) {
    if (!now || now == previous || !list_->isVisible()) return;
    const int row = list_->rows()->rowOf(*now);
    if (row < 0) return;
    QScrollBar* bar = list_->verticalScrollBar();
    // An empty answer means that the list should stay where it is. The present offset, the visible
    // height and the maximum go in, so the decision depends on what the user sees now.
    const auto target = playlistFollowOffset(row, bar->value(), list_->viewport()->height(), bar->maximum());
    if (!target) return;
    // A scroll still under way is stopped first, and the new one starts from where the bar stands,
    // so two quick track changes make one continued movement without a jump back.
    follow_->stop();
    follow_->setStartValue(bar->value());
    follow_->setEndValue(*target);
    follow_->start();
}

// Success and failure messages share this path; a failure adds the error colour, and otherwise the
// colour is left for the snack bar to choose.
void PlaylistDetailPage::report(const QString& message, bool failed) {
    SnackBar::show(this, message, kPlaylistPageSnack,
                   failed ? std::optional(QColor::fromRgba(TorvelinaColors::error)) : std::nullopt);
}

NormalizedPathCache& PlaylistDetailPage::pathKeys() {
    // The keys hold while the library's list is the same one.
    const void* tracks = container_ ? container_->read(libraryProvider).tracks().constData() : nullptr;
    if (tracks != pathKeysOf_) {
        pathKeys_.clear();
        pathKeysOf_ = tracks;
    }
    return pathKeys_;
}

void PlaylistDetailPage::reorderShown(int from, int to) {
    // Shown rows and stored positions differ when the playlist holds ids the library lacks. With
    // a, x, b stored and x unknown, the shown rows 0 and 1 are the stored entries 0 and 2, so row
    // numbers cannot go to the store as they are. When there is no move to make, the store is not
    // called.
    const auto move = storedMoveFor(shown_.storedIndexes, from, to);
    if (!move || !container_) return;
    startDetached(container_->notifier(playlistsProvider).reorderTrack(current_.id, move->first, move->second),
                  "moving a playlist track");
}

// Passes on a copy of the track, not the row, so changes in the list while the question is open
// cannot shift the removal to a neighbour.
void PlaylistDetailPage::requestRemoval(int row) {
    if (row < 0 || row >= shown_.tracks.size()) return;
    startDetached(requestTrackRemoval(this, shown_.tracks[row]), "removing a track from a playlist");
}

void PlaylistDetailPage::openAddMenu() { startDetached(showAddMenu(this), "the playlist's add menu"); }

void PlaylistDetailPage::startAdd(PlaylistAddSource source) {
    // There is no default case, so a compiler that warns about unhandled enumerators will point
    // here when a source is added.
    switch (source) {
        case PlaylistAddSource::libraryTracks: openTrackPicker(); break;
        case PlaylistAddSource::libraryFolder: openFolderPicker(); break;
        case PlaylistAddSource::computerFiles: startDetached(importComputerFiles(this), "adding files to a playlist"); break;
        case PlaylistAddSource::computerFolder:
            startDetached(importComputerFolder(this), "adding a folder to a playlist");
            break;
    }
}

// Static, with the page as a QPointer parameter: the coroutine frame keeps its own copy, which
// turns null if the page is destroyed while the sheet is open.
QCoro::Task<> PlaylistDetailPage::showAddMenu(QPointer<PlaylistDetailPage> page) {
    if (!page) co_return;
    GlassBottomSheet::Options options;
    options.borderRadius = 16;
    options.isScrollControlled = true;  // four two-line entries need more than the default cap on a short window
    QFuture<QVariant> closing = showGlassBottomSheet(
        page, SkinScope::of(page), [](GlassBottomSheet& sheet) -> QWidget* { return new PlaylistAddMenu(&sheet, &sheet); },
        options);
    const QVariant chosen = co_await closing;
    // The sheet answers with a name, and an answer that names no source ends the flow here without
    // a message.
    const auto source = playlistAddSourceNamed(chosen.toString());
    if (!page || !source) co_return;
    page->startAdd(*source);
}

// Asks, then removes. It finishes only after the store has answered, which swipeRemoval() relies
// on to know when the row can be settled.
QCoro::Task<> PlaylistDetailPage::requestTrackRemoval(QPointer<PlaylistDetailPage> page, playback::Track track) {
    if (!page) co_return;
    const AppLocalizations& t = AppLocalizations::of(page);
    InWindowDialog::Texts texts;
    texts.title = t.removeFromPlaylistQuestion();
    texts.body = t.removeFromPlaylistBody(track.title);
    texts.cancel = t.cancel();
    texts.confirm = t.delete_();
    texts.destructive = true;
    QFuture<bool> asking = InWindowDialog::confirm(page, texts, QStringLiteral("removeFromPlaylistDialog"));
    // The wait comes first and the page test second, because the page may go away while the
    // question is open. A refusal ends here with no message.
    if (!co_await asking || !page) co_return;
    auto removing = removeTrack(page, track);
    co_await removing;
}

QCoro::Task<> PlaylistDetailPage::swipeRemoval(QPointer<PlaylistDetailPage> page, playback::Track track) {
    auto removing = requestTrackRemoval(page, track);
    co_await removing;
    // Runs after a refusal, a failure and a removal alike, so a swiped row is not left in its
    // swiped position while the page exists.
    if (page) page->list_->settleSwipe();
}

QCoro::Task<> PlaylistDetailPage::removeTrack(QPointer<PlaylistDetailPage> page, playback::Track track) {
    if (!page || !page->container_) co_return;
    // Removes by track id rather than by position, so it does not matter if rows moved between the
    // request and this call.
    auto removing = page->container_->notifier(playlistsProvider).removeTrackFromPlaylist(page->current_.id, track.id);
    const Result<void> removed = co_await removing;
    if (!page) co_return;
    // A failed removal shows the store's reason. The shown rows were not changed beforehand, so
    // there is nothing to restore.
    if (!removed) co_return page->report(QString::fromStdString(removed.errorMessage()), true);
    page->report(AppLocalizations::of(page).removedFromPlaylist(track.title));
}

// Adds the chosen folder to the library first, then picks the folder's tracks out of the library
// and adds those to the playlist. A cancelled choice ends without a message.
QCoro::Task<> PlaylistDetailPage::importComputerFolder(QPointer<PlaylistDetailPage> page) {
    if (!page || !page->container_ || !page->pickers_.folder) co_return;
    auto picking = page->pickers_.folder(page.data());
    const std::optional<QString> folder = co_await picking;
    if (!folder || !page) co_return;
    auto adding = page->container_->notifier(libraryProvider).addDesktopMusicFolder(*folder);
    // Must finish before the library is read below, or the folder's new tracks would not be there
    // to select. What the library holds afterwards decides the outcome, and an empty selection
    // gets its own message.
    co_await adding;
    if (!page) co_return;
    const QList<playback::Track> tracks = page->container_->read(libraryProvider).tracks();
    auto finishing = addImportedTracks(page, selectTracksInsideFolder(tracks, *folder, page->pathKeys()),
                                       AppLocalizations::of(page).noSupportedMusicInFolder());
    co_await finishing;
}

// Works like importComputerFolder(), but matches the library's tracks against the chosen files;
// here an empty list stands for a cancelled choice.
QCoro::Task<> PlaylistDetailPage::importComputerFiles(QPointer<PlaylistDetailPage> page) {
    if (!page || !page->container_ || !page->pickers_.files) co_return;
    auto picking = page->pickers_.files(page.data());
    const QStringList files = co_await picking;
    if (files.isEmpty() || !page) co_return;
    auto adding = page->container_->notifier(libraryProvider).addDesktopMusicFiles(files);
    co_await adding;
    if (!page) co_return;
    const QList<playback::Track> tracks = page->container_->read(libraryProvider).tracks();
    auto finishing = addImportedTracks(page, selectTracksForFiles(tracks, files, page->pathKeys()),
                                       AppLocalizations::of(page).noSupportedMusicInFiles());
    co_await finishing;
}

// The common end of both computer imports. It uses container_ without a test, so callers must have
// made sure that it is set.
QCoro::Task<> PlaylistDetailPage::addImportedTracks(QPointer<PlaylistDetailPage> page, QList<playback::Track> selection,
                                                    QString emptyMessage) {
    if (!page) co_return;
    if (selection.isEmpty()) co_return page->report(emptyMessage);
    auto adding = page->container_->notifier(playlistsProvider).addTracksToPlaylist(page->current_.id, playlistIdsOf(selection));
    const Result<int> added = co_await adding;
    if (!page) co_return;
    if (!added) co_return page->report(QString::fromStdString(added.errorMessage()), true);
    // Fetched after the wait, so the message uses the texts in force when it is shown.
    const AppLocalizations& t = AppLocalizations::of(page);
    // The store answers how many tracks it added: 3 gives a message with that count, while 0 after
    // a non-empty selection is reported as all of them being there already.
    page->report(added.value() > 0 ? t.addedToPlaylistCount(added.value()) : t.allSelectedAlreadyInPlaylist());
}

void PlaylistDetailPage::openTrackPicker() {
    if (!container_) return;
    // The ids go in as they are at opening. The callback holds the page weakly and returns the
    // task of a static function that takes its arguments by value, so that task does not depend on
    // the lambda's captures.
    auto* picker = new TrackPickerPage(container_->read(libraryProvider).tracks(), playlistIdSet(current_.trackIds),
                                       [page = QPointer(this)](QStringList ids) { return addPickedTracks(page, std::move(ids)); },
                                       this);
    OverlayLayer::of(this)->open(picker);
}

QCoro::Task<> PlaylistDetailPage::addPickedTracks(QPointer<PlaylistDetailPage> page, QStringList ids) {
    // Confirming with nothing chosen is not an error: no store call is made and no message is
    // shown.
    if (ids.isEmpty() || !page || !page->container_) co_return;
    auto adding = page->container_->notifier(playlistsProvider).addTracksToPlaylist(page->current_.id, ids);
    const Result<int> added = co_await adding;
    if (!page) co_return;
    if (!added) co_return page->report(QString::fromStdString(added.errorMessage()), true);
    page->report(AppLocalizations::of(page).addedTracksCount(added.value()));
}

void PlaylistDetailPage::openFolderPicker() {
    if (!container_) return;
    LibraryFolders folders = libraryFoldersOf(container_->read(libraryProvider).tracks());
    // The callback needs the picker, which does not exist until the constructor taking that
    // callback has returned. Both therefore share this slot, which is filled right after
    // construction and read when a folder is chosen.
    auto picker = std::make_shared<QPointer<QWidget>>();
    auto* page = new FolderPickerPage(
        folders, playlistIdSet(current_.trackIds),
        [self = QPointer(this), picker, byFolder = folders.tracksByFolder](QString folder) {
            return addLibraryFolder(self, *picker, byFolder.value(folder));
        },
        this);
    *picker = page;
    OverlayLayer::of(this)->open(page);
}

QCoro::Task<> PlaylistDetailPage::addLibraryFolder(QPointer<PlaylistDetailPage> page, QPointer<QWidget> picker,
                                                   QList<playback::Track> tracks) {
    if (tracks.isEmpty() || !page || !page->container_) co_return;
    auto adding = page->container_->notifier(playlistsProvider).addTracksToPlaylist(page->current_.id, playlistIdsOf(tracks));
    const Result<int> added = co_await adding;
    if (!page) co_return;
    // Comes before the result is examined, so the picker closes on failure as well and the message
    // appears over the playlist page. If the user has already closed the picker, the pointer is
    // null, the cast gives null and nothing is dismissed.
    if (auto* entry = qobject_cast<OverlayEntry*>(picker.data())) entry->dismiss();
    if (!added) co_return page->report(QString::fromStdString(added.errorMessage()), true);
    page->report(AppLocalizations::of(page).addedTracksFromFolder(added.value()));
}

}  // namespace torvelina::library
