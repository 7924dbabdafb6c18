/*
 * Turns a library state into the rows of a track list and keeps the search field, chips, index bar
 * and back button in step with them. A state goes through setLibraryState, which holds it while
 * the tab is hidden, to applyLibraryState and rebuildRows; there the tab's own format chip is
 * applied, the list's model is filled, and what depends on the rows is worked out again. Search
 * text and the LOVE chip go the other way, to the library notifier, and show in the rows once a
 * new state comes in. The player and marked-track subscriptions set the current row, which decides
 * whether the back button shows and whether the list follows.
 */
#include "app/features/library/presentation/pages/tracks_tab.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/track_context_menu.h"
#include "app/features/library/presentation/utils/favorite_toggle.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/features/library/presentation/utils/user_scroll_watch.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/alphabet_index_bar.h"
#include "app/shared/widgets/icon_button.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina::library {

namespace {

// These texts are also the filter values: filterByFormat compares them with formatChipLabel's
// result and refreshChips with the button's text, so a new chip must be spelled exactly as
// formatChipLabel returns it.
const QStringList kFormatChips{QStringLiteral("MP3"), QStringLiteral("FLAC"), QStringLiteral("WAV"), QStringLiteral("DSD")};

// The separator after the colon is required: "C:/x" and "C:\x" match, a bare "C:" does not.
// folderNameOfPath relies on that when it has cut a path down to its drive.
bool isDrivePath(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(path).hasMatch();
}

// Gives -1 when there is no separator. In "C:\Music/a.mp3" the backslash is at 2 and the slash at
// 8, so the result is 8; in a path without a drive a backslash is never looked for.
qsizetype lastSeparator(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (!isDrivePath(path)) return slash;
    return std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
}

}  // namespace

QString formatChipLabel(const QString& filePath) {
    // The suffix of the whole local path: a "#" or "?" in a name is part of the name.
    const QString extension = QFileInfo(filePath).suffix().toLower();
    // A file without an extension gets an empty label, which equals none of the chips, so it shows
    // only while no format is chosen.
    if (extension.isEmpty()) return {};
    if (extension == QLatin1String("dsf") || extension == QLatin1String("dff")) return QStringLiteral("DSD");
    // The label comes from the extension alone; the file is not opened to see which codec it
    // holds.
    if (extension == QLatin1String("m4a")) return QStringLiteral("AAC");
    return extension.toUpper();
}

// Without a chip the list comes back whole. With one, the kept tracks stay in their order, so the
// library's sort survives the filter.
QList<playback::Track> filterByFormat(const QList<playback::Track>& tracks, const std::optional<QString>& chip) {
    if (!chip) return tracks;
    QList<playback::Track> kept;
    for (const playback::Track& t : tracks) {
        if (formatChipLabel(t.filePath) == *chip) kept << t;
    }
    return kept;
}

// "/music/a.mp3" has its last separator at 6 and gives "a.mp3". A path without a separator is its
// own name, and one that ends in a separator gives an empty string.
QString fileNameOfPath(const QString& path) {
    const qsizetype at = lastSeparator(path);
    return at < 0 ? path : path.mid(at + 1);
}

// Cuts off the file name, then takes what follows the last separator of the rest.
// "/music/rock/a.mp3" leaves "/music/rock" and gives "rock"; "/a.mp3" leaves nothing and gives an
// empty string; "C:\a.mp3" leaves "C:", which has no separator, and gives "C:".
QString folderNameOfPath(const QString& path) {
    const qsizetype at = lastSeparator(path);
    if (at < 0) return {};
    const QString folder = path.left(at);
    const qsizetype before = lastSeparator(folder);
    // A drive's root ("C:") keeps its whole text; so does a relative first folder.
    if (before < 0) return isDrivePath(path) ? folder.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1) : folder;
    return folder.mid(before + 1);
}

