/*
 * Shows the playlists tab as a stack of pages: the cards with the history row, a spinner, the play
 * history and an opened playlist. A change of the provider's state, the opened playlist or the
 * history flag leads to rebuild, which asks playlistsTabView what to show and switches the stack.
 * A card offers rename and delete through a bottom sheet or a popup, and both answer with the same
 * choice strings. The questions run as detached coroutines that hold the tab by QPointer and check
 * it again after a wait. Changes go to the provider's notifier, and the new list comes back
 * through the watch.
 */
#include "app/features/library/presentation/pages/playlists_tab.h"

#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/pages/playlist_detail_page.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/play_history_list.h"
#include "app/features/library/presentation/widgets/track_menu_popup.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;

constexpr auto kPlaylistsTabSnack = 3s;
constexpr auto kCardLongPress = 500ms;
// The sheet and the popup both answer with these two strings, and the coroutines compare against
// them. They also form the object names of the sheet's buttons, such as playlistOptions_rename.
const QString kRenameChoice = QStringLiteral("rename");
const QString kDeleteChoice = QStringLiteral("delete");
constexpr MaterialIcon kMoreVertIcon{"more_vert", MaterialIcon::Style::round};

// The options sheet of a card: rename, delete (red).
class PlaylistOptionsSheet : public QWidget {
public:
    PlaylistOptionsSheet(GlassBottomSheet* sheet, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("playlistOptionsSheet"));
        const AppLocalizations& t = AppLocalizations::of(parent);
        const PlayerSkin& skin = SkinScope::of(parent);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 14, 18, 14);
        const QColor red = QColor::fromRgba(TorvelinaColors::error);
        for (const auto& [value, icon, text, colour] :
             {std::tuple(kRenameChoice, icons::editRounded, t.rename(), skin.textPrimary),
              std::tuple(kDeleteChoice, icons::deleteOutlineRounded, t.delete_(), red)}) {
            auto* entry = new QPushButton(text, this);
            entry->setObjectName(QStringLiteral("playlistOptions_") + value);
            entry->setIcon(QIcon(MaterialIcons::pixmap(icon, 22, colour, devicePixelRatioF())));
            entry->setCursor(Qt::PointingHandCursor);
            entry->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 12px 6px; "
                                                "font-size: 15px; background: transparent; }"
                                                "QPushButton:hover { background: %2; border-radius: 8px; }")
                                     .arg(colour.name(), skin.border.name()));
            // The choice is captured by copy: the tuples looped over are temporaries that are gone
            // by the time of a click. Closing the sheet with it delivers the answer offerOptions
            // waits for.
            connect(entry, &QPushButton::clicked, this, [sheet, choice = value] {
                if (sheet) sheet->close(QVariant(choice));
            });
            column->addWidget(entry);
        }
    }
};

}  // namespace

// The order of the checks is the priority. An opened playlist stays on screen during a reload, and
// loading comes before empty: with nothing open, a load under way and no playlists yet, the result
// is loading, so the empty message does not show too early.
PlaylistsTabView playlistsTabView(bool openPlaylistExists, bool historyOpen, bool loading, bool noPlaylists) {
    if (openPlaylistExists) return PlaylistsTabView::playlist;
    if (historyOpen) return PlaylistsTabView::history;
    if (loading) return PlaylistsTabView::loading;
    return noPlaylists ? PlaylistsTabView::empty : PlaylistsTabView::cards;
}

// Keeps copies of the name and the track count, so a card does not follow later changes;
// rebuildCards replaces it when the list differs.
PlaylistCard::PlaylistCard(const playback::Playlist& playlist, QWidget* parent)
    : QAbstractButton(parent), id_(playlist.id), name_(playlist.name), count_(playlist.trackIds.size()) {
    setObjectName(QStringLiteral("playlistCard_") + playlist.id);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(72);
    // The name and count are painted and not held in labels, so screen readers get them from here.
    setAccessibleName(name_ + QStringLiteral(", ") + subtitle());
    menu_ = new IconButton(kMoreVertIcon, 22, this);
    menu_->setObjectName(QStringLiteral("playlistCardMenu"));
    menu_->setFixedSize(40, 40);
    menu_->setIconColor(SkinScope::of(this).textSecondary);
    menu_->setToolTip(AppLocalizations::of(this).playlistActions());
    connect(menu_, &QAbstractButton::clicked, this, &PlaylistCard::menuRequested);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kCardLongPress);
    // Fires while the button is still held. The flag tells the coming release not to click, and
    // the card is released first so that it is not left looking pressed while the options are
    // open.
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        setDown(false);
        emit optionsRequested();
    });
}

