/*
 * Shows the play history twice: as a summary row with a count, and as a full list with a back and
 * a clear button. Both take their data from watched providers, and both can be built without a
 * container, in which case the caller supplies the count or the tracks. The list's widgets, texts
 * and empty state are set up before the first watch, because the callbacks write straight into
 * them. A tap hands the listed tracks and the tapped row to the play queue. The subscriptions are
 * kept as members alongside the widgets they update.
 */
#include "app/features/library/presentation/widgets/play_history_list.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::library {

PlayHistoryRow::PlayHistoryRow(ProviderContainer* container, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("playHistoryRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(72);
    // Without a container the row stays at a count of 0 until setCount() is called.
    if (container) {
        // Only the number of history tracks matters here.
        history_ = container->watch(select(historyTracksProvider, [](const QList<playback::Track>& t) { return t.size(); }),
                                    [this](qsizetype count) { setCount(count); });
    }
}

// The accessible name has to be built here because the row paints its own texts and has no label
// that a screen reader could read. With 12 tracks it is the localized title followed by ", 12".
void PlayHistoryRow::setCount(qsizetype count) {
    count_ = count;
    setAccessibleName(AppLocalizations::of(this).recentlyPlayed() + QStringLiteral(", ") + subtitle());
    update();
}

// A count of 0 is replaced by the localized text for an empty history, so a bare "0" is never
// shown.
QString PlayHistoryRow::subtitle() const {
    return count_ == 0 ? AppLocalizations::of(this).recentlyPlayedEmpty() : QString::number(count_);
}

bool PlayHistoryRow::event(QEvent* event) {
    // Passing the same count again rebuilds the accessible name in the new language and repaints,
    // and painting looks the visible texts up afresh.
    if (event->type() == QEvent::LanguageChange) setCount(count_);
    return QAbstractButton::event(event);
}

// All positions follow from the card, which is the widget less 4.5 px above and below. At a height
// of 72 it runs from 4.5 to 67.5, and the half pixels let the 1 px outline fall on whole pixels.
void PlayHistoryRow::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
    QColor edge = skin.border;
    edge.setAlphaF(hasFocus() ? 1.0 : 0.5);
    p.setPen(QPen(hasFocus() ? skin.accent : edge, 1));
    p.setBrush(skin.surface);
    p.drawRoundedRect(card, 12, 12);
    MaterialIcons::paint(p, icons::historyRounded, QRectF(card.left() + 16, card.center().y() - 14, 28, 28), skin.accent);
    QFont title = font();
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(skin.textPrimary);
    // The upper text box leaves 58 px on the left for the history icon and 44 px on the right for
    // the chevron. In a row 72 high it spans y = 12.5 to 38 with the title at its bottom; the same
    // box moved down by 27.5 holds the subtitle from y = 40, so the two lines stay 2 px apart
    // around the middle.
    const QRectF text(card.left() + 58, card.top() + 8, card.width() - 58 - 44, card.height() / 2 - 6);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, AppLocalizations::of(this).recentlyPlayed());
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(skin.textSecondary);
    p.drawText(text.translated(0, text.height() + 2), Qt::AlignLeft | Qt::AlignTop, subtitle());
    MaterialIcons::paint(p, icons::chevronRightRounded, QRectF(card.right() - 38, card.center().y() - 12, 24, 24),
                         skin.textMuted);
}

// `container` is kept as a plain pointer that the click handlers use later, so it must outlive
// this widget.
PlayHistoryList::PlayHistoryList(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("playHistoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    back_ = new IconButton(icons::arrowBackRounded, 24, this);
    back_->setObjectName(QStringLiteral("playHistoryBack"));
    back_->setFixedSize(40, 40);
    connect(back_, &QAbstractButton::clicked, this, &PlayHistoryList::closeRequested);
    header->addWidget(back_);
    title_ = new QLabel(this);
    header->addWidget(title_, 1);
    clear_ = new IconButton(icons::cleaningServicesOutlined, 22, this);
    clear_->setObjectName(QStringLiteral("playHistoryClear"));
    clear_->setFixedSize(40, 40);
    // Only the provider is told to clear; the rows shown here change through setTracks().
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (container_) container_->notifier(playHistoryProvider).clear();
    });
    header->addWidget(clear_);
    column->addLayout(header);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("playHistoryEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);
    TrackRowOptions options;
    options.rowHeight = 90;
    options.showHeart = false;
    options.container = container_;
    list_ = new TrackListView(options, this);
    list_->setObjectName(QStringLiteral("playHistoryTracks"));
    column->addWidget(list_, 1);
    // The queue is made from the tracks the list holds at the moment of the tap, so `row` and the
    // tracks refer to the same order. `OpenPlayer::no` keeps the library on screen.
    connect(list_, &TrackListView::tapped, this, [this](int row) {
        if (!container_) return;
        startDetached(playQueueAndOpenPlayer(this, queueStartActions(container_), list_->rows()->tracks(), row,
                                             OpenPlayer::no),
                      "playing from the history");
    });
    // These two calls come before the return below, so a list without a container still has its
    // texts and shows the empty state.
    refreshTexts();
    setTracks({});
    if (!container_) return;
    history_ = container_->watch(historyTracksProvider, [this](const QList<playback::Track>& t) { setTracks(t); });
    // Of the player's state the rows need only the current track and whether it is playing, so the
    // watch is narrowed to that pair.
    const auto playerFields = [](const playback::PlayerState& s) { return std::pair(currentTrackIdOf(s), s.isPlaying()); };
    player_ = container_->watch(select(playback::playerProvider, playerFields),
                                [this](const std::pair<std::optional<QString>, bool>& now) {
                                    list_->rows()->setPlayer(now.first, now.second);
                                });
    marked_ = container_->watch(markedTrackIdProvider,
                                [this](const std::optional<QString>& id) { list_->rows()->setMarked(id); });
    library_ = container_->watch(select(libraryProvider, [](const LibraryState& s) { return s.favoriteTrackIds().ids(); }),
                                 [this](const QStringList& ids) {
                                     list_->rows()->setFavorites(QSet<QString>(ids.cbegin(), ids.cend()));
                                 });
}

// Emptiness is read first because the tracks are moved into the rows on the next line. The list
// and the empty text have the same stretch and are shown in turn, so whichever is visible fills
// the space; the clear button is there only when there is something to clear.
void PlayHistoryList::setTracks(QList<playback::Track> tracks) {
    const bool none = tracks.isEmpty();
    list_->rows()->setTracks(std::move(tracks));
    empty_->setVisible(none);
    list_->setVisible(!none);
    clear_->setVisible(!none);
}

QWidget* PlayHistoryList::clearButton() const { return clear_; }
QWidget* PlayHistoryList::emptyText() const { return empty_; }

// Texts and colours are refreshed together because the labels' style sheets hold the colour as
// fixed text, which does not follow a new skin by itself.
void PlayHistoryList::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    title_->setText(t.recentlyPlayed());
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    empty_->setText(t.recentlyPlayedEmpty());
    empty_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textMuted.name()));
    back_->setIconColor(skin.accent);
    back_->setToolTip(t.back());
    clear_->setIconColor(skin.textSecondary);
    clear_->setToolTip(t.clearHistory());
}

bool PlayHistoryList::event(QEvent* event) {
    // Both changes need the same full refresh. The event still goes on to QWidget, which does its
    // own work for it.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QWidget::event(event);
}

}  // namespace torvelina::library
