#pragma once
// One playlist, shown in place of the playlists list: a header with the way back, the name and
// the list totals, the add menu and play; the playlist's tracks in stored order (ids the library
// does not know stay stored, unshown); rows play from themselves, move by their handle, go by
// their remove button or a swipe towards the start (both asked first) or their context menu (at
// once). The page follows its playlist and the current track as they change, and adds tracks or
// folders from the library or from the computer; every add and removal reports what it did, or
// the store's reason when it could not.

#include "app/features/library/presentation/utils/playlist_rows.h"
#include "app/features/library/presentation/utils/playlist_track_selection.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class ListTotals;
class PlaylistTrackList;
enum class PlaylistAddSource;

class PlaylistDetailPage : public QWidget {
    Q_OBJECT
public:
    // The computer's choosers; the running program's are the library's own.
    struct ComputerPickers {
        std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget>)> folder;
        std::function<QCoro::Task<QStringList>(QPointer<QWidget>)> files;
    };
    static ComputerPickers libraryPickers();

    PlaylistDetailPage(ProviderContainer* container, playback::Playlist opening, std::function<void()> onBack,
                       QWidget* parent = nullptr);
    ~PlaylistDetailPage() override;

    void setComputerPickers(ComputerPickers pickers) { pickers_ = std::move(pickers); }

    const QString& playlistId() const { return opening_.id; }
    const playback::Playlist& currentPlaylist() const { return current_; }
    const ShownPlaylistTracks& shown() const { return shown_; }
    PlaylistTrackList* list() const { return list_; }
    QWidget* emptyView() const { return empty_; }
    IconButton* playButton() const { return play_; }
    IconButton* addButton() const { return add_; }
    IconButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    ListTotals* totals() const { return totals_; }

    void openAddMenu();
    void startAdd(PlaylistAddSource source);
    // Moves shown row `from` to where the list reports it dropped (`to` counts the row itself).
    void reorderShown(int from, int to);
    // The remove button's way: asks, then removes.
    void requestRemoval(int row);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshTexts();
    void followTrack(const std::optional<QString>& previous, const std::optional<QString>& now);
    void applyInitialOffset();
    void report(const QString& message, bool failed = false);
    NormalizedPathCache& pathKeys();

    static QCoro::Task<> showAddMenu(QPointer<PlaylistDetailPage> page);
    static QCoro::Task<> requestTrackRemoval(QPointer<PlaylistDetailPage> page, playback::Track track);
    static QCoro::Task<> removeTrack(QPointer<PlaylistDetailPage> page, playback::Track track);
    static QCoro::Task<> swipeRemoval(QPointer<PlaylistDetailPage> page, playback::Track track);
    static QCoro::Task<> importComputerFolder(QPointer<PlaylistDetailPage> page);
    static QCoro::Task<> importComputerFiles(QPointer<PlaylistDetailPage> page);
    static QCoro::Task<> addImportedTracks(QPointer<PlaylistDetailPage> page, QList<playback::Track> selection,
                                           QString emptyMessage);
    static QCoro::Task<> addPickedTracks(QPointer<PlaylistDetailPage> page, QStringList ids);
    static QCoro::Task<> addLibraryFolder(QPointer<PlaylistDetailPage> page, QPointer<QWidget> picker,
                                          QList<playback::Track> tracks);
    void openTrackPicker();
    void openFolderPicker();

    ProviderContainer* container_;
    playback::Playlist opening_;
    playback::Playlist current_;
    std::function<void()> onBack_;
    ComputerPickers pickers_;
    ShownPlaylistTracks shown_;
    QList<playback::Track> libraryTracks_;
    NormalizedPathCache pathKeys_;
    const void* pathKeysOf_ = nullptr;
    std::optional<QString> currentId_;
    bool initialOffsetPending_ = true;

    IconButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    ListTotals* totals_ = nullptr;
    IconButton* add_ = nullptr;
    IconButton* play_ = nullptr;
    PlaylistTrackList* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* emptyAdd_ = nullptr;
    QPropertyAnimation* follow_ = nullptr;
    Subscription playlists_;
    Subscription library_;
    Subscription player_;
    Subscription marked_;
};

}  // namespace torvelina::library