// Gives one label per row in row order, because the index bar's entries are later used as row
// numbers. No value means the sort has no letters, which differs from the empty list that an empty
// set of rows gives.
std::optional<QStringList> alphabetLabelsFor(SortType sort, const QList<playback::Track>& rows) {
    QStringList labels;
    labels.reserve(rows.size());
    switch (sort) {
        case SortType::title:
            for (const auto& t : rows) labels << t.title;
            return labels;
        case SortType::artist:
        case SortType::artistYearAlbum:
            for (const auto& t : rows) labels << t.artist;
            return labels;
        case SortType::album:
        case SortType::albumTrackNumber:
            for (const auto& t : rows) labels << t.album;
            return labels;
        case SortType::fileName:
            for (const auto& t : rows) labels << fileNameOfPath(t.filePath);
            return labels;
        case SortType::folder:
            for (const auto& t : rows) labels << folderNameOfPath(t.filePath);
            return labels;
        case SortType::duration:
        case SortType::year:
        case SortType::dateAdded: return std::nullopt;
    }
    // Reached only by a value that has no case above. Without a default case, a compiler that
    // checks enum switches can point out a newly added sort.
    return std::nullopt;
}

// Row 5 gives 5 * 90 - 90 = 360, which leaves one row visible above it. Row 0 would give -90 and
// is held at 0, and the last rows stop at maxOffset. The inner max keeps the upper bound from
// falling below 0, since std::clamp is undefined when its bounds are reversed.
int backToCurrentOffset(int row, int maxOffset) {
    return std::clamp(row * kTracksRowHeight - kTracksRowHeight, 0, std::max(0, maxOffset));
}

// Both comparisons are strict, so a row that only touches an edge is out of view. Row 2 covers 180
// to 270: at offset 269 one pixel still counts, at 270 nothing does.
bool rowInView(int row, int offset, int viewportHeight) {
    const int top = row * kTracksRowHeight;
    return top + kTracksRowHeight > offset && top < offset + viewportHeight;
}

