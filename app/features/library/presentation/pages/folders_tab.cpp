/*
 * Shows one level of the library's folder tree at a time and plays from it. Library states come in
 * through setLibraryState(), and rebuild() turns the stored state plus openPath_ into level_, the
 * rows and the header; the click handlers index into level_, so it has to match the rows on
 * screen. While the tab is hidden the level is only dropped and marked stale, and showEvent() or
 * the next action that needs it builds it again. Scroll offsets are kept per level in offsets_,
 * and restoring_ stops the code's own jumps from being recorded there.
 */
#include "app/features/library/presentation/pages/folders_tab.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/data/pamyat_papok.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/providers/notification_art_provider.h"
#include "app/features/library/presentation/track_context_menu.h"
#include "app/features/library/presentation/utils/favorite_toggle.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/features/library/presentation/utils/user_scroll_watch.h"
#include "app/features/library/presentation/widgets/folder_face.h"
#include "app/features/library/presentation/widgets/folder_level_list.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "platform/state/async_tasks.h"

#include <QCoroTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;

constexpr MaterialIcon kFoldersRootIcon{"folder_copy", MaterialIcon::Style::round};
constexpr int kFollowScrollMs = 320;
constexpr int kPreciseRevealMs = 220;
// Added to the 320 ms of the first scroll, so bringRevealedRowIntoView() measures the row 440 ms
// after that scroll began.
constexpr auto kPreciseRevealPause = 120ms;
// Share of the viewport height left above a revealed row: in a 600 px viewport its top lands 120
// px down.
constexpr double kRevealAlignment = 0.2;

}  // namespace

// Texts and a first level are set up before the container is looked at, so a tab made with a null
// container still shows its widgets; it gets no player, mark or continue-across updates.
FoldersTab::FoldersTab(ProviderContainer* container, OpenOptions openOptions, QWidget* parent)
    : QWidget(parent), container_(container), openOptions_(std::move(openOptions)) {
    setObjectName(QStringLiteral("foldersTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("foldersHeader"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(4, 8, 4, 4);
    row->setSpacing(10);
    up_ = new IconButton(icons::arrowBackRounded, 22, header_);
    up_->setObjectName(QStringLiteral("foldersUp"));
    up_->setFixedSize(40, 40);
    up_->setCursor(Qt::PointingHandCursor);
    row->addWidget(up_);
    icon_ = new QLabel(header_);
    icon_->setObjectName(QStringLiteral("foldersLevelIcon"));
    icon_->setFixedSize(28, 28);
    row->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ElidedLabel(header_);
    title_->setObjectName(QStringLiteral("foldersTitle"));
    texts->addWidget(title_);
    count_ = new QLabel(header_);
    count_->setObjectName(QStringLiteral("foldersCount"));
    texts->addWidget(count_);
    row->addLayout(texts, 1);
    play_ = new IconButton(icons::playArrowRounded, 26, header_);
    play_->setObjectName(QStringLiteral("foldersPlayAll"));
    play_->setFixedSize(44, 44);
    play_->setCursor(Qt::PointingHandCursor);
    row->addWidget(play_);
    column->addWidget(header_);

    list_ = new FolderLevelView(container_, this);
    list_->setObjectName(QStringLiteral("foldersList"));
    column->addWidget(list_, 1);
    nothing_ = new QLabel(this);
    nothing_->setObjectName(QStringLiteral("foldersNothing"));
    nothing_->setAlignment(Qt::AlignCenter);
    nothing_->hide();
    column->addWidget(nothing_, 1);
    scrollWatch_ = new UserScrollWatch(list_);

    connect(up_, &QAbstractButton::clicked, this, &FoldersTab::goUp);
    connect(play_, &QAbstractButton::clicked, this, &FoldersTab::playWholeFolder);
    // The signal carries a row number, not a path, so it is checked against the level_ of this
    // moment.
    connect(list_, &FolderLevelView::folderTapped, this, [this](int folder) {
        if (folder >= 0 && folder < level_.folders.size()) openFolder(level_.folders[folder].path);
    });
    connect(list_, &FolderLevelView::trackTapped, this, &FoldersTab::playTrack);
    connect(list_, &FolderLevelView::trackLongPressed, this, [this](int track) {
        if (openOptions_ && track >= 0 && track < level_.tracks.size()) openOptions_(level_.tracks[track]);
    });
    connect(list_, &FolderLevelView::trackContextMenuAt, this, [this](int track, QPoint at) {
        if (!container_ || track < 0 || track >= level_.tracks.size()) return;
        // Only deletion from the disk: the folder view hides nothing and belongs to no playlist.
        startDetached(showTrackContextMenu(this, container_, level_.tracks[track], at), "the track context menu");
    });
    connect(list_, &FolderLevelView::favoriteToggled, this, [this](int track) {
        if (track < 0 || track >= level_.tracks.size()) return;
        startDetached(toggleFavoriteWithUndo(this, container_, level_.tracks[track].id), "toggling a favourite");
    });
    // Records user scrolls and animated ones alike under the level on screen. Jumps made while a
    // level is swapped are skipped, or they would overwrite the offset about to be restored.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int offset) {
        if (!restoring_) offsets_[levelKey()] = offset;
    });
    refreshTexts();
    rebuild();

    if (!container_) return;
    const auto art = container_->read(notificationArtProvider);
    // The lookup captures art and not this tab, so the shared FolderFace holds no pointer to the
    // widget.
    FolderFace::shared().setTrackPicture([art](QString audioPath) { return art->find(std::move(audioPath), std::nullopt); });
    const auto playerFields = [](const playback::PlayerState& s) { return std::pair(currentTrackIdOf(s), s.isPlaying()); };
    player_ = container_->watch(select(playback::playerProvider, playerFields),
                                [this](const std::pair<std::optional<QString>, bool>& now) {
                                    list_->trackRows()->setPlayer(now.first, now.second);
                                });
    marked_ = container_->watch(markedTrackIdProvider,
                                [this](const std::optional<QString>& id) { list_->trackRows()->setMarked(id); });
    continueAcrossSub_ = container_->watch(continueAcrossFoldersProvider, [this](bool on) { continueAcross_ = on; });
}

