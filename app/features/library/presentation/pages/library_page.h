#pragma once
// The library: the music folder bar, the six sections as tabs in the user's order, and the
// section contents below them. The page carries out the bar's add actions, shows the scanning
// overlay over the tabs during the first scan and says how a scan ended. The order is read once
// when the page starts; the order sheet changes it and keeps the shown section shown.

#include "app/features/library/domain/library_section.h"
#include "app/features/library/domain/library_state.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class AlbumsTab;
class ArtistsTab;
class CloudTab;
class FoldersTab;
class LibraryPageRequests;
class LibrarySectionFrame;
class PlaylistsTab;
class TracksTab;
class MusicFolderBar;
enum class LibraryAddAction;

class LibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPage(ProviderContainer* container, QWidget* parent = nullptr);
    ~LibraryPage() override;

    const QList<LibrarySection>& sectionOrder() const { return sectionOrder_; }
    LibrarySection shownSection() const;
    void showSection(LibrarySection section);
    LibrarySectionFrame* sectionFrame(LibrarySection section) const {
        const auto found = frames_.find(section);
        return found == frames_.end() ? nullptr : found->second;
    }

    QTabBar* tabBar() const { return tabs_; }
    MusicFolderBar* folderBar() const { return bar_; }
    QWidget* scanningOverlay() const { return overlay_; }
    QPushButton* createButton() const { return create_; }
    TracksTab* tracksTab() const { return tracksTab_; }
    AlbumsTab* albumsTab() const { return albumsTab_; }
    ArtistsTab* artistsTab() const { return artistsTab_; }
    PlaylistsTab* playlistsTab() const { return playlistsTab_; }
    FoldersTab* foldersTab() const { return foldersTab_; }
    CloudTab* cloudTab() const { return cloudTab_; }
    LibraryPageRequests* requests() const { return requests_; }

    // Whether the playlists tab shows its root (no playlist and no history open): only there is
    // the Create button offered.
    void setPlaylistsRootShown(bool shown);

    // The page's add actions, as the bar's menu runs them.
    void runAddAction(LibraryAddAction action);
    void openSectionOrderEditor();
    void openCloudSection();
    // Shows the library as given (the running page follows its provider).
    void setLibraryState(const LibraryState& state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* buildSectionContent(LibrarySection section);
    void applySectionOrder(const QList<LibrarySection>& order, LibrarySection keepShown);

    void refreshTexts();
    void refreshCreateButton();
    void placeFloating();

    static QCoro::Task<> chooseMusicFolder(QPointer<LibraryPage> page, ProviderContainer* container);
    static QCoro::Task<> chooseMusicFiles(QPointer<LibraryPage> page, ProviderContainer* container);
    static QCoro::Task<> showCreatePlaylistDialog(QPointer<LibraryPage> page, ProviderContainer* container);
    static QCoro::Task<> editSectionOrder(QPointer<LibraryPage> page, ProviderContainer* container);

    ProviderContainer* container_;
    QList<LibrarySection> sectionOrder_;
    std::map<LibrarySection, LibrarySectionFrame*> frames_;
    MusicFolderBar* bar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    IconButton* arrange_ = nullptr;
    QWidget* contentArea_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* overlay_ = nullptr;
    QPushButton* create_ = nullptr;
    TracksTab* tracksTab_ = nullptr;
    AlbumsTab* albumsTab_ = nullptr;
    ArtistsTab* artistsTab_ = nullptr;
    PlaylistsTab* playlistsTab_ = nullptr;
    FoldersTab* foldersTab_ = nullptr;
    CloudTab* cloudTab_ = nullptr;
    LibraryPageRequests* requests_ = nullptr;
    bool playlistsRootShown_ = true;
    bool wasScanning_ = false;
    Subscription library_;
    Subscription folders_;
    Subscription files_;
};

}  // namespace torvelina::library