// Builds the widgets and connects them before it subscribes, because the subscription callbacks
// use the list, the index bar and the back button. Without a container the tab is still built, but
// it follows neither the player nor the marked track.
TracksTab::TracksTab(ProviderContainer* container, std::function<void(const playback::Track&)> openOptions,
                     QWidget* parent)
    : QWidget(parent), container_(container), openOptions_(std::move(openOptions)) {
    setObjectName(QStringLiteral("tracksTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("tracksHeader"));
    auto* headerColumn = new QVBoxLayout(header_);
    headerColumn->setContentsMargins(0, 4, 0, 0);
    headerColumn->setSpacing(8);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(header_);
    search_->setObjectName(QStringLiteral("tracksSearch"));
    search_->setClearButtonEnabled(false);
    searchRow->addWidget(search_, 1);
    clear_ = new IconButton(icons::closeRounded, 18, header_);
    clear_->setObjectName(QStringLiteral("tracksSearchClear"));
    clear_->setFixedSize(32, 32);
    clear_->hide();
    searchRow->addWidget(clear_);
    count_ = new QLabel(header_);
    count_->setObjectName(QStringLiteral("tracksCount"));
    searchRow->addWidget(count_);
    headerColumn->addLayout(searchRow);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    // The text is a key as well as a caption: refreshChips recognises this chip by it, so it must
    // not be translated. Its filter lives in the library state, which is why it is not wired to
    // chooseFormat like the others.
    auto* love = new QPushButton(QStringLiteral("LOVE"), header_);
    love->setObjectName(QStringLiteral("tracksChip_LOVE"));
    love->setCheckable(true);
    chips_ << love;
    chipRow->addWidget(love);
    for (const QString& chip : kFormatChips) {
        auto* button = new QPushButton(chip, header_);
        button->setObjectName(QStringLiteral("tracksChip_") + chip);
        button->setCheckable(true);
        chips_ << button;
        chipRow->addWidget(button);
        // The chip's text is captured by value because the loop variable is gone by the time of a
        // click. The clicked signal does not fire on setChecked, so refreshChips can set the
        // buttons without choosing a format again.
        connect(button, &QPushButton::clicked, this, [this, chip] { chooseFormat(chip); });
    }
    chipRow->addStretch();
    headerColumn->addLayout(chipRow);
    column->addWidget(header_);

    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    TrackRowOptions options;
    options.rowHeight = kTracksRowHeight;
    options.container = container_;
    list_ = new TrackListView(options, body_);
    // The bar and the button float over the list: they follow its geometry, which the body's
    // layout settles only after the tab's own resize.
    list_->installEventFilter(this);
    list_->setObjectName(QStringLiteral("tracksList"));
    scrollWatch_ = new UserScrollWatch(list_);
    bodyLayout->addWidget(list_);
    nothingFound_ = new QLabel(body_);
    nothingFound_->setObjectName(QStringLiteral("tracksNothingFound"));
    static_cast<QLabel*>(nothingFound_)->setAlignment(Qt::AlignCenter);
    nothingFound_->hide();
    bodyLayout->addWidget(nothingFound_);
    // The stretch gives the body whatever height the header leaves, so the list grows as the
    // header folds away.
    column->addWidget(body_, 1);

    alphabet_ = new AlphabetIndexBar(body_);
    alphabet_->setOnSelect([this](const AlphabetIndexEntry& entry) {
        QScrollBar* bar = list_->verticalScrollBar();
        // An entry's index is a row number, and rows have a fixed height, so row 20 starts at
        // 1800. Rows near the end cannot reach the top, so the value stops at the bar's maximum.
        bar->setValue(std::min(entry.index * kTracksRowHeight, bar->maximum()));
    });
    backToCurrent_ = new IconButton(icons::myLocationRounded, 24, body_);
    backToCurrent_->setObjectName(QStringLiteral("tracksBackToCurrent"));
    backToCurrent_->setFixedSize(48, 48);
    backToCurrent_->hide();
    connect(backToCurrent_, &QAbstractButton::clicked, this, &TracksTab::scrollBackToCurrent);

    // The clear button and the count take turns in the same row: the button shows while there is
    // text, the count while there is none. This signal also fires when the text is changed from
    // code.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        count_->setVisible(text.isEmpty());
        if (container_) container_->notifier(libraryProvider).search(text);
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        // Clearing the field fires textChanged first, so the notifier gets a search for the empty
        // text and then clearSearch.
        search_->clear();
        if (container_) container_->notifier(libraryProvider).clearSearch();
    });
    connect(love, &QPushButton::clicked, this, [this] {
        if (container_) container_->notifier(libraryProvider).toggleFavoritesFilter();
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int offset) {
        updateHeader(offset);
        updateBackToCurrent();
    });
    connect(list_, &TrackListView::tapped, this, &TracksTab::playFrom);
    connect(list_, &TrackListView::longPressed, this, [this](int row) {
        // The callback may have been passed empty, and calling an empty std::function throws.
        if (openOptions_) openOptions_(list_->rows()->track(row));
    });
    connect(list_, &TrackListView::contextMenuAt, this, [this](int row, QPoint at) {
        if (!container_) return;
        TrackContextMenuOptions options;
        options.hideFromLibraryLabel = AppLocalizations::of(this).removeFromLibrary();
        startDetached(showTrackContextMenu(this, container_, list_->rows()->track(row), at, options),
                      "the track context menu");
    });
    connect(list_, &TrackListView::favoriteToggled, this, [this](int row) {
        startDetached(toggleFavoriteWithUndo(this, container_, list_->rows()->track(row).id), "toggling a favourite");
    });
    refreshTexts();

    // Past this point there are only subscriptions, and they need the container.
    if (!container_) return;
    const auto playerFields = [](const playback::PlayerState& s) {
        return std::pair(currentTrackIdOf(s), s.isPlaying());
    };
    // Only the current track's id and the playing flag are picked from the player state, as the
    // rows need nothing else of it. The row is then looked up again, since the id may belong to a
    // track that these rows do not hold.
    player_ = container_->watch(select(playback::playerProvider, playerFields),
                                [this](const std::pair<std::optional<QString>, bool>& now) {
                                    currentId_ = now.first;
                                    list_->rows()->setPlayer(now.first, now.second);
                                    refreshCurrent();
                                });
    marked_ = container_->watch(markedTrackIdProvider, [this](const std::optional<QString>& id) {
        markedId_ = id;
        list_->rows()->setMarked(id);
        refreshCurrent();
    });
    // The whole rebuild runs because the index bar's entries are filled there; when the bar is not
    // allowed it gets an empty list.
    alphabetVisible_ = container_->watch(alphabetIndexVisibilityProvider, [this](bool visible) {
        alphabetAllowed_ = visible;
        rebuildRows();
    });
}