QString PlaylistCard::subtitle() const { return AppLocalizations::of(this).tracksCountPlain(count_); }

void PlaylistCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    menu_->move(width() - menu_->width() - 8, (height() - menu_->height()) / 2);
}

// Clears the flag on every press, as the release that ended the last long press may never have
// reached this card. Only the left button starts the timer; a right click arrives as a context
// menu event.
void PlaylistCard::mousePressEvent(QMouseEvent* event) {
    longPressed_ = false;
    if (event->button() == Qt::LeftButton) longPress_.start();
    QAbstractButton::mousePressEvent(event);
}

void PlaylistCard::mouseReleaseEvent(QMouseEvent* event) {
    // A release within the 500 ms stops the timer, and the base class then turns it into an
    // ordinary click.
    longPress_.stop();
    if (longPressed_) {
        // The long press was the gesture: no click follows it.
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// A right click leads to the same options as a long press. Accepting the event keeps it from
// travelling on to the parent.
void PlaylistCard::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit optionsRequested();
}

void PlaylistCard::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The cards are laid out without spacing, so the 4.5 px above and below make the 9 px gap
    // between two frames. At the minimum height of 72 the frame is 63 px high.
    const QRectF card = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
    QColor edge = skin.border;
    edge.setAlphaF(0.5);
    // The outline is the card's only sign of keyboard focus, since the whole button is painted
    // here.
    p.setPen(QPen(hasFocus() ? skin.accent : edge, 1));
    p.setBrush(isDown() ? skin.border : skin.surface);
    p.drawRoundedRect(card, 12, 12);
    MaterialIcons::paint(p, icons::queueMusicRounded, QRectF(card.left() + 16, card.center().y() - 14, 28, 28), skin.accent);
    // Leaves 58 px for the icon side and 56 for the menu button. In a card widget 400 px wide the
    // text runs from 58.5 to 343.5, and the menu button starts at 352.
    const double textWidth = card.width() - 58 - 56;
    QFont title = font();
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(skin.textPrimary);
    // The name sits at the bottom of its box and the count at the top of the next one, 2 px lower.
    // With a frame of 63 px the name's box runs from 12.5 to 38 and the count starts at 40, so the
    // pair stays together around the middle.
    const QRectF text(card.left() + 58, card.top() + 8, textWidth, card.height() / 2 - 6);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QFontMetrics(title).elidedText(name_, Qt::ElideRight, int(textWidth)));
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(skin.textSecondary);
    p.drawText(text.translated(0, text.height() + 2), Qt::AlignLeft | Qt::AlignTop, subtitle());
}