FoldersTab::~FoldersTab() = default;

// Favourites are passed to the rows with every state, but the level is rebuilt only when the
// tracks or the folder sort differ. The comparison has to come before state_ is overwritten. A
// state that differs only in its favourite ids leaves the rows and the scroll position alone.
void FoldersTab::setLibraryState(const LibraryState& state) {
    const bool levelChanged = state.tracks() != state_.tracks() || state.folderSortType() != state_.folderSortType() ||
                              state.folderSortDescending() != state_.folderSortDescending();
    state_ = state;
    const auto& ids = state.favoriteTrackIds().ids();
    list_->trackRows()->setFavorites(QSet<QString>(ids.cbegin(), ids.cend()));
    if (!levelChanged) return;
    if (isVisible()) {
        rebuild();
    } else {
        dropLevel();
    }
}

// Empties the rows but keeps openPath_, revealPath_ and offsets_, from which rebuild() later
// brings back the same level at the same offset.
void FoldersTab::dropLevel() {
    levelStale_ = true;
    level_ = FolderLevel{};
    // level_ is already reset here, so levelKey() names the root; without the flag, a bar falling
    // to 0 as the rows go would be stored as the root's offset.
    restoring_ = true;
    list_->level()->setLevel({}, {});
    restoring_ = false;
}

// Called first by whatever reads level_ and may run while the tab is hidden, since a dropped level
// looks just like an empty root.
void FoldersTab::rebuildIfStale() {
    if (levelStale_) rebuild();
}

void FoldersTab::showEvent(QShowEvent* event) {
    rebuildIfStale();
    QWidget::showEvent(event);
}

// Taken from the level actually shown, not from openPath_: when the open folder has vanished, the
// key is the root's. A folder at /music/rock gives "library-folders-/music/rock", the root the
// bare prefix.
QString FoldersTab::levelKey() const {
    return QStringLiteral("library-folders-") + (level_.node ? level_.node->path : QString());
}

