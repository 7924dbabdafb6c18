/*
 * Picks one back action from a snapshot of what the library page has open, and separately tells
 * whether that action uses up the back. The order of the checks is the priority, so moving one
 * changes which layer closes first.
 */
#include "app/features/library/presentation/utils/library_back_rule.h"

namespace torvelina::library {

LibraryBackAction libraryBackAction(const LibraryBackInputs& in) {
    if (!in.mounted || !in.libraryShown) return LibraryBackAction::notConsumed;
    if (in.playlistOpen) return LibraryBackAction::closePlaylist;
    if (in.historyOpen) return LibraryBackAction::closeHistory;
    if (!in.shownSection) return LibraryBackAction::notConsumed;
    switch (*in.shownSection) {
        case LibrarySection::folders:
            return in.folderOpen ? LibraryBackAction::folderUp : LibraryBackAction::notConsumed;
        case LibrarySection::artists:
            return in.artistOpen ? LibraryBackAction::closeArtist : LibraryBackAction::notConsumed;
        case LibrarySection::albums:
            if (!in.albumOpen) return LibraryBackAction::notConsumed;
            // No state is kept here, so the next back closes a requested album only once
            // albumFromRequest comes in false.
            return in.albumFromRequest ? LibraryBackAction::releaseRequestedAlbum : LibraryBackAction::closeAlbum;
        case LibrarySection::playlists:
        case LibrarySection::cloud:
        case LibrarySection::tracks: return LibraryBackAction::notConsumed;
    }
    // Reached only by a section value outside the cases above.
    return LibraryBackAction::notConsumed;
}

bool libraryBackConsumed(LibraryBackAction action) {
    return action != LibraryBackAction::notConsumed && action != LibraryBackAction::releaseRequestedAlbum;
}

}  // namespace torvelina::library
