/*
 * Builds the library page: a music folder bar, a tab bar of sections and a stack that shows one
 * section at a time. A section's content is made when it is first shown or asked for; until then
 * an empty slot widget holds its place in the stack. sectionFrame() does that swap and hands the
 * new frame the last library state, after which setLibraryState() keeps all made frames up to
 * date. sectionOrder_ ties the tabs to the sections and must not be empty. The dialogs and pickers
 * run as detached coroutines that check whether the page still exists after each wait.
 */
#include "app/features/library/presentation/pages/library_page.h"

#include "app/core/navigation/navigation_index.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/pages/artists_tab.h"
#include "app/features/library/presentation/pages/cloud_tab.h"
#include "app/features/library/presentation/pages/folders_tab.h"
#include "app/features/library/presentation/pages/library_page_requests.h"
#include "app/features/library/presentation/pages/library_section_order_sheet.h"
#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/utils/music_folder_picker.h"
#include "app/features/library/presentation/widgets/add_to_playlist.h"
#include "app/features/library/presentation/widgets/album_grid.h"
#include "app/features/library/presentation/widgets/library_section_frame.h"
#include "app/features/library/presentation/widgets/music_folder_bar.h"
#include "app/features/library/presentation/widgets/music_sources_sheet.h"
#include "app/features/library/presentation/widgets/opened_list_header.h"
#include "app/features/library/presentation/widgets/track_options_sheet.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/placeholder_page.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;

constexpr auto kLibraryPageSnack = 4s;
// The radio section of the shared navigation index.
constexpr int kRadioNavigationIndex = 5;

// The first scan's veil over the tabs: the folder bar above it stays usable.
class ScanningOverlay : public QWidget {
public:
    // The widgets have to exist before refresh(), which sets their texts and colours and is used
    // again on each language or skin change.
    explicit ScanningOverlay(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("libraryScanningOverlay"));
        auto* column = new QVBoxLayout(this);
        column->addStretch();
        ring_ = new BusySpinner(48, SkinScope::of(this).accent, this);
        ring_->setFixedSize(48, 48);
        column->addWidget(ring_, 0, Qt::AlignHCenter);
        column->addSpacing(16);
        title_ = new QLabel(this);
        title_->setObjectName(QStringLiteral("libraryScanningTitle"));
        title_->setAlignment(Qt::AlignCenter);
        column->addWidget(title_);
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("libraryScanningText"));
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        column->addWidget(text_);
        column->addStretch();
        refresh();
    }
    void refresh() {
        const AppLocalizations& t = AppLocalizations::of(this);
        const PlayerSkin& skin = SkinScope::of(this);
        ring_->setColour(skin.accent);
        title_->setText(t.scanningMusic());
        title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(skin.textPrimary.name()));
        text_->setText(t.checkingAudioFiles());
        text_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()));
    }

protected:
    // Painted by hand at 94 percent opacity, so the section below stays faintly visible.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor veil = SkinScope::of(this).background;
        veil.setAlphaF(0.94);
        p.fillRect(rect(), veil);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
        return QWidget::event(event);
    }

private:
    BusySpinner* ring_;
    QLabel* title_;
    QLabel* text_;
};

}  // namespace