// Works without a container as well: there is no watch then, and rebuild uses a default state.
PlaylistsTab::PlaylistsTab(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("playlistsTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("playlistsRoot"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    root_ = new QWidget(scroll);
    root_->setAutoFillBackground(false);
    auto* rootColumn = new QVBoxLayout(root_);
    rootColumn->setContentsMargins(0, 4, 0, 96);  // room under the last card for the Create button
    historyRow_ = new PlayHistoryRow(container_, root_);
    connect(historyRow_, &QAbstractButton::clicked, this, [this] { setHistoryOpen(true); });
    rootColumn->addWidget(historyRow_);
    cardColumn_ = new QVBoxLayout;
    cardColumn_->setSpacing(0);
    rootColumn->addLayout(cardColumn_);
    emptyBlock_ = new QWidget(root_);
    emptyBlock_->setObjectName(QStringLiteral("playlistsEmpty"));
    auto* emptyColumn = new QVBoxLayout(emptyBlock_);
    emptyColumn->setContentsMargins(0, 40, 0, 0);
    auto* emptyIcon = new IconButton(icons::playlistAddRounded, 64, emptyBlock_);
    // Serves as a picture only; disabled, it takes neither clicks nor focus.
    emptyIcon->setEnabled(false);
    emptyIcon->setFixedSize(80, 80);
    emptyIcon->setIconColor(SkinScope::of(this).textMuted);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(emptyBlock_);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    emptyHint_ = new QLabel(emptyBlock_);
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyColumn->addWidget(emptyHint_);
    rootColumn->addWidget(emptyBlock_);
    rootColumn->addStretch();
    scroll->setWidget(root_);
    scroll->viewport()->setAutoFillBackground(false);
    root_->setStyleSheet(QStringLiteral("background: transparent;"));
    // Must be the first page added, because rebuild selects the cards and the empty message by
    // index 0.
    stack_->addWidget(scroll);

    loading_ = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loading_);
    auto* spinner = new BusySpinner(40, SkinScope::of(this).accent, loading_);
    spinner->setFixedSize(40, 40);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(loading_);

    history_ = new PlayHistoryList(container_, this);
    connect(history_, &PlayHistoryList::closeRequested, this, [this] { setHistoryOpen(false); });
    stack_->addWidget(history_);

    refreshTexts();
    // Comes after all pages are built, since rebuild touches them. The explicit call that follows
    // fills the tab for the first time, with or without a container.
    if (container_) playlists_ = container_->watch(playlistsProvider, [this](const PlaylistsState&) { rebuild(); });
    rebuild();
}

// Looks the cards up among root_'s children, in the order they were created, which is the order of
// the playlists.
QList<PlaylistCard*> PlaylistsTab::cards() const { return root_->findChildren<PlaylistCard*>(); }

// Brings the whole tab in line with the current state, so callers change their field and then call
// this.
void PlaylistsTab::rebuild() {
    const PlaylistsState state = container_ ? container_->read(playlistsProvider) : PlaylistsState{};
    bool openExists = false;
    if (opened_) {
        // A reload keeps the list it replaces, so only a playlist deleted for good closes.
        openExists = std::any_of(state.playlists.cbegin(), state.playlists.cend(),
                                 [&](const playback::Playlist& p) { return p.id == opened_->id; });
        // Drops the page directly and not through closePlaylist, which would call rebuild again
        // from inside itself. The view chosen below is then the history, the spinner or the cards.
        if (!openExists) dropDetail();
    }
    // Taken before view_ is replaced, so the signal at the end goes out just when the answer has
    // changed.
    const bool wasRoot = rootShown();
    view_ = playlistsTabView(openExists, historyOpen_, state.isLoading, state.playlists.isEmpty());
    // Cards are left alone while another page covers them. The next rebuild that shows them
    // compares the lists and catches up.
    if (view_ == PlaylistsTabView::empty || view_ == PlaylistsTabView::cards) rebuildCards(state.playlists);
    emptyBlock_->setVisible(view_ == PlaylistsTabView::empty);
    switch (view_) {
        // detail_ is set here, because openPlaylist fills opened_ and detail_ together and
        // dropDetail clears both.
        case PlaylistsTabView::playlist: stack_->setCurrentWidget(detail_); break;
        case PlaylistsTabView::history: stack_->setCurrentWidget(history_); break;
        case PlaylistsTabView::loading: stack_->setCurrentWidget(loading_); break;
        case PlaylistsTabView::empty:
        case PlaylistsTabView::cards: stack_->setCurrentIndex(0); break;
    }
    if (wasRoot != rootShown()) emit rootShownChanged(rootShown());
}

