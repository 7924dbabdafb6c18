/*
 * Offers the actions for one track in a bottom sheet and carries out the one chosen. Data goes
 * round in a loop: showTrackOptions() reads the favourite state and opens the sheet, a button
 * closes it with its TrackOption as an int, and the suspended coroutine turns that int back into
 * an action. The actions that take time are started detached, and two of them, queueing and tag
 * editing, are wrapped here so that they can report in a snack bar. Since the screen may be
 * destroyed during a wait, it is held by QPointer and tested again after each one.
 */
#include "app/features/library/presentation/widgets/track_options_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/edit_track_tags.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/track_deletion.h"
#include "app/features/library/presentation/widgets/add_to_playlist.h"
#include "app/features/library/presentation/widgets/track_info_dialog.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

constexpr std::chrono::seconds kOptionSnack{2};

// Queues the track and then reports how it went. The track and the guarded screen pointer are
// taken by value because they are used after the wait, when the caller's own copies may be gone;
// the container is a plain pointer and has to outlive the coroutine.
QCoro::Task<> queueTrack(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track, bool next) {
    auto& player = container->notifier(playback::playerProvider);
    // The player's error message is the only sign of failure looked at here. It is remembered
    // first because an older error may still stand in the state: if "A" was there before and is
    // there afterwards, that is not put down to this track, while a change from "A" or from none
    // to "B" is shown.
    const auto before = container->read(playback::playerProvider).errorMessage();
    auto queueing = next ? player.insertNext(track) : player.addToQueue(track);
    co_await queueing;
    if (!screen) co_return;
    // A failure is reported as such, with the player's own words, never as success.
    const auto after = container->read(playback::playerProvider).errorMessage();
    // Looked up after the wait, when the screen is known to exist, so the message comes in the
    // language in force now.
    const AppLocalizations& t = AppLocalizations::of(screen);
    if (after && after != before) {
        SnackBar::show(screen, *after, kOptionSnack, QColor::fromRgba(TorvelinaColors::error));
        co_return;
    }
    SnackBar::show(screen, next ? t.trackIsNext(track.title) : t.trackAddedToQueue(track.title), kOptionSnack);
}

QCoro::Task<> editTags(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track) {
    auto editing = editTrackTags(screen, container, track.filePath);
    const TagEditOutcome outcome = co_await editing;
    // A failed read is the one outcome reported here, and only while there is still a screen to
    // show it on; the other outcomes end without a message from this function.
    if (outcome == TagEditOutcome::readFailed && screen)
        SnackBar::show(screen, AppLocalizations::of(screen).tagsReadFailed(), std::chrono::seconds(3));
}

}  // namespace