// The order of the steps matters: frameActions_, stack_ and create_ have to be ready before
// applySectionOrder(), which makes the first section's frame. The watches come last, when every
// widget they update exists.
LibraryPage::LibraryPage(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("libraryPage"));
    // Without a container the page still works with the default order, but gets no library state.
    sectionOrder_ = container_ ? container_->read(librarySectionOrderProvider) : defaultSectionOrder();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(0);

    MusicFolderBar::Actions actions;
    actions.onAction = [this](LibraryAddAction action) { runAddAction(action); };
    actions.onRefresh = [this] {
        if (container_) startDetached(container_->notifier(libraryProvider).scanMusic(), "rescanning the library");
    };
    actions.onManageSources = [this] { startDetached(showMusicSourcesSheet(this, container_), "showing the music sources"); };
    bar_ = new MusicFolderBar(container_, std::move(actions), this);
    column->addWidget(bar_);
    column->addSpacing(6);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("librarySectionTabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setFocusPolicy(Qt::StrongFocus);
    tabRow->addWidget(tabs_, 1);
    arrange_ = new IconButton(icons::tuneRounded, 22, this);
    arrange_->setObjectName(QStringLiteral("librarySectionOrderButton"));
    arrange_->setFixedSize(40, 40);
    arrange_->setCursor(Qt::PointingHandCursor);
    connect(arrange_, &QAbstractButton::clicked, this, &LibraryPage::openSectionOrderEditor);
    tabRow->addWidget(arrange_);
    tabRow->addSpacing(4);
    column->addLayout(tabRow);
    column->addSpacing(4);

    contentArea_ = new QWidget(this);
    contentArea_->setObjectName(QStringLiteral("librarySectionArea"));
    auto* areaLayout = new QVBoxLayout(contentArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(contentArea_);
    stack_->setObjectName(QStringLiteral("librarySectionStack"));
    areaLayout->addWidget(stack_);
    column->addWidget(contentArea_, 1);

    // Passed to each frame as it is made, so it has to be filled before the first one.
    frameActions_.grantAccess = [this] {
        if (container_)
            startDetached(container_->notifier(libraryProvider).requestPermission(),
                          "asking for music access");
    };
    frameActions_.openSettings = [this] {
        if (container_) container_->notifier(libraryProvider).openSettings();
    };
    frameActions_.retry = [this] {
        if (container_)
            startDetached(container_->notifier(libraryProvider).loadTracks(), "loading the library");
    };
    frameActions_.openCloud = [this] { openCloudSection(); };

    // Belongs to no layout: placeFloating() stretches it over the section area and
    // setLibraryState() shows and raises it.
    overlay_ = new ScanningOverlay(contentArea_);
    overlay_->hide();

    // A child of the page and not of contentArea_, so it is placed in page coordinates.
    // refreshCreateButton() uses it without a null check, hence it is made before the first
    // section order is applied.
    create_ = new QPushButton(this);
    create_->setObjectName(QStringLiteral("libraryCreateButton"));
    create_->setCursor(Qt::PointingHandCursor);
    connect(create_, &QPushButton::clicked, this,
            [this] { startDetached(showCreatePlaylistDialog(this, container_), "creating a playlist"); });

    // Showing a tab for the first time is what makes its section, through sectionFrame(). The
    // index is checked because the bar reports -1 when it has no tabs.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < sectionOrder_.size())
            stack_->setCurrentWidget(sectionFrame(sectionOrder_[index]));
        refreshCreateButton();
    });
    applySectionOrder(sectionOrder_, sectionOrder_.constFirst());
    tabs_->setCurrentIndex(0);
    refreshTexts();

    if (!container_) return;
    // Read before the watch starts, so that a scan already running when the page opens is still
    // announced when it ends.
    wasScanning_ = container_->read(libraryProvider).isScanning();
    library_ = container_->watch(libraryProvider, [this](const LibraryState& state) { setLibraryState(state); });
    // The value passed in is ignored: the bar takes folders, files and the scanning flag together,
    // so all three are read afresh whichever list changed.
    const auto sources = [this](const QStringList&) {
        bar_->setInputs({container_->read(desktopMusicFoldersProvider), container_->read(desktopMusicFilesProvider),
                         container_->read(libraryProvider).isScanning()});
    };
    folders_ = container_->watch(desktopMusicFoldersProvider, sources);
    files_ = container_->watch(desktopMusicFilesProvider, sources);
    requests_ = new LibraryPageRequests(this, container_);
    // Covers the case where albums is the first section and its tab was made before requests_
    // existed.
    followAlbumRequests();
}

LibraryPage::~LibraryPage() = default;

// Leaving a requested album by the page's own controls ends its claim on the first back.
void LibraryPage::followAlbumRequests() {
    // Called both when the albums tab is made and when requests_ is. Whichever call comes first
    // finds the other side null and returns, so each signal is connected just once.
    if (!requests_ || !albumsTab_) return;
    connect(albumsTab_->albumHeader(), &OpenedListHeader::backRequested, requests_,
            &LibraryPageRequests::forgetAlbumRequest);
    connect(albumsTab_->grid(), &AlbumGridView::tapped, requests_, &LibraryPageRequests::forgetAlbumRequest);
}