TracksTab::~TracksTab() = default;

const QList<playback::Track>& TracksTab::rows() const { return list_->rows()->tracks(); }

// While the tab is hidden, a newer state replaces the one waiting, so only the last is applied on
// show. Until then state_ and the rows stay as they were.
void TracksTab::setLibraryState(const LibraryState& state) {
    if (!isVisible()) {
        hiddenState_ = state;
        return;
    }
    // Drops a state still waiting, so that a later show cannot put it over this newer one.
    hiddenState_.reset();
    applyLibraryState(state);
}

// The waiting state is taken out and cleared before it is applied, so it is applied once.
void TracksTab::showEvent(QShowEvent* event) {
    if (hiddenState_) {
        const LibraryState state = *std::move(hiddenState_);
        hiddenState_.reset();
        applyLibraryState(state);
    }
    QWidget::showEvent(event);
}

void TracksTab::applyLibraryState(const LibraryState& state) {
    // Compared with the old state, so this must run before state_ is overwritten. When nothing
    // that shapes the rows has changed, the model keeps its tracks and the index is not built
    // again.
    const bool rowsChanged = state.displayedTracks() != state_.displayedTracks() || !(state.favoriteTrackIds() == state_.favoriteTrackIds()) ||
                             state.sortType() != state_.sortType() || state.showSearchResults() != state_.showSearchResults() ||
                             state.showFavoritesOnly() != state_.showFavoritesOnly();
    state_ = state;
    QSet<QString> favorites(state.favoriteTrackIds().ids().cbegin(), state.favoriteTrackIds().ids().cend());
    // Passed on with each state, and ahead of the rebuild, so the new rows find their hearts
    // already up to date.
    list_->rows()->setFavorites(std::move(favorites));
    if (rowsChanged) rebuildRows();
    refreshChips();
}

// At most one format is chosen. MP3 followed by FLAC leaves FLAC, and FLAC once more leaves no
// filter. The library state is not touched, so the choice outlasts new states.
void TracksTab::chooseFormat(const QString& chip) {
    formatFilter_ = formatFilter_ == chip ? std::nullopt : std::optional(chip);
    rebuildRows();
    refreshChips();
}

// The order matters: the model must hold the new tracks before refreshCurrent looks for the
// current one in it, and the overlays are placed last because swapping the list and the message
// can change the layout.
void TracksTab::rebuildRows() {
    const QList<playback::Track> rows = filterByFormat(state_.displayedTracks(), formatFilter_);
    list_->rows()->setTracks(rows);
    // The message appears only for a search, including one whose hits the format chip has all
    // removed. Without a search, a chip that leaves no rows shows an empty list.
    const bool nothing = rows.isEmpty() && state_.showSearchResults();
    nothingFound_->setVisible(nothing);
    list_->setVisible(!nothing);
    // Built from the filtered rows, not from the library's tracks, so that the entries' indexes
    // match the rows on screen.
    const auto labels = alphabetLabelsFor(state_.sortType(), rows);
    alphabet_->setEntries(labels && alphabetAllowed_ ? buildAlphabetIndex(*labels) : QList<AlphabetIndexEntry>{});
    refreshCount();
    refreshCurrent();
    placeOverlays();
}