// Derives everything on screen from state_, openPath_ and revealPath_, in this order: level,
// revealed row, visibility, rows, scroll offset, header. It may run at any time for the same level
// and then keeps its offset.
void FoldersTab::rebuild() {
    levelStale_ = false;
    const FolderTree& tree = state_.folderTree();
    level_ = folderLevelOf(tree, openPath_, state_.folderSortType(), state_.folderSortDescending());
    if (level_.openPathVanished) {
        // The folder left the library: the root shows now, and becomes the open level after this frame.
        QTimer::singleShot(0, this, [this, gone = openPath_] {
            // Another folder may have been opened before the timer fires; that choice then stands.
            if (openPath_ == gone) openFolder(std::nullopt);
        });
    }
    // The row number depends on the sort and the level, so it is looked up again on each rebuild,
    // while revealPath_ stays until the reveal ends. A track outside this level leaves -1.
    revealRow_ = -1;
    if (revealPath_) {
        for (int i = 0; i < level_.tracks.size(); ++i) {
            if (level_.tracks[i].filePath == *revealPath_) {
                revealRow_ = i;
                break;
            }
        }
    }
    // Judged on the whole tree, not the level.
    const bool empty = tree.roots().isEmpty() && tree.looseTracks().isEmpty();
    nothing_->setVisible(empty);
    list_->setVisible(!empty);
    header_->setVisible(!empty);
    restoring_ = true;
    list_->level()->setLevel(level_.folders, level_.tracks);
    // The layout has to be done before the offset is set: the bar clamps to its range, so a saved
    // 900 set while the maximum is still 0 would end up as 0.
    list_->doItemsLayout();
    list_->verticalScrollBar()->setValue(offsets_.value(levelKey(), 0));
    restoring_ = false;
    refreshHeader();
}

void FoldersTab::openFolder(const std::optional<QString>& path) {
    openPath_ = path;
    rebuild();
    // rebuild() has just put back the level's old offset, and levelKey() names the new level only
    // after it, so the reset to the top comes last. Saved offsets thus serve rebuilds of a level
    // that stays open, not a return to it.
    offsets_[levelKey()] = 0;
    restoring_ = true;
    list_->verticalScrollBar()->setValue(0);
    restoring_ = false;
}

void FoldersTab::goUp() {
    // A dropped level has no node, which would read as the root and make the step up do nothing.
    rebuildIfStale();
    if (!level_.node) return;
    openFolder(state_.folderTree().parentPathOf(level_.node->path));
}

void FoldersTab::playTrack(int track) {
    rebuildIfStale();
    if (track < 0 || track >= level_.tracks.size()) return;
    // Starts the quiet time in which followPlaying() leaves the list where the user tapped.
    lastTapAt_ = clock_();
    if (!container_) return;
    const playback::Track& tapped = level_.tracks[track];
    // The root has no node and so no path to remember a song under.
    if (level_.node && !level_.node->path.isEmpty())
        startDetached(PamyatPapok::zapomnit(level_.node->path, tapped.id), "remembering the folder's song");
    FolderQueueStart start = folderTapQueue(state_.folderTree(), level_.tracks, track, continueAcross_);
    startDetached(playQueueAndOpenPlayer(this, queueStartActions(container_), std::move(start.tracks), start.index,
                                         OpenPlayer::no),
                  "playing from the folders tab");
}

// At the root the node is null, and folderDeepTracks() is asked with that. With no tracks nothing
// starts and the current queue stays.
void FoldersTab::playWholeFolder() {
    rebuildIfStale();
    if (!container_) return;
    QList<playback::Track> deep = folderDeepTracks(state_.folderTree(), level_.node);
    if (deep.isEmpty()) return;
    startDetached(playDeep(this, container_, std::move(deep),
                           level_.node ? std::optional(level_.node->path) : std::nullopt),
                  "playing a whole folder");
}

// Static, with a guarded pointer and its own copies of the tracks and path, because the tab can be
// destroyed during the wait.
QCoro::Task<> FoldersTab::playDeep(QPointer<FoldersTab> tab, ProviderContainer* container, QList<playback::Track> deep,
                                   std::optional<QString> folderPath) {
    // Awaited first, as gdeOstanovilis() is asked for the start position right after it.
    co_await PamyatPapok::prochitat();
    if (!tab) co_return;
    const int start =
        folderPlayStartIndex(folderPath, deep, folderPath ? PamyatPapok::gdeOstanovilis(*folderPath) : std::nullopt);
    co_await playQueueAndOpenPlayer(tab.data(), queueStartActions(container), std::move(deep), start, OpenPlayer::yes);
}

// Only marks the row; the scroll is the separate bringRevealedRowIntoView(). It does not change
// the level, so the folder holding the track has to be opened as well.
void FoldersTab::revealTrack(const QString& trackPath) {
    revealPath_ = trackPath;
    rebuild();
}

