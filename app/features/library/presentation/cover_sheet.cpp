/*
 * Runs the cover dialogue as one coroutine: it shows the sheet, waits for a choice, then either
 * removes the stored cover or imports a picked image and assigns it to a folder or album key. The
 * store is changed first, then the library, and the player last, so a failed store step is logged
 * and leaves both untouched. All outside work goes through CoverSheetActions, which one overload
 * fills from the provider container and the other takes ready-made. The screen is held by a
 * QPointer because it can be destroyed during any wait.
 */
#include "app/features/library/presentation/cover_sheet.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/cover_sheet_content.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/snack_bar.h"

#include <QCoroFuture>
#include <QFileDialog>

#include <chrono>

namespace torvelina::library {

using playback::Track;

namespace {

constexpr std::chrono::milliseconds kCoverSnackDuration{3000};

QCoro::Task<std::optional<QString>> pickImageFile(QPointer<QWidget> parent, QString title) {
    // The static dialog call blocks in its own event loop, so `parent` can be destroyed before it
    // returns; the caller tests the screen again afterwards.
    const QString path = QFileDialog::getOpenFileName(
        parent, title, QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
}

// The folder key's last part, as stored (lower case): "/music/kino" -> "kino".
QString folderDisplayName(const QString& folderKey) {
    const qsizetype slash = folderKey.lastIndexOf(u'/');
    return slash < 0 ? folderKey : folderKey.mid(slash + 1);
}

// `keyOf` must be the function that made `key`, since folder keys and album keys are compared as
// plain text.
QList<Track> localWithKey(const QList<Track>& tracks, const QString& key, QString (*keyOf)(const Track&)) {
    QList<Track> found;
    for (const Track& t : tracks) {
        if (CoverOverrides::isLocal(t) && keyOf(t) == key) found.append(t);
    }
    return found;
}

void logFailure(const char* what, const Error& error) {
    Log::warning(QString::fromLatin1(what), QString::fromStdString(error.message));
}

}  // namespace

// The lambdas keep the bare container pointer, so the container must outlive every copy of the
// actions. The overrides are read once here; the library and the player are looked up at each
// call.
CoverSheetActions coverSheetActions(ProviderContainer* container) {
    CoverSheetActions actions;
    actions.overrides = container->read(coverOverridesProvider);
    actions.libraryTracks = [container] { return container->read(libraryProvider).tracks(); };
    actions.reloadLibraryTracks = [container] { return container->notifier(libraryProvider).loadTracks(); };
    actions.applyCoverOverrides = [container] { container->notifier(libraryProvider).applyCoverOverrides(); };
    actions.refreshArtwork = [container](const QMap<QString, QString>& artwork) {
        container->notifier(playback::playerProvider).refreshArtwork(artwork);
    };
    actions.updateAlbumArtwork = [container](const QString& path, const QSet<QString>& ids) {
        container->notifier(playback::playerProvider).updateAlbumArtwork(path, ids);
    };
    actions.pickImage = pickImageFile;
    return actions;
}

// The guard comes first so that a track that is not local reads nothing from the container.
QCoro::Task<> showCoverSheet(QPointer<QWidget> screen, ProviderContainer* container, Track track) {
    if (!CoverOverrides::isLocal(track) || !screen) co_return;
    auto showing = showCoverSheet(screen, coverSheetActions(container), std::move(track));
    co_await showing;
}

// The guard is repeated because this overload can also be called directly. Both keys are taken
// once, from the track as it was passed in, and serve for the counts, the change and the refresh.
QCoro::Task<> showCoverSheet(QPointer<QWidget> screen, CoverSheetActions actions, Track track) {
    if (!CoverOverrides::isLocal(track) || !screen) co_return;
    const std::shared_ptr<CoverOverrides> overrides = actions.overrides;
    const QString folderKey = CoverOverrides::folderKey(track);
    const QString albumKey = CoverOverrides::albumKey(track);

    // This list serves only the counts on the sheet; it is read again after the choice, as the
    // library may change while the sheet is open.
    const QList<Track> before = actions.libraryTracks();
    const AppLocalizations& l10n = AppLocalizations::of(screen);
    const QString dot = QStringLiteral(" • ");
    CoverSheetContent::Texts texts;
    texts.folderSubtitle =
        folderDisplayName(folderKey) + dot +
        l10n.tracksCountPlain(localWithKey(before, folderKey, CoverOverrides::folderKey).size());
    texts.albumSubtitle =
        track.artist + dot + track.album + dot +
        l10n.tracksCountPlain(localWithKey(before, albumKey, CoverOverrides::albumKey).size());
    texts.offersRemoval = overrides->forTrack(track).has_value();
    QFuture<QVariant> closing = showGlassBottomSheet(
        screen, SkinScope::of(screen), [&l10n, texts](GlassBottomSheet& sheet) -> QWidget* {
            auto* content = new CoverSheetContent(l10n, texts, &sheet);
            // With the sheet as context object, the connection ends when the sheet is destroyed.
            // The QVariant made from a string is valid, which sets a choice apart from a dismissal
            // below.
            QObject::connect(content, &CoverSheetContent::chosen, &sheet,
                             [&sheet](const QString& value) { sheet.close(QVariant(value)); });
            return content;
        });
    const QVariant choice = co_await closing;
    if (!choice.isValid() || !screen) co_return;
    const QString chosen = choice.toString();
    const QList<Track> tracks = actions.libraryTracks();

    if (chosen == CoverSheetContent::kRemove) {
        if (auto removed = overrides->removeFor(track); !removed) {
            logFailure("The own cover could not be removed", removed.error());
            co_return;
        }
        // The reload must finish before the tracks are read again, because their artwork paths are
        // what the player receives.
        auto reloading = actions.reloadLibraryTracks();
        co_await reloading;
        QMap<QString, QString> artwork;
        for (const Track& t : actions.libraryTracks()) {
            if (!CoverOverrides::isLocal(t)) continue;
            // A track counts when either key matches, so the refresh covers the removed cover
            // whether it was set for the folder or for the album.
            if (CoverOverrides::folderKey(t) != folderKey && CoverOverrides::albumKey(t) != albumKey)
                continue;
            // A track left with no cover gets an empty text instead of being skipped, so the
            // player hears about it too.
            artwork.insert(t.id, t.albumArtPath.value_or(QString()));
        }
        actions.refreshArtwork(artwork);
        co_return;
    }
    const bool forFolder = chosen == CoverSheetContent::kFolder;
    if (!forFolder && chosen != CoverSheetContent::kAlbum) co_return;

    auto picking = actions.pickImage(screen, AppLocalizations::of(screen).coverSheetTitle());
    const std::optional<QString> picked = co_await picking;
    if (!picked || picked->isEmpty() || !screen) co_return;
    // The import comes before the assignment, so the stored path is that of the copy and a failed
    // copy leaves the earlier assignment in place.
    const Result<QString> copied = overrides->importImage(*picked);
    if (!copied) {
        logFailure("The picked cover could not be copied", copied.error());
        co_return;
    }
    const Result<void> set = forFolder ? overrides->setFolder(folderKey, copied.value())
                                       : overrides->setAlbum(albumKey, copied.value());
    if (!set) {
        logFailure("The own cover could not be stored", set.error());
        co_return;
    }
    // Starting with this track's id includes it even when the library list lacks it, and the set
    // drops the duplicate when it is there: 12 matching tracks with this one among them give 12,
    // without it 13.
    QSet<QString> ids{track.id};
    for (const Track& t : localWithKey(tracks, forFolder ? folderKey : albumKey,
                                       forFolder ? CoverOverrides::folderKey : CoverOverrides::albumKey)) {
        ids.insert(t.id);
    }
    // The library takes up the new assignment before the player is given the same path for the
    // collected ids.
    actions.applyCoverOverrides();
    actions.updateAlbumArtwork(copied.value(), ids);
    if (screen)
        SnackBar::show(screen, AppLocalizations::of(screen).coverApplied(ids.size()), kCoverSnackDuration);
}

}  // namespace torvelina::library