// Builds the title, the artist and one button per option. The sheet is what a click closes and the
// parent is what owns the widget; showTrackOptions() passes the same object for both, which keeps
// the sheet pointer held by the click handlers valid as long as the buttons exist.
TrackOptionsSheet::TrackOptionsSheet(const playback::Track& track, bool isFavorite, const QString& hideLabel,
                                     GlassBottomSheet* sheet, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trackOptionsSheet"));
    // Texts and skin are looked up from the parent when there is one, and from this widget
    // otherwise.
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(2);
    auto* title = new QLabel(track.title, this);
    title->setObjectName(QStringLiteral("trackOptionsTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    auto* artist = new QLabel(track.artist, this);
    artist->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()));
    column->addWidget(artist);
    column->addSpacing(8);
    struct Entry {
        TrackOption option;
        MaterialIcon icon;
        QString label;
        QColor colour;
        const char* name;
    };
    // The order here is the order on screen. The result of a click is the option's enum value and
    // not its place in this array, so entries can be moved without touching the switch in
    // showTrackOptions().
    const Entry entries[] = {
        {TrackOption::favorite, isFavorite ? icons::favoriteRounded : icons::favoriteBorderRounded,
         isFavorite ? t.removeFromFavoritesShort() : t.toFavorites(), isFavorite ? red : skin.textPrimary, "trackOption_favorite"},
        {TrackOption::playNext, icons::skipNextOutlined, t.playNext(), skin.textPrimary, "trackOption_playNext"},
        {TrackOption::addToQueue, icons::addToQueueRounded, t.addToQueue(), skin.textPrimary, "trackOption_addToQueue"},
        {TrackOption::addToPlaylist, icons::playlistAddRounded, t.addToPlaylist(), skin.textPrimary, "trackOption_addToPlaylist"},
        {TrackOption::editTags, icons::editRounded, t.editTags(), skin.textPrimary, "trackOption_editTags"},
        {TrackOption::info, icons::infoOutlined, t.info(), skin.textPrimary, "trackOption_info"},
        {TrackOption::hide, icons::visibilityOffOutlined, hideLabel, skin.textPrimary, "trackOption_hide"},
        {TrackOption::deleteFile, icons::deleteOutlineRounded, t.deleteFile(), red, "trackOption_deleteFile"},
    };
    for (const Entry& entry : entries) {
        auto* button = new QPushButton(entry.label, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        // Icon and label are coloured separately: an ordinary entry has an accent icon beside
        // primary text, while deletion, and the favourite entry of a track that is already one,
        // are red in both.
        button->setIcon(QIcon(MaterialIcons::pixmap(entry.icon, 22,
                                                    entry.option == TrackOption::favorite && isFavorite ? red
                                                    : entry.option == TrackOption::deleteFile           ? red
                                                                                                        : skin.accent,
                                                    devicePixelRatioF())));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 11px 6px; "
                                             "font-size: 15px; background: transparent; }"
                                             "QPushButton:hover, QPushButton:focus { background: %2; border-radius: 8px; }")
                                  .arg(entry.colour.name(), skin.border.name()));
        connect(button, &QPushButton::clicked, this, [sheet, option = entry.option] {
            // Only the choice is passed on; the action waits until the sheet has closed. Without a
            // sheet the click does nothing.
            if (sheet) sheet->close(QVariant(int(option)));
        });
        column->addWidget(button);
    }
}

// Lives from opening the sheet until an action has been started, not until that action is done.
// The parameters are copies, so the action works on the track as it was when the sheet opened.
QCoro::Task<> showTrackOptions(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track,
                               QString hideLabel) {
    if (!screen || !container) co_return;
    // The favourite entry shows the state read now.
    const bool isFavorite = container->read(libraryProvider).favoriteTrackIds().contains(track.id);
    GlassBottomSheet::Options options;
    options.borderRadius = 16;
    QFuture<QVariant> closing = showGlassBottomSheet(
        screen, SkinScope::of(screen),
        [track, isFavorite, hideLabel](GlassBottomSheet& sheet) -> QWidget* {
            // The sheet is given twice, once to be closed by the buttons and once as the parent
            // widget.
            return new TrackOptionsSheet(track, isFavorite, hideLabel, &sheet, &sheet);
        },
        options);
    const QVariant chosen = co_await closing;
    // Validity tells a choice from a dismissal, not the number: favorite is 0 as an int, yet it
    // arrives as a valid QVariant.
    if (!chosen.isValid() || !screen) co_return;
    switch (TrackOption(chosen.toInt())) {
        case TrackOption::favorite:
            // The library decides the direction of the toggle itself; isFavorite served only the
            // label and icon, so a change made while the sheet was open is not overwritten by the
            // old reading.
            startDetached(container->notifier(libraryProvider).toggleFavorite(track.id), "toggling a favourite");
            break;
        case TrackOption::playNext: startDetached(queueTrack(screen, container, track, true), "playing next"); break;
        case TrackOption::addToQueue: startDetached(queueTrack(screen, container, track, false), "adding to the queue"); break;
        case TrackOption::addToPlaylist: startDetached(showAddToPlaylist(screen, container, track), "adding to a playlist"); break;
        case TrackOption::editTags: startDetached(editTags(screen, container, track), "editing tags"); break;
        case TrackOption::info: TrackInfoDialog::open(screen, track); break;
        case TrackOption::hide:
            startDetached(container->notifier(libraryProvider).hideTracksFromLibrary({track}), "hiding a track");
            break;
        case TrackOption::deleteFile: startDetached(confirmTrackDeletion(screen, container, track), "deleting a file"); break;
    }
}

}  // namespace torvelina::library