// Returns the section's frame and makes it on first use. Both the tab bar and the typed accessors
// come through here, so asking for a tab can build its section without showing it.
LibrarySectionFrame* LibraryPage::sectionFrame(LibrarySection section) {
    if (const auto found = frames_.find(section); found != frames_.end()) return found->second;
    // Made in the stack that shows it: one moved into the styled tree afterwards would have the
    // style sheet applied to all of it again.
    auto* frame = new LibrarySectionFrame(section, buildSectionContent(section), frameActions_, stack_);
    // Stored before the state is shown, because showLibraryStateIn() looks the frame up in
    // frames_.
    frames_[section] = frame;
    if (section == LibrarySection::albums) followAlbumRequests();
    // States that arrived before this frame existed never reached it, so the last one is given to
    // it now.
    if (state_) showLibraryStateIn(section, *state_);
    // The frame takes its slot's place; a slot that was shown hands that over first.
    if (const auto slot = slots_.find(section); slot != slots_.end()) {
        // Keeps the stack in tab order: with the slot at 3, the frame goes in at 3, the slot moves
        // to 4, and deleting it closes the gap. A slot whose section is not in the current order
        // is not in the stack, and its frame is then not added either.
        const int at = stack_->indexOf(slot->second);
        if (at >= 0) {
            const bool shown = stack_->currentWidget() == slot->second;
            stack_->insertWidget(at, frame);
            if (shown) stack_->setCurrentWidget(frame);
        }
        delete slot->second;
        slots_.erase(slot);
    } else {
        // The section has no slot, so there is no place to take over. Appending is enough, since
        // pages are switched by widget and not by index.
        stack_->addWidget(frame);
    }
    return frame;
}

// A made section's frame, and its tab where the tab follows the library.
void LibraryPage::showLibraryStateIn(LibrarySection section, const LibraryState& state) {
    // The section's frame has to be in frames_, as at() throws otherwise; its tab pointer was set
    // when that frame's content was built.
    frames_.at(section)->setLibraryState(state);
    switch (section) {
        case LibrarySection::tracks:
            tracksTab_->setLibraryState(state);
            break;
        case LibrarySection::albums:
            albumsTab_->setLibraryState(state);
            break;
        case LibrarySection::artists:
            artistsTab_->setLibraryState(state);
            break;
        case LibrarySection::folders:
            foldersTab_->setLibraryState(state);
            break;
        case LibrarySection::playlists:
        case LibrarySection::cloud:
            break;
    }
}

// Gives applySectionOrder() something to put in the stack without building the section. The slot
// is kept in slots_ and used again on a reorder, until sectionFrame() replaces it.
QWidget* LibraryPage::stackEntry(LibrarySection section) {
    if (const auto found = frames_.find(section); found != frames_.end()) return found->second;
    QWidget*& slot = slots_[section];
    if (!slot) slot = new QWidget(stack_);
    return slot;
}

// The comma makes sectionFrame() run first, which sets the tab pointer that is then returned;
// reading the member directly could give null for a section not made yet. The accessors below work
// the same way.
TracksTab* LibraryPage::tracksTab() { return sectionFrame(LibrarySection::tracks), tracksTab_; }
AlbumsTab* LibraryPage::albumsTab() { return sectionFrame(LibrarySection::albums), albumsTab_; }
ArtistsTab* LibraryPage::artistsTab() { return sectionFrame(LibrarySection::artists), artistsTab_; }
PlaylistsTab* LibraryPage::playlistsTab() { return sectionFrame(LibrarySection::playlists), playlistsTab_; }
FoldersTab* LibraryPage::foldersTab() { return sectionFrame(LibrarySection::folders), foldersTab_; }
CloudTab* LibraryPage::cloudTab() { return sectionFrame(LibrarySection::cloud), cloudTab_; }

