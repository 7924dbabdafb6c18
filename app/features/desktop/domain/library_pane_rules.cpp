/*
 * Computes the pane's rows and a click's outcome from the library state and the open album's name,
 * keeping no state of its own. The caller stores what libraryPaneToggled returns and passes it in
 * again for the next rows.
 */
#include "app/features/desktop/domain/library_pane_rules.h"

namespace torvelina {

QList<LibraryPaneRow> libraryPaneRows(const library::LibraryState& library,
                                      const std::optional<QString>& openAlbum) {
    const QList<library::AlbumInfo>& albums = library.albums();
    QList<LibraryPaneRow> rows;
    // Reserves for the album rows alone; tracks of open albums may make the list grow.
    rows.reserve(albums.size());
    for (qsizetype a = 0; a < albums.size(); ++a) {
        rows.append({LibraryPaneRow::Kind::album, a, 0});
        if (!isLibraryPaneAlbumOpen(albums[a], openAlbum)) continue;
        // With two albums and the second open with two tracks, the rows are album 0, album 1,
        // track (1, 0) and track (1, 1).
        const qsizetype count = library.tracksByAlbum(albums[a].key).size();
        for (qsizetype t = 0; t < count; ++t) rows.append({LibraryPaneRow::Kind::track, a, t});
    }
    return rows;
}

bool isLibraryPaneAlbumOpen(const library::AlbumInfo& album, const std::optional<QString>& openAlbum) {
    return openAlbum && *openAlbum == album.album;
}

bool isLibraryPaneCurrentAlbum(const library::AlbumInfo& album,
                               const std::optional<playback::Track>& current) {
    return current && current->album == album.album;
}

std::optional<QString> libraryPaneToggled(const library::AlbumInfo& album,
                                          const std::optional<QString>& openAlbum) {
    if (isLibraryPaneAlbumOpen(album, openAlbum)) return std::nullopt;
    return album.album;
}

LibraryPanePlay libraryPanePlay(const QList<playback::Track>& albumTracks, const playback::Track& clicked) {
    if (albumTracks.isEmpty()) return {{clicked}, 0};
    for (qsizetype i = 0; i < albumTracks.size(); ++i) {
        // Matched by id, so changed tags do not matter; a click on the third track gives start
        // index 2.
        if (albumTracks[i].id == clicked.id) return {albumTracks, int(i)};
    }
    return {albumTracks, 0};
}

}  // namespace torvelina
