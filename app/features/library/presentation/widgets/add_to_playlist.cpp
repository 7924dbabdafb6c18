/*
 * Runs the dialogs that put one track into a playlist, as coroutines that wait for the user and
 * then for the store. showAddToPlaylist reads the playlists once: with none it offers to create
 * one, otherwise it opens AddToPlaylistSheet, which closes its bottom sheet with a playlist id or
 * kCreate as the answer. That answer leads either to adding the track directly or to
 * createPlaylistWithTrack. The screen may vanish during any wait, so it is held by a QPointer and
 * tested before it is used again, while the container must outlive the whole run.
 */
#include "app/features/library/presentation/widgets/add_to_playlist.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

constexpr std::chrono::seconds kAddedSnack{3};

QPushButton* choiceButton(QWidget* parent, const QString& objectName, MaterialIcon icon, const QString& title,
                          const QString& subtitle, const QColor& colour, const PlayerSkin& skin) {
    // The subtitle is a second line of the button's own text; without one the line break is left
    // out too, so the button stays one line high.
    auto* button = new QPushButton(title + (subtitle.isEmpty() ? QString() : QStringLiteral("\n") + subtitle), parent);
    button->setObjectName(objectName);
    // Rendered for the parent's pixel ratio, so the icon stays sharp on a scaled display.
    button->setIcon(QIcon(MaterialIcons::pixmap(icon, 22, colour, parent->devicePixelRatioF())));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 10px 6px; "
                                         "font-size: 14px; background: transparent; }"
                                         "QPushButton:hover { background: %2; border-radius: 8px; }")
                              .arg(colour.name(), skin.border.name()));
    return button;
}

}  // namespace

// Builds one button per playlist and a last one for creating a new playlist. The sheet does no
// adding itself: a click only closes the bottom sheet with a value, and showAddToPlaylist acts on
// it. Without a sheet the clicks do nothing.
AddToPlaylistSheet::AddToPlaylistSheet(const QList<playback::Playlist>& playlists, const QString& trackId,
                                       GlassBottomSheet* sheet, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("addToPlaylistSheet"));
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    auto* title = new QLabel(t.addToPlaylist(), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    for (const playback::Playlist& playlist : playlists) {
        // Ticked by the track's id: two playlists of one name are told apart.
        const bool holds = playlist.trackIds.contains(trackId);
        auto* entry = choiceButton(this, QStringLiteral("addToPlaylist_") + playlist.id,
                                   holds ? icons::checkRounded : icons::queueMusicRounded, playlist.name,
                                   holds ? t.alreadyAdded() : t.tracksCountPlain(playlist.trackIds.size()),
                                   holds ? skin.accent : skin.textPrimary, skin);
        // A playlist that already holds the track stays visible but cannot be clicked, so the
        // track is not added to it a second time from here.
        entry->setEnabled(!holds);
        // Copied for the click handler, which runs long after the caller's list may be gone.
        const QString id = playlist.id;
        connect(entry, &QPushButton::clicked, this, [sheet, id] {
            if (sheet) sheet->close(QVariant(id));
        });
        column->addWidget(entry);
    }
    auto* create = choiceButton(this, QStringLiteral("addToPlaylist_create"), icons::addRounded, t.createNewPlaylist(), {},
                                skin.accent, skin);
    connect(create, &QPushButton::clicked, this, [sheet] {
        if (sheet) sheet->close(QVariant(QString::fromLatin1(kCreate)));
    });
    column->addWidget(create);
}

QFuture<std::optional<QString>> askNewPlaylistName(QWidget* screen, const QString& name) {
    const AppLocalizations& t = AppLocalizations::of(screen);
    InWindowDialog::Texts naming;
    naming.title = t.newPlaylist();
    naming.cancel = t.cancel();
    naming.confirm = t.create();
    naming.field = name;
    naming.fieldHint = t.playlistName();
    return InWindowDialog::ask(screen, naming, QStringLiteral("createPlaylistDialog"));
}

