#pragma once
// What the library page does with a system back: the first rule that applies wins. The playlist
// and the history list close first whatever tab shows; then the shown tab steps out of what it
// has open. An album opened from another screen lets its first back through to the caller (the
// main page's tab history) and stays open. On the desktop nothing asks: the shell has no system
// back, so the rule waits for the tabbed main page.

#include "app/features/library/domain/library_section.h"

#include <optional>

namespace torvelina::library {

struct LibraryBackInputs {
    bool mounted = true;
    bool libraryShown = true;  // the shell's section is the library page
    bool playlistOpen = false;
    bool historyOpen = false;
    std::optional<LibrarySection> shownSection;  // none: the tab index lies outside the order
    bool folderOpen = false;
    bool artistOpen = false;
    bool albumOpen = false;
    bool albumFromRequest = false;
};

enum class LibraryBackAction {
    notConsumed,
    closePlaylist,
    closeHistory,
    folderUp,
    closeArtist,
    closeAlbum,
    // Not consumed, and the album stays open; the next back closes it.
    releaseRequestedAlbum,
};

LibraryBackAction libraryBackAction(const LibraryBackInputs& in);
// Whether the page answers "consumed" for the action.
bool libraryBackConsumed(LibraryBackAction action);

}  // namespace torvelina::library
