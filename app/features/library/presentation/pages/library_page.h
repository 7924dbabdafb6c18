#pragma once
// The library: the music folder bar, the six sections as tabs in the user's order, and the
// section contents below them. The page carries out the bar's add actions, shows the scanning
// overlay over the tabs during the first scan and says how a scan ended. The order is read once
// when the page starts; the order sheet changes it and keeps the shown section shown.

#include "app/features/library/domain/library_section.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/presentation/widgets/library_section_frame.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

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
    // A section is made when first shown or asked for: making all six at start cost a third of
    // the start-up when the library is the first page.
    LibrarySectionFrame* sectionFrame(LibrarySection section);
    bool isSectionMade(LibrarySection section) const { return frames_.contains(section); }

    QTabBar* tabBar() const { return tabs_; }
    MusicFolderBar* folderBar() const { return bar_; }
    QWidget* scanningOverlay() const { return overlay_; }
    QPushButton* createButton() const { return create_; }
    // Each makes its section first if need be.
    TracksTab* tracksTab();
    AlbumsTab* albumsTab();
    ArtistsTab* artistsTab();
    PlaylistsTab* playlistsTab();
    FoldersTab* foldersTab();
    CloudTab* cloudTab();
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
    // What stands in the stack for a section: its frame once made, else an empty slot.
    QWidget* stackEntry(LibrarySection section);
    void showLibraryStateIn(LibrarySection section, const LibraryState& state);
    void followAlbumRequests();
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
    std::map<LibrarySection, QWidget*> slots_;
    LibrarySectionFrame::Actions frameActions_;
    // The library as last shown, for sections made later.
    std::optional<LibraryState> state_;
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