// The screen pointer and the track are taken by value, because the coroutine goes on after its
// caller has returned and references could dangle.
QCoro::Task<> showAddToPlaylist(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track) {
    if (!screen || !container) co_return;
    const QList<playback::Playlist> playlists = container->read(playlistsProvider).playlists;
    const AppLocalizations& t = AppLocalizations::of(screen);
    if (playlists.isEmpty()) {
        InWindowDialog::Texts texts;
        texts.title = t.noPlaylists();
        texts.body = t.createPlaylistToAddTrack();
        texts.cancel = t.cancel();
        texts.confirm = t.create();
        QFuture<bool> asking = InWindowDialog::confirm(screen, texts, QStringLiteral("noPlaylistsDialog"));
        // The answer is awaited first and the screen tested after it, since the screen can be
        // destroyed while the question is open.
        if (!co_await asking || !screen) co_return;
        // Only the playlist is made; the track is added afterwards from the options.
        QFuture<std::optional<QString>> named = askNewPlaylistName(screen);
        const std::optional<QString> name = co_await named;
        // Started without waiting: nothing follows that needs the new playlist's id, and no
        // message is shown from here.
        if (name) startDetached(container->notifier(playlistsProvider).createPlaylist(*name), "creating a playlist");
        co_return;
    }
    GlassBottomSheet::Options options;
    options.borderRadius = 16;
    QFuture<QVariant> closing = showGlassBottomSheet(
        screen, SkinScope::of(screen),
        [playlists, id = track.id](GlassBottomSheet& sheet) -> QWidget* {
            return new AddToPlaylistSheet(playlists, id, &sheet, &sheet);
        },
        options);
    const QVariant chosen = co_await closing;
    // An invalid variant means that no button was chosen; both kinds of button close the sheet
    // with a string.
    if (!chosen.isValid() || !screen) co_return;
    const QString choice = chosen.toString();
    if (choice == QLatin1String(AddToPlaylistSheet::kCreate)) {
        // Asks for the name and shows its own messages, so nothing is left to report here
        // afterwards.
        auto creating = createPlaylistWithTrack(screen, container, track);
        co_await creating;
        co_return;
    }
    QString name;
    // The name comes from the same list the sheet was built from, so the message shows what the
    // user clicked even if the store's playlists have changed since.
    for (const playback::Playlist& p : playlists) {
        if (p.id == choice) name = p.name;
    }
    auto adding = container->notifier(playlistsProvider).addTrackToPlaylist(choice, track.id);
    co_await adding;
    if (!screen) co_return;
    // Read only after the add has finished, since the store's error message is what tells success
    // from failure here. When it is set it replaces the success text.
    const auto& error = container->read(playlistsProvider).errorMessage;
    SnackBar::show(screen, error.value_or(AppLocalizations::of(screen).addedToPlaylistQuoted(name)), kAddedSnack);
}

// Two store steps in a fixed order: the playlist is created first, because adding the track needs
// the id that creation returns. Backing out of the name question ends the run before anything is
// changed.
QCoro::Task<> createPlaylistWithTrack(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track) {
    if (!screen || !container) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    QFuture<std::optional<QString>> named = askNewPlaylistName(screen);
    const std::optional<QString> name = co_await named;
    if (!name) co_return;
    // The screen is not tested here on purpose of the flow below: once a name is given, the
    // playlist is made and the track added even if the screen has gone. Only the messages need it.
    auto creating = container->notifier(playlistsProvider).createPlaylist(*name);
    const std::optional<QString> id = co_await creating;
    if (!id) {
        // Nothing was made, so nothing is added anywhere; the store's reason is shown.
        if (screen) {
            SnackBar::show(screen, container->read(playlistsProvider).errorMessage.value_or(t.error()), kAddedSnack);
        }
        co_return;
    }
    auto adding = container->notifier(playlistsProvider).addTrackToPlaylist(*id, track.id);
    co_await adding;
    if (!screen) co_return;
    // The playlist may be made and the track still refused: that is no success.
    const auto& error = container->read(playlistsProvider).errorMessage;
    SnackBar::show(screen, error.value_or(AppLocalizations::of(screen).playlistCreatedWithTrack(*name)), kAddedSnack);
}

}  // namespace torvelina::library