// No start value is set, so the scroll begins at the bar's present value. The target is clamped to
// the bar's range, and the animation deletes itself when it stops.
void FoldersTab::animateTo(int offset, int durationMs) {
    QScrollBar* bar = list_->verticalScrollBar();
    auto* scroll = new QPropertyAnimation(bar, "value", bar);
    scroll->setDuration(durationMs);
    scroll->setEasingCurve(QEasingCurve::OutCubic);
    scroll->setEndValue(std::clamp(offset, 0, bar->maximum()));
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> FoldersTab::bringRevealedRowIntoView() {
    QPointer<FoldersTab> self(this);
    // The reveal stays pending here, so a later call with the list visible can still carry it out.
    if (!list_->isVisible()) co_return;
    if (revealRow_ < 0) {
        revealPath_.reset();
        co_return;
    }
    list_->doItemsLayout();
    animateTo(folderRevealEstimateOffset(int(level_.folders.size()), revealRow_, list_->verticalScrollBar()->maximum()),
              kFollowScrollMs);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kFollowScrollMs) + kPreciseRevealPause);
    if (!self) co_return;
    // Read again after the wait, since a rebuild in the meantime may have moved the row or removed
    // it.
    if (revealRow_ >= 0) {
        QScrollBar* bar = list_->verticalScrollBar();
        // visualRect() is relative to the viewport, so the bar's value is added to get a content
        // offset. With the bar at 500 and the row at 300 the row lies at 800; a 600 px viewport
        // then gives the target 800 - 120 = 680.
        const int top = bar->value() + list_->visualRect(list_->level()->trackIndex(revealRow_)).top();
        animateTo(top - int(kRevealAlignment * list_->viewport()->height()), kPreciseRevealMs);
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPreciseRevealMs));
        if (!self) co_return;
    }
    revealPath_.reset();
    revealRow_ = -1;
}

bool FoldersTab::userScrolling() const { return scrollWatch_->scrolling(); }

void FoldersTab::followPlaying(const QString& trackId) {
    if (!list_->isVisible() || userScrolling()) return;
    // A track change 2500 ms after a tap is ignored; one at 3000 ms or later is followed.
    if (lastTapAt_ && lastTapAt_->msecsTo(clock_()) < kFolderFollowQuietMs) return;
    int index = -1;
    for (int i = 0; i < level_.tracks.size(); ++i) {
        if (level_.tracks[i].id == trackId) {
            index = i;
            break;
        }
    }
    // The playing track is not in the open level; following never changes the level.
    if (index < 0) return;
    list_->doItemsLayout();
    const QScrollBar* bar = list_->verticalScrollBar();
    const FolderFollowView view{int(level_.folders.size()), int(level_.tracks.size()), bar->value(), bar->maximum(),
                                list_->viewport()->height()};
    if (const auto target = folderFollowOffset(view, index)) animateTo(*target, kFollowScrollMs);
}

void FoldersTab::refreshHeader() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const bool root = level_.node == nullptr;
    up_->setVisible(!root);
    icon_->setPixmap(MaterialIcons::pixmap(root ? kFoldersRootIcon : icons::folderOpenRounded, 26, skin.accent,
                                           devicePixelRatioF()));
    title_->setText(root ? t.sectionFolders() : level_.node->name);
    count_->setText(folderCountLine(t, level_.deepCount, level_.folders.size()));
    play_->setEnabled(level_.deepCount != 0);
    QColor disc = skin.accent;
    // The disc is painted by colour, so the disabled look has to be set by hand; an empty folder
    // gets it at 35 percent opacity.
    if (!play_->isEnabled()) disc.setAlphaF(0.35);
    play_->setDisc(disc);
    play_->setIconColor(skin.background);
}

void FoldersTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    up_->setToolTip(t.upToParentFolder());
    up_->setAccessibleName(t.upToParentFolder());
    up_->setIconColor(skin.accent);
    play_->setToolTip(t.playAllFolderSongs());
    play_->setAccessibleName(t.playAllFolderSongs());
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    count_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()));
    nothing_->setText(t.foldersNotFound());
    nothing_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    // The header's icon, title and count also depend on language or skin, so they are redone here.
    refreshHeader();
}

bool FoldersTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) {
        refreshTexts();
        // refreshTexts() does not touch the rows, so they are repainted separately.
        list_->viewport()->update();
    }
    return QWidget::event(event);
}

}  // namespace torvelina::library
