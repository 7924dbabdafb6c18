/*
 * Turns requests held in providers, changes of the playing track and the system back into calls on
 * the page and its tabs. The listeners set up in the constructor only queue work with a zero
 * timer; the queued step then changes the page and sets the provider back to none. That reset
 * reaches the same listener again, which returns at once on an empty value, so no loop arises. The
 * back handler works the other way round: it gathers what is open into one record, lets the back
 * rule pick an action and carries that action out immediately. The flag for an album opened by
 * request is shared between both paths.
 */
#include "app/features/library/presentation/pages/library_page_requests.h"

#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/pages/artists_tab.h"
#include "app/features/library/presentation/pages/folders_tab.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/utils/library_back_rule.h"
#include "platform/state/async_tasks.h"

#include <QTimer>

namespace torvelina::library {

namespace {

// Sets a request back to none.
template <class P>
void clearLibraryRequest(ProviderContainer* container, const P& provider) {
    container->notifier(provider).set(std::nullopt);
}

}  // namespace

LibraryPageRequests::LibraryPageRequests(LibraryPage* page, ProviderContainer* container)
    : QObject(page), page_(page), container_(container) {
    // Without a container nothing is subscribed or registered, and the object stays idle.
    if (!container_) return;
    // Each listener hears the current value first, so a request written before the page existed
    // acts now.
    album_ = container_->watch(requestedLibraryAlbumProvider,
                               [this](const std::optional<QString>& key) { openRequestedAlbum(key); });
    section_ = container_->watch(librarySectionRequestProvider,
                                 [this](const std::optional<LibrarySection>& section) { openRequestedSection(section); });
    reveal_ = container_->watch(revealFolderProvider,
                                [this](const std::optional<RevealFolderRequest>& request) { showInFolder(request); });
    // The playing track is noted before listening starts, so the track already on does not count
    // as a change.
    currentId_ = currentTrackIdOf(container_->read(playback::playerProvider));
    current_ = container_->listen(select(playback::playerProvider, &currentTrackIdOf),
                                  [this](const std::optional<QString>& id) { currentTrackChanged(id); });
    // The registration refers to the handlers object, so the shared pointer is kept beside it.
    // Members are destroyed in reverse order, which ends the registration before that pointer is
    // released.
    backHandlers_ = container_->read(backHandlersProvider);
    backRegistration_ = std::make_unique<BackHandlerRegistration>(*backHandlers_, [this] { return takeSystemBack(); });
}

LibraryPageRequests::~LibraryPageRequests() = default;

void LibraryPageRequests::openRequestedAlbum(const std::optional<QString>& key) {
    if (!key || key->trimmed().isEmpty()) return;
    // The key is copied into the timer because the provider's value may change before it fires.
    // With this object as context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this, key = *key] {
        albumFromRequest_ = true;
        if (AlbumsTab* albums = page_->albumsTab()) albums->openAlbum(key);
        // The album is opened even when the albums section is missing from the order; only the
        // switch of tabs depends on it.
        if (page_->sectionOrder().contains(LibrarySection::albums)) page_->showSection(LibrarySection::albums);
        clearLibraryRequest(container_, requestedLibraryAlbumProvider);
    });
}

void LibraryPageRequests::openRequestedSection(const std::optional<LibrarySection>& section) {
    if (!section) return;
    QTimer::singleShot(0, this, &LibraryPageRequests::applySectionRequest);
}

// Reads the provider again instead of taking the value that queued it. If two sections are
// requested before the first timer fires, both runs see the second one.
void LibraryPageRequests::applySectionRequest() {
    const std::optional<LibrarySection> section = container_->read(librarySectionRequestProvider);
    if (!section) return;
    if (page_->sectionOrder().contains(*section)) page_->showSection(*section);
    QTimer::singleShot(0, this, [this] { clearLibraryRequest(container_, librarySectionRequestProvider); });
}