void PlaylistsTab::rebuildCards(const QList<playback::Playlist>& playlists) {
    // Keeps the existing cards when nothing has changed, so a state update that leaves the list
    // equal does not take away focus or interrupt a press.
    if (playlists == shownCards_ && cards().size() == playlists.size()) return;
    shownCards_ = playlists;
    // Deleted at once and not later: a card awaiting deletion would still be found by cards() and
    // would still sit in the layout beside the new ones.
    for (PlaylistCard* card : cards()) delete card;
    for (const playback::Playlist& playlist : playlists) {
        auto* card = new PlaylistCard(playlist, root_);
        // Each handler holds its own copy of the playlist, as it was when the card was made; the
        // loop's reference would not last until a click.
        connect(card, &QAbstractButton::clicked, this, [this, playlist] { openPlaylist(playlist); });
        connect(card, &PlaylistCard::optionsRequested, this, [this, playlist] { showOptions(playlist); });
        connect(card, &PlaylistCard::menuRequested, this, [this, playlist, card] { showMenu(playlist, card); });
        cardColumn_->addWidget(card);
    }
}

// Replaces a page that is already open. If the provider's list does not contain this playlist, the
// rebuild at the end drops the new page again straight away.
void PlaylistsTab::openPlaylist(const playback::Playlist& playlist) {
    dropDetail();
    opened_ = playlist;
    detail_ = new PlaylistDetailPage(container_, playlist, [this] { closePlaylist(); }, this);
    stack_->addWidget(detail_);
    rebuild();
}

// Forgets the opened playlist and takes its page out of the stack, but does not choose what to
// show next; callers follow with rebuild or are already in it.
void PlaylistsTab::dropDetail() {
    opened_.reset();
    if (!detail_) return;
    stack_->removeWidget(detail_);
    // Deferred because the page's own close callback leads here, and the page must survive until
    // that call has returned.
    detail_->deleteLater();
    detail_ = nullptr;
}

void PlaylistsTab::closePlaylist() {
    const bool had = opened_.has_value();
    dropDetail();
    // Skipped when nothing was open, so a repeated close costs nothing.
    if (had) rebuild();
}

void PlaylistsTab::setHistoryOpen(bool open) {
    historyOpen_ = open;
    rebuild();
}

// Goes back one level per call, in the same priority as the views. With a playlist open and the
// history flag set, the first call returns to the history, the second to the cards, and the third
// answers false so that the caller can act itself.
bool PlaylistsTab::goBack() {
    if (opened_) {
        closePlaylist();
        return true;
    }
    if (historyOpen_) {
        setHistoryOpen(false);
        return true;
    }
    return false;
}

void PlaylistsTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    emptyTitle_->setText(t.noPlaylists());
    emptyTitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    emptyHint_->setText(t.pressCreateToAdd());
    emptyHint_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textMuted.name()));
}

bool PlaylistsTab::event(QEvent* event) {
    // Texts and colours are set together, so a change of language and a change of skin need the
    // same refresh.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QWidget::event(event);
}

void PlaylistsTab::showOptions(const playback::Playlist& playlist) {
    startDetached(offerOptions(this, playlist), "the playlist options");
}

void PlaylistsTab::showMenu(const playback::Playlist& playlist, PlaylistCard* card) {
    QWidget* button = card->menuButton();
    // The point below the button's left corner is taken now, in global coordinates, so the
    // coroutine does not need the card. offerMenu maps it into the overlay layer, where the popup
    // lives.
    startDetached(offerMenu(this, playlist, button->mapToGlobal(QPoint(0, button->height()))), "the playlist menu");
}

void PlaylistsTab::renamePlaylist(const playback::Playlist& playlist) {
    startDetached(askRename(this, container_, playlist), "renaming a playlist");
}

void PlaylistsTab::deletePlaylist(const playback::Playlist& playlist) {
    startDetached(confirmDelete(this, container_, playlist), "deleting a playlist");
}

// The tab may be destroyed while the sheet is open, so it is held by QPointer and the playlist by
// value.
QCoro::Task<> PlaylistsTab::offerOptions(QPointer<PlaylistsTab> tab, playback::Playlist playlist) {
    if (!tab) co_return;
    GlassBottomSheet::Options options;
    options.borderRadius = 16;
    QFuture<QVariant> closing = showGlassBottomSheet(
        tab, SkinScope::of(tab), [](GlassBottomSheet& sheet) -> QWidget* { return new PlaylistOptionsSheet(&sheet, &sheet); },
        options);
    // An answer other than the two choices, such as the empty string of an invalid QVariant, does
    // nothing.
    const QString chosen = (co_await closing).toString();
    if (!tab) co_return;
    if (chosen == kRenameChoice) tab->renamePlaylist(playlist);
    if (chosen == kDeleteChoice) tab->deletePlaylist(playlist);
}