// Called from sectionFrame() once per section. Besides returning the widget it stores the typed
// tab pointer, on which the accessors and showLibraryStateIn() rely.
QWidget* LibraryPage::buildSectionContent(LibrarySection section) {
    if (section == LibrarySection::albums) {
        // The albums tab supplies the label for hiding a track itself; the other track lists use
        // the general remove-from-library text, looked up at each call so that it follows the
        // language.
        albumsTab_ = new AlbumsTab(container_, [this](const playback::Track& track, const QString& hideLabel) {
            startDetached(showTrackOptions(this, container_, track, hideLabel), "the track options");
        });
        return albumsTab_;
    }
    if (section == LibrarySection::artists) {
        artistsTab_ = new ArtistsTab(container_, [this](const playback::Track& track) {
            startDetached(showTrackOptions(this, container_, track, AppLocalizations::of(this).removeFromLibrary()),
                          "the track options");
        });
        return artistsTab_;
    }
    if (section == LibrarySection::tracks) {
        tracksTab_ = new TracksTab(container_, [this](const playback::Track& track) {
            startDetached(showTrackOptions(this, container_, track, AppLocalizations::of(this).removeFromLibrary()),
                          "the track options");
        });
        return tracksTab_;
    }
    if (section == LibrarySection::folders) {
        foldersTab_ = new FoldersTab(container_, [this](const playback::Track& track) {
            startDetached(showTrackOptions(this, container_, track, AppLocalizations::of(this).removeFromLibrary()),
                          "the track options");
        });
        return foldersTab_;
    }
    if (section == LibrarySection::playlists) {
        playlistsTab_ = new PlaylistsTab(container_);
        // The create button belongs to the page, so the tab has to report when its root is shown
        // or left.
        connect(playlistsTab_, &PlaylistsTab::rootShownChanged, this, &LibraryPage::setPlaylistsRootShown);
        return playlistsTab_;
    }
    if (section == LibrarySection::cloud) {
        // Evaluated whenever the tab asks, so the answer follows the tab bar.
        cloudTab_ = new CloudTab(container_, [this] { return shownSection() == LibrarySection::cloud; });
        return cloudTab_;
    }
    // Each tab brings its own content; until then its title stands in.
    auto* placeholder =
        new PlaceholderPage([section](const AppLocalizations& t) { return librarySectionLabel(t, section); });
    placeholder->setObjectName(QStringLiteral("librarySectionPlaceholder_") + sectionName(section));
    return placeholder;
}

LibrarySection LibraryPage::shownSection() const {
    const int index = tabs_->currentIndex();
    // With no valid tab index, as while the bar is empty, the first section counts as shown.
    return index >= 0 && index < sectionOrder_.size() ? sectionOrder_[index] : sectionOrder_.constFirst();
}

void LibraryPage::showSection(LibrarySection section) {
    // A section that is not in the order leaves the page where it is. Otherwise the tab change
    // makes the section if needed and brings up its frame.
    const auto at = sectionOrder_.indexOf(section);
    if (at >= 0) tabs_->setCurrentIndex(int(at));
}

// Refills the tabs and the stack in the new order. Taking a widget out of the stack does not
// delete it, so sections already made keep their content and state.
void LibraryPage::applySectionOrder(const QList<LibrarySection>& order, LibrarySection keepShown) {
    sectionOrder_ = order;
    // Each tab removed or added could change the current index, and the handler would then build
    // sections that merely pass by.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    while (stack_->count() > 0) stack_->removeWidget(stack_->widget(0));
    const AppLocalizations& t = AppLocalizations::of(this);
    for (const LibrarySection section : sectionOrder_) {
        const int index = tabs_->addTab(librarySectionLabel(t, section));
        tabs_->setTabData(index, sectionName(section));
        stack_->addWidget(stackEntry(section));
    }
    // If keepShown is not in the order, indexOf() gives -1 and the first section is shown. With
    // albums, tracks and keepShown tracks, the index is 1.
    const auto at = std::max<qsizetype>(0, sectionOrder_.indexOf(keepShown));
    tabs_->setCurrentIndex(int(at));
    // The tab bar's signals are blocked, so the stack and the create button are updated here by
    // hand.
    stack_->setCurrentWidget(sectionFrame(sectionOrder_[at]));
    refreshCreateButton();
}