void TracksTab::refreshCount() {
    // The displayed tracks, before the format chip.
    count_->setText(AppLocalizations::of(this).tracksCountPlain(state_.displayedTracks().size()));
}

// A marked track goes before the playing one, even when it is not among the rows: then the row is
// -1 and there is no falling back to the playing track.
void TracksTab::refreshCurrent() {
    const std::optional<QString> target = markedId_ ? markedId_ : currentId_;
    const int before = currentRow_;
    currentRow_ = target ? list_->rows()->rowOf(*target) : -1;
    if (currentRow_ != before) {
        // Read before updateBackToCurrent, which sets the button anew for the new row. The glide
        // is put off to the next turn of the event loop and reads currentRow_ there, so several
        // changes in a row end at the latest one.
        const bool wayBackShown = !backToCurrent_->isHidden();
        // The list follows the playing track while its way back is on offer and the user leaves
        // the list be. Decided here, where the row changes: the player's own news comes before
        // the list knows the new row.
        if (currentRow_ >= 0 && wayBackShown && !userScrolling())
            QTimer::singleShot(0, this, &TracksTab::scrollBackToCurrent);
    }
    updateBackToCurrent();
}

// The list must be visible too, so the button goes away while the "nothing found" message takes
// its place.
void TracksTab::updateBackToCurrent() {
    const QScrollBar* bar = list_->verticalScrollBar();
    const bool show = currentRow_ >= 0 && list_->isVisible() &&
                      !rowInView(currentRow_, bar->value(), list_->viewport()->height());
    backToCurrent_->setVisible(show);
    if (show) backToCurrent_->raise();
}

// The direction comes from comparing with the last offset. Going from 0 to 120 hides the header,
// and from 120 to 110 shows it again; at 90 or less it shows whichever way the list moves, and an
// unchanged offset changes nothing.
void TracksTab::updateHeader(int offset) {
    bool hidden = headerHidden_;
    if (offset <= kHeaderHideAfter) {
        hidden = false;
    } else if (offset > lastOffset_) {
        hidden = true;
    } else if (offset < lastOffset_) {
        hidden = false;
    }
    lastOffset_ = offset;
    // Scrolling on in the same direction stops here, so an animation starts only when the header
    // has to turn.
    if (hidden == headerHidden_) return;
    headerHidden_ = hidden;
    auto* fold = new QPropertyAnimation(header_, "maximumHeight", header_);
    fold->setDuration(200);
    fold->setEasingCurve(QEasingCurve::OutCubic);
    // Starts from the height the header has now, so a turn in the middle of a fold does not jump.
    fold->setStartValue(header_->height());
    fold->setEndValue(hidden ? 0 : header_->sizeHint().height());
    fold->start(QAbstractAnimation::DeleteWhenStopped);
}

