#pragma once
// The library's playlists tab. It shows, the first that applies: the open playlist (while it
// still exists: one deleted elsewhere closes), the play history, a spinner while the playlists
// load, or its root: the history row above the playlist cards, or above a hint to create one.
// A card opens its playlist in place; its menu button, a long press or a right click offer
// renaming (trimmed; a blank name is refused) and deleting (asked first).

#include "app/features/playback/domain/entities/playlist.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class PlayHistoryList;
class PlayHistoryRow;
class PlaylistDetailPage;

enum class PlaylistsTabView { playlist, history, loading, empty, cards };
PlaylistsTabView playlistsTabView(bool openPlaylistExists, bool historyOpen, bool loading, bool noPlaylists);

// One playlist's card: its name and number of tracks, and a menu button.
class PlaylistCard : public QAbstractButton {
    Q_OBJECT
public:
    PlaylistCard(const playback::Playlist& playlist, QWidget* parent = nullptr);
    const QString& playlistId() const { return id_; }
    QString subtitle() const;
    IconButton* menuButton() const { return menu_; }
    QSize sizeHint() const override { return {320, 72}; }

signals:
    void optionsRequested();
    void menuRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString id_;
    QString name_;
    qsizetype count_ = 0;
    IconButton* menu_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
};

class PlaylistsTab : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistsTab(ProviderContainer* container, QWidget* parent = nullptr);

    PlaylistsTabView view() const { return view_; }
    bool rootShown() const { return view_ == PlaylistsTabView::empty || view_ == PlaylistsTabView::cards; }
    void openPlaylist(const playback::Playlist& playlist);
    void closePlaylist();
    void setHistoryOpen(bool open);
    // The system back: closes the open playlist or the history; false when there was neither.
    bool goBack();

    PlaylistDetailPage* detailPage() const { return detail_; }
    PlayHistoryRow* historyRow() const { return historyRow_; }
    PlayHistoryList* historyList() const { return history_; }
    QList<PlaylistCard*> cards() const;
    QWidget* emptyBlock() const { return emptyBlock_; }

    void renamePlaylist(const playback::Playlist& playlist);
    void deletePlaylist(const playback::Playlist& playlist);

signals:
    void rootShownChanged(bool shown);

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    void dropDetail();
    void rebuildCards(const QList<playback::Playlist>& playlists);
    void refreshTexts();
    void showOptions(const playback::Playlist& playlist);
    void showMenu(const playback::Playlist& playlist, PlaylistCard* card);

    static QCoro::Task<> askRename(QPointer<PlaylistsTab> tab, ProviderContainer* container, playback::Playlist playlist);
    static QCoro::Task<> confirmDelete(QPointer<PlaylistsTab> tab, ProviderContainer* container,
                                       playback::Playlist playlist);
    static QCoro::Task<> offerOptions(QPointer<PlaylistsTab> tab, playback::Playlist playlist);
    static QCoro::Task<> offerMenu(QPointer<PlaylistsTab> tab, playback::Playlist playlist, QPoint at);

    ProviderContainer* container_;
    std::optional<playback::Playlist> opened_;
    bool historyOpen_ = false;
    PlaylistsTabView view_ = PlaylistsTabView::loading;
    QStackedWidget* stack_ = nullptr;
    QWidget* root_ = nullptr;
    QVBoxLayout* cardColumn_ = nullptr;
    PlayHistoryRow* historyRow_ = nullptr;
    QWidget* emptyBlock_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QWidget* loading_ = nullptr;
    PlayHistoryList* history_ = nullptr;
    PlaylistDetailPage* detail_ = nullptr;
    QList<playback::Playlist> shownCards_;
    Subscription playlists_;
};

}  // namespace torvelina::library