void LibraryPageRequests::showInFolder(const std::optional<RevealFolderRequest>& request) {
    if (!request) return;
    QTimer::singleShot(0, this, [this, request = *request] {
        // Sections not made yet have nothing open.
        if (page_->isSectionMade(LibrarySection::albums)) page_->albumsTab()->closeAlbum();
        if (page_->isSectionMade(LibrarySection::artists)) page_->artistsTab()->closeArtist();
        if (page_->isSectionMade(LibrarySection::playlists)) {
            page_->playlistsTab()->closePlaylist();
            page_->playlistsTab()->setHistoryOpen(false);
        }
        // The album has just been closed, so back must no longer treat one as opened by request.
        albumFromRequest_ = false;
        FoldersTab* folders = page_->foldersTab();
        if (folders) folders->openFolder(request.folderPath);
        if (page_->sectionOrder().contains(LibrarySection::folders))
            page_->showSection(LibrarySection::folders);
        // Cleared before the check for a missing tab, so the request is used up either way.
        clearLibraryRequest(container_, revealFolderProvider);
        if (!folders) return;
        folders->revealTrack(request.trackPath);
        // The scroll waits kRevealScrollDelayMs after the track is marked. The tab is the timer's
        // context, so the raw pointer is not used once the tab is gone.
        QTimer::singleShot(kRevealScrollDelayMs, folders, [folders] {
            startDetached(folders->bringRevealedRowIntoView(), "showing a track in its folder");
        });
    });
}

void LibraryPageRequests::currentTrackChanged(const std::optional<QString>& id) {
    // A repeated id is ignored, but an empty one is still stored: after "a", none, "a", the second
    // "a" counts as a change.
    const bool changed = id && id != currentId_;
    currentId_ = id;
    if (!changed) return;
    // The tracks tab follows by itself, where it learns the new row.
    QTimer::singleShot(0, this, [this, id = *id] {
        // Checked when the timer fires, so a section switch made in between is respected.
        if (page_->shownSection() != LibrarySection::folders) return;
        if (FoldersTab* folders = page_->foldersTab()) folders->followPlaying(id);
    });
}

bool LibraryPageRequests::takeSystemBack() {
    LibraryBackInputs in;
    in.libraryShown = container_ && container_->read(navigationIndexProvider) == 0;
    // Asking for a tab would make its section, so each one is first checked with isSectionMade; a
    // section not made counts as having nothing open.
    PlaylistsTab* playlists =
        page_->isSectionMade(LibrarySection::playlists) ? page_->playlistsTab() : nullptr;
    in.playlistOpen = playlists && playlists->view() == PlaylistsTabView::playlist;
    in.historyOpen = playlists && playlists->view() == PlaylistsTabView::history;
    const int index = page_->tabBar()->currentIndex();
    // Tabs stand in the same order as sectionOrder, so the tab index picks the section. With no
    // current tab the index is -1 and the field keeps its default.
    if (index >= 0 && index < page_->sectionOrder().size()) in.shownSection = page_->sectionOrder()[index];
    in.folderOpen =
        page_->isSectionMade(LibrarySection::folders) && page_->foldersTab()->openFolderPath().has_value();
    in.artistOpen =
        page_->isSectionMade(LibrarySection::artists) && page_->artistsTab()->openArtistName().has_value();
    in.albumOpen =
        page_->isSectionMade(LibrarySection::albums) && page_->albumsTab()->openAlbumKey().has_value();
    in.albumFromRequest = albumFromRequest_;
    const LibraryBackAction action = libraryBackAction(in);
    switch (action) {
        case LibraryBackAction::notConsumed: break;
        case LibraryBackAction::closePlaylist: playlists->closePlaylist(); break;
        case LibraryBackAction::closeHistory: playlists->setHistoryOpen(false); break;
        case LibraryBackAction::folderUp: page_->foldersTab()->goUp(); break;
        case LibraryBackAction::closeArtist: page_->artistsTab()->closeArtist(); break;
        case LibraryBackAction::closeAlbum: page_->albumsTab()->closeAlbum(); break;
        // Only the flag is dropped here; the album itself is left open.
        case LibraryBackAction::releaseRequestedAlbum: albumFromRequest_ = false; break;
    }
    return libraryBackConsumed(action);
}

}  // namespace torvelina::library