void LibraryPage::setLibraryState(const LibraryState& state) {
    // Kept for the frames made later, which get it from sectionFrame().
    state_ = state;
    for (const auto& [section, frame] : frames_) showLibraryStateIn(section, state);
    // Only a scan with no tracks to show yet is covered; a rescan leaves the existing list usable.
    overlay_->setVisible(state.isScanning() && !state.hasTracks());
    if (overlay_->isVisible()) overlay_->raise();
    // Only the scanning flag is new here; the paths are the bar's own, which the source watches
    // keep current.
    bar_->setInputs({bar_->inputs().folderPaths, bar_->inputs().filePaths, state.isScanning()});
    // Once per scan, never after a failed one.
    const bool ended = wasScanning_ && !state.isScanning();
    // Updated before the message, so the next state that is not scanning no longer counts as an
    // end. True followed by false announces once, and a further false does nothing.
    wasScanning_ = state.isScanning();
    if (ended && !state.errorMessage() && isVisible()) {
        SnackBar::show(this, AppLocalizations::of(this).doneTracksFound(state.tracks().size()), kLibraryPageSnack);
    }
}

void LibraryPage::setPlaylistsRootShown(bool shown) {
    playlistsRootShown_ = shown;
    refreshCreateButton();
}

void LibraryPage::refreshCreateButton() {
    create_->setVisible(shownSection() == LibrarySection::playlists && playlistsRootShown_);
    // False while the page itself is hidden; the Show event places the button then.
    if (create_->isVisible()) {
        placeFloating();
        create_->raise();
    }
}

void LibraryPage::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    // Bounded by both counts, as the labels are matched to the sections by position.
    for (int i = 0; i < tabs_->count() && i < sectionOrder_.size(); ++i)
        tabs_->setTabText(i, librarySectionLabel(t, sectionOrder_[i]));
    QColor underline = skin.accent;
    // Unselected tabs carry a transparent border of the same 2 px, so the text does not jump when
    // the underline appears.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; padding: 10px 16px; "
                                        "border: none; border-bottom: 2px solid transparent; font-size: 14px; }"
                                        "QTabBar::tab:selected { color: %2; font-weight: 600; border-bottom: 2px solid %2; }"
                                        "QTabBar::tab:hover:!selected { color: %3; }")
                             .arg(skin.textMuted.name(), underline.name(), skin.textSecondary.name()));
    arrange_->setIconColor(skin.textSecondary);
    arrange_->setToolTip(t.configureSectionsOrder());
    arrange_->setAccessibleName(t.configureSectionsOrder());
    create_->setText(t.create());
    create_->setIcon(QIcon(MaterialIcons::pixmap(icons::addRounded, 20, skin.background, devicePixelRatioF())));
    create_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 16px; "
                                          "padding: 12px 20px; font-weight: 700; font-size: 14px; }")
                               .arg(skin.background.name(), skin.accent.name()));
    // The width depends on the translated label, so the button is measured again before it is
    // placed.
    create_->adjustSize();
    placeFloating();
}

void LibraryPage::placeFloating() {
    // The overlay is a child of contentArea_ and takes its rect(), which starts at 0, 0. The
    // button below is a child of the page and needs geometry() instead.
    if (overlay_) overlay_->setGeometry(contentArea_->rect());
    if (create_) {
        create_->adjustSize();
        const QRect area = contentArea_->geometry();
        // With an area whose right edge is at 787 and a button 120 px wide, x becomes 787 - 120 -
        // 16 = 651.
        create_->move(area.right() - create_->width() - 16, area.bottom() - create_->height() - 16);
    }
}

void LibraryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloating();
}

bool LibraryPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    // The section area can change without a resize of the page, for example when the bar above it
    // grows, so a new layout also moves the floating widgets.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) placeFloating();
    return QWidget::event(event);
}

// The flows started here run detached and outlast this call.
void LibraryPage::runAddAction(LibraryAddAction action) {
    switch (action) {
        case LibraryAddAction::files: startDetached(chooseMusicFiles(this, container_), "adding music files"); break;
        case LibraryAddAction::folder: startDetached(chooseMusicFolder(this, container_), "adding a music folder"); break;
        case LibraryAddAction::playlist: startDetached(showCreatePlaylistDialog(this, container_), "creating a playlist"); break;
        case LibraryAddAction::radioCatalog:
            // Leaves the library by changing the application's shared navigation index.
            if (container_) container_->notifier(navigationIndexProvider).set(kRadioNavigationIndex);
            break;
        case LibraryAddAction::radioLink:
            // Offered once the radio's add-station sheet exists; until then the entry is disabled.
            break;
        case LibraryAddAction::clearAll:
            startDetached(confirmAndClearMusicSources(this, container_), "clearing the music sources");
            break;
    }
}

