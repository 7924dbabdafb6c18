/*
 * Changes the library's section order and the marked track. A new order passes a check, is
 * published to listeners and is then written to the preferences; a failed write is logged and not
 * returned to the caller. The mark is worked out from the old mark and the player's current track
 * id, and is not stored here.
 */
#include "app/features/library/presentation/providers/library_view_notifiers.h"

#include "app/core/logging/log.h"

namespace torvelina::library {
namespace {

void warnUnwritten(const QString& key) {
    // The screen already follows the new value; it is only lost at the next start.
    Log::warning(QStringLiteral("Library view preference could not be written: ") + key);
}

}  // namespace

// The base class is initialised before the members, so the stored order is read before the pointer
// is moved into preferences_.
LibrarySectionOrderNotifier::LibrarySectionOrderNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(sectionOrderFromStored(preferences->getStringList(prefs::librarySectionOrder.key()))),
      preferences_(std::move(preferences)) {}

Result<void> LibrarySectionOrderNotifier::setOrder(const QList<LibrarySection>& order) {
    if (auto checked = checkSectionOrder(order); !checked) return checked;
    setState(order);
    if (!preferences_->setStringList(prefs::librarySectionOrder.key(), sectionNames(order)))
        warnUnwritten(prefs::librarySectionOrder.key());
    return Result<void>::success();
}

std::optional<QString> sleduyushchayaMetka(const std::optional<QString>& current,
                                           const std::optional<QString>& newId) {
    // With "a1" marked, "b2" moves the mark, while "radio_5" or no track leaves it on "a1".
    if (newId && !newId->startsWith(QStringLiteral("radio_"))) return newId;
    return current;
}

void MarkedTrackNotifier::follow(const std::optional<QString>& currentTrackId) {
    setState(sleduyushchayaMetka(state(), currentTrackId));
}

}  // namespace torvelina::library