void TracksTab::scrollBackToCurrent() {
    if (currentRow_ < 0) return;
    QScrollBar* bar = list_->verticalScrollBar();
    // One glide at a time: a second one started beside it would land after the first and undo
    // whatever the user scrolled in between.
    if (scrollGlide_) scrollGlide_->stop();
    // No start value is set, so the glide begins wherever the bar stands when it starts. Each step
    // changes the bar's value, which also updates the header and the back button on the way.
    auto* scroll = new QPropertyAnimation(bar, "value", bar);
    scroll->setDuration(320);
    scroll->setEasingCurve(QEasingCurve::OutCubic);
    scroll->setEndValue(backToCurrentOffset(currentRow_, bar->maximum()));
    // The animation deletes itself when it stops, and the QPointer then becomes null, so the check
    // above never meets a dead pointer.
    scrollGlide_ = scroll;
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TracksTab::userScrolling() const { return scrollWatch_->scrolling(); }

// The queue is the list as the model holds it, after the format chip, and the row is an index into
// that same list.
void TracksTab::playFrom(int row) {
    if (!container_) return;
    startDetached(playQueueAndOpenPlayer(this, queueStartActions(container_), list_->rows()->tracks(), row, OpenPlayer::no),
                  "playing from the tracks tab");
}

// The list and both overlays are children of body_, so the list's geometry can be used for them
// directly. For a list of 400 by 600 at the origin, the bar covers 4 to 516 in height and the
// button sits at x 16, y 599 - 16 - 48 = 535. A very short list gives the bar height 0 instead of
// a negative one.
void TracksTab::placeOverlays() {
    const QRect area = list_->geometry();
    alphabet_->setGeometry(area.right() - 2 - AlphabetIndexBar::kWidth, area.top() + 4, AlphabetIndexBar::kWidth,
                           std::max(0, area.height() - 4 - 84));
    backToCurrent_->move(area.left() + 16, area.bottom() - 16 - backToCurrent_->height());
    alphabet_->raise();
}

void TracksTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    // A new height can bring the current row into view or push it out without any scrolling.
    updateBackToCurrent();
}

// Also applies the skin's colours, since a language change and a skin change both end here.
void TracksTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    search_->setPlaceholderText(t.searchTracksHint());
    search_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; "
                                          "padding: 9px 12px; font-size: 14px; } QLineEdit:focus { border-color: %4; }")
                               .arg(skin.textPrimary.name(), skin.surface.name(), skin.border.name(), skin.accent.name()));
    count_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; padding: 0 8px;").arg(skin.accent.name()));
    clear_->setIconColor(skin.textSecondary);
    clear_->setToolTip(t.clearSearch());
    static_cast<QLabel*>(nothingFound_)->setText(t.nothingFound());
    nothingFound_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    backToCurrent_->setIconColor(skin.accent);
    backToCurrent_->setDisc(skin.surface);
    refreshCount();
    refreshChips();
}

// The LOVE chip takes its state from the library and the others from formatFilter_. A click has
// already toggled the button by itself, so setting it here brings it back in line with the filter.
void TracksTab::refreshChips() {
    const PlayerSkin& skin = SkinScope::of(this);
    for (QPushButton* chip : chips_) {
        const QString label = chip->text();
        const bool love = label == QLatin1String("LOVE");
        const bool selected = love ? state_.showFavoritesOnly() : formatFilter_ == label;
        chip->setChecked(selected);
        QString colour = skin.accent.name();
        if (selected && label == QLatin1String("FLAC")) colour = QStringLiteral("#B388FF");
        if (selected && label == QLatin1String("DSD")) colour = QStringLiteral("#00D84A");
        chip->setStyleSheet(selected ? QStringLiteral("QPushButton { color: %1; border: 1.5px solid %1; border-radius: 14px; "
                                                      "padding: 5px 12px; font-weight: 700; background: transparent; }")
                                           .arg(colour)
                                     : QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 14px; "
                                                      "padding: 5px 12px; font-weight: 600; background: transparent; }")
                                           .arg(skin.textSecondary.name(), skin.border.name()));
        // The icon is a pixmap drawn in a fixed colour, so it has to be made anew for each
        // selection or skin change.
        if (love)
            chip->setIcon(QIcon(MaterialIcons::pixmap(selected ? icons::favoriteRounded : icons::favoriteBorderRounded, 16,
                                                      selected ? skin.accent : skin.textSecondary, devicePixelRatioF())));
    }
}

// The event is only observed: it goes on to the list, whose geometry is already the new one when
// it arrives.
bool TracksTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeOverlays();
    return QWidget::eventFilter(watched, event);
}

bool TracksTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QWidget::event(event);
}

}  // namespace torvelina::library