QCoro::Task<> PlaylistsTab::offerMenu(QPointer<PlaylistsTab> tab, playback::Playlist playlist, QPoint at) {
    if (!tab) co_return;
    OverlayLayer* layer = OverlayLayer::of(tab);
    // The texts and the skin are references and are used only before the wait below.
    const AppLocalizations& t = AppLocalizations::of(tab);
    const PlayerSkin& skin = SkinScope::of(tab);
    const QList<TrackMenuPopup::Entry> entries{
        {kRenameChoice, icons::editRounded, t.rename(), skin.textPrimary},
        {kDeleteChoice, icons::deleteOutlineRounded, t.delete_(), QColor::fromRgba(TorvelinaColors::error)},
    };
    auto* popup = new TrackMenuPopup(entries, skin.background, layer->mapFromGlobal(at), layer);
    layer->open(popup);
    QFuture<QString> choosing = popup->choice();
    const QString chosen = co_await choosing;
    if (!tab) co_return;
    if (chosen == kRenameChoice) tab->renamePlaylist(playlist);
    if (chosen == kDeleteChoice) tab->deletePlaylist(playlist);
}

// The container is a plain pointer kept across the wait, so it has to outlive the question.
QCoro::Task<> PlaylistsTab::askRename(QPointer<PlaylistsTab> tab, ProviderContainer* container, playback::Playlist playlist) {
    if (!tab || !container) co_return;
    const AppLocalizations& t = AppLocalizations::of(tab);
    InWindowDialog::Texts texts;
    texts.title = t.rename();
    texts.cancel = t.cancel();
    texts.confirm = t.save();
    texts.field = playlist.name;
    // The dialog answers the trimmed name and refuses a blank one.
    QFuture<std::optional<QString>> asking = InWindowDialog::ask(tab, texts, QStringLiteral("renamePlaylistDialog"));
    const std::optional<QString> name = co_await asking;
    // No name means that the dialog was cancelled.
    if (!name || !tab) co_return;
    // Started without waiting for its result. A changed list reaches the tab through the watch,
    // and rebuildCards then makes cards with the new name.
    startDetached(container->notifier(playlistsProvider).renamePlaylist(playlist.id, *name), "renaming a playlist");
}

QCoro::Task<> PlaylistsTab::confirmDelete(QPointer<PlaylistsTab> tab, ProviderContainer* container,
                                          playback::Playlist playlist) {
    if (!tab || !container) co_return;
    const AppLocalizations& t = AppLocalizations::of(tab);
    InWindowDialog::Texts texts;
    texts.title = t.deletePlaylistQuestion();
    texts.body = t.deletePlaylistBody(playlist.name);
    texts.cancel = t.cancel();
    texts.confirm = t.delete_();
    texts.destructive = true;
    QFuture<bool> asking = InWindowDialog::confirm(tab, texts, QStringLiteral("deletePlaylistDialog"));
    // The await binds tighter than the negation, so this stops on a refused question.
    if (!co_await asking || !tab) co_return;
    auto deleting = container->notifier(playlistsProvider).deletePlaylist(playlist.id);
    // Awaited, unlike the rename, because the message below depends on the outcome. The failure is
    // read from the provider's state, which is why the read has to come after the wait.
    co_await deleting;
    if (!tab) co_return;
    const auto& error = container->read(playlistsProvider).errorMessage;
    if (error) {
        SnackBar::show(tab, *error, kPlaylistsTabSnack, QColor::fromRgba(TorvelinaColors::error));
        co_return;
    }
    // The texts are looked up again, since the reference from before the question may be out of
    // date after two waits.
    SnackBar::show(tab, AppLocalizations::of(tab).playlistDeleted(playlist.name), kPlaylistsTabSnack);
}

}  // namespace torvelina::library
