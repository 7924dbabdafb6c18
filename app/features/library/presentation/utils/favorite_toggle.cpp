/*
 * Flips a track's favourite mark and, when the flip took the mark away, shows a snack bar whose
 * action flips it again. The toggle itself doesn't need the screen; only the message does.
 */
#include "app/features/library/presentation/utils/favorite_toggle.h"

#include "app/features/library/presentation/providers/library_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

namespace torvelina::library {

QCoro::Task<> toggleFavoriteWithUndo(QPointer<QWidget> screen, ProviderContainer* container, QString trackId) {
    if (!container) co_return;
    auto toggling = container->notifier(libraryProvider).toggleFavorite(trackId);
    const bool nowFavorite = co_await toggling;
    if (nowFavorite || !screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    SnackBar* shown = SnackBar::show(screen, t.removedFromFavorites(), std::chrono::seconds(6));
    if (!shown) co_return;
    // The press can come after this coroutine has ended, so the id is captured by value; the
    // container must still be alive then.
    shown->addAction(t.restore(), [container, trackId] {
        startDetached(container->notifier(libraryProvider).toggleFavorite(trackId), "restoring a favourite");
    });
}

}  // namespace torvelina::library