void LibraryPage::openSectionOrderEditor() { startDetached(editSectionOrder(this, container_), "arranging the sections"); }

void LibraryPage::openCloudSection() {
    if (sectionOrder_.contains(LibrarySection::cloud)) showSection(LibrarySection::cloud);
}

// Static, because the page can be closed while the picker is open or the folder is being added.
// The container is a plain pointer used across the waits, so it has to outlive the flow.
QCoro::Task<> LibraryPage::chooseMusicFolder(QPointer<LibraryPage> page, ProviderContainer* container) {
    if (!page || !container) co_return;
    auto picking = pickMusicFolder(page.data());
    const std::optional<QString> path = co_await picking;
    // No path means nothing was chosen, and the flow ends without a message.
    if (!path || !page) co_return;
    auto adding = container->notifier(libraryProvider).addDesktopMusicFolder(*path);
    co_await adding;
    if (!page) co_return;
    // Read after the adding is done, so the count includes its result. An error message takes the
    // place of the count.
    const LibraryState& state = container->read(libraryProvider);
    SnackBar::show(page, state.errorMessage().value_or(AppLocalizations::of(page).tracksFound(state.tracks().size())),
                   kLibraryPageSnack);
}

QCoro::Task<> LibraryPage::chooseMusicFiles(QPointer<LibraryPage> page, ProviderContainer* container) {
    if (!page || !container) co_return;
    auto picking = pickMusicFiles(page.data());
    const QStringList paths = co_await picking;
    if (paths.isEmpty() || !page) co_return;
    auto adding = container->notifier(libraryProvider).addDesktopMusicFiles(paths);
    co_await adding;
    // The files have been handed over by now; a closed page only loses the message.
    if (!page) co_return;
    const LibraryState& state = container->read(libraryProvider);
    // The first number is the count of chosen paths, the second the size of the whole library: 3
    // files and 120 tracks give 3 and 120.
    SnackBar::show(page,
                   state.errorMessage().value_or(
                       AppLocalizations::of(page).filesAddedTotal(paths.size(), state.tracks().size())),
                   kLibraryPageSnack);
}

QCoro::Task<> LibraryPage::showCreatePlaylistDialog(QPointer<LibraryPage> page, ProviderContainer* container) {
    if (!page || !container) co_return;
    QFuture<std::optional<QString>> asking = askNewPlaylistName(page);
    const std::optional<QString> name = co_await asking;
    // Without a name, or with the page closed in the meantime, no playlist is created.
    if (!name || !page) co_return;
    // Started separately, so this flow ends without waiting for the playlist to be stored.
    startDetached(container->notifier(playlistsProvider).createPlaylist(*name), "creating a playlist");
}

QCoro::Task<> LibraryPage::editSectionOrder(QPointer<LibraryPage> page, ProviderContainer* container) {
    if (!page || !container) co_return;
    // Noted before the sheet opens, so the same section stays shown wherever its tab ends up. If
    // it moves from the fifth place to the first, tab 0 is selected.
    const LibrarySection shown = page->shownSection();
    // A copy, so the sheet starts from the order at opening and sectionOrder_ is not touched while
    // it is edited.
    const QList<LibrarySection> start = page->sectionOrder_;
    QFuture<QVariant> closing = showGlassBottomSheet(
        page, SkinScope::of(page),
        [start](GlassBottomSheet& sheet) -> QWidget* { return new LibrarySectionOrderSheet(start, &sheet, &sheet); },
        GlassBottomSheet::Options{22, true});
    const QVariant answer = co_await closing;
    const auto order = sectionOrderAnswer(answer);
    if (!order || !page) co_return;
    // Stored first and applied second: when storing fails, the page keeps its old order and does
    // not show one that was not saved.
    if (auto stored = container->notifier(librarySectionOrderProvider).setOrder(*order); !stored) co_return;
    page->applySectionOrder(*order, shown);
}

}  // namespace torvelina::library
