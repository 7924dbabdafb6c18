#pragma once
// The library's albums tab: a grid of album cards, or one album opened in place under a bar with
// a back button and a play button. A card's right click or long press opens the album menu:
// add the album to a playlist, make a new playlist of it, or remove it from the library. The
// opened album stays open across tab switches and library updates; when it leaves the library
// the grid shows, and it opens again if it comes back.

#include "app/features/library/domain/library_state.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina::library {

class AlbumGridView;
class OpenedListHeader;
class CoverSquare;
class TrackListView;

// How many of the album's tracks a playlist does not hold yet.
int tracksMissingFrom(const QList<playback::Track>& albumTracks, const playback::Playlist& playlist);

class AlbumsTab : public QStackedWidget {
    Q_OBJECT
public:
    // `openOptions` opens a track's options sheet with the given label on its hide entry.
    using OpenOptions = std::function<void(const playback::Track&, const QString& hideLabel)>;

    AlbumsTab(ProviderContainer* container, OpenOptions openOptions, QWidget* parent = nullptr);
    ~AlbumsTab() override;

    void setLibraryState(const LibraryState& state);
    void openAlbum(const QString& key);
    void closeAlbum();
    const std::optional<QString>& openAlbumKey() const { return openKey_; }
    // Whether an album is shown in place now (its key is set and it is in the library).
    bool albumShown() const;

    AlbumGridView* grid() const { return grid_; }
    OpenedListHeader* albumHeader() const { return header_; }
    TrackListView* albumTracks() const { return tracks_; }

    // The album menu at a point of the screen; completes when the chosen action is done.
    static QCoro::Task<> showAlbumMenu(QPointer<QWidget> screen, ProviderContainer* container, AlbumInfo album,
                                       QList<playback::Track> tracks, QPoint globalPosition);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void refreshTexts();
    void playAlbumFrom(int row, bool openPlayer);

    ProviderContainer* container_;
    OpenOptions openOptions_;
    LibraryState state_;
    std::optional<QString> openKey_;
    AlbumGridView* grid_ = nullptr;
    QLabel* nothing_ = nullptr;
    QWidget* contents_ = nullptr;
    OpenedListHeader* header_ = nullptr;
    CoverSquare* cover_ = nullptr;
    TrackListView* tracks_ = nullptr;
};

}  // namespace torvelina::library
