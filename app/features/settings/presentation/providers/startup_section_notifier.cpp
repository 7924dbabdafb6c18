/*
 * Keeps two separate stored values: the chosen section, which is also the published state, and the
 * index of the last page visited, which is only stored and read on request.
 */
#include "app/features/settings/presentation/providers/startup_section_notifier.h"

#include "app/core/storage/preference_keys.h"

#include <limits>

namespace torvelina {

// Reads through the parameter before it is moved into the member. Without a store or a stored id,
// startupSectionFromId() is given nullopt and picks the section.
StartupSectionNotifier::StartupSectionNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(startupSectionFromId(preferences ? preferences->getString(prefs::startupSectionV1.key())
                                                : std::nullopt)),
      preferences_(std::move(preferences)) {}

void StartupSectionNotifier::set(StartupSection section) {
    setState(section);
    if (preferences_) (void)preferences_->setString(prefs::startupSectionV1.key(), startupSectionId(section));
}

// Leaves the state alone, so moving between pages does not notify those watching the choice.
void StartupSectionNotifier::rememberVisited(int navigationIndex) {
    if (preferences_) (void)preferences_->setInt(prefs::startupLastIndexV1.key(), navigationIndex);
}

// The store holds 64 bits, so the range is checked before narrowing: 4294967297 would otherwise
// become 1. Whether a page exists for the index is left to the caller.
int StartupSectionNotifier::lastVisitedIndex() const {
    const std::optional<std::int64_t> stored =
        preferences_ ? preferences_->getInt(prefs::startupLastIndexV1.key()) : std::nullopt;
    // An index no page has shows the first page, as any unknown index does.
    if (!stored || *stored < 0 || *stored > std::numeric_limits<int>::max()) return 0;
    return int(*stored);
}

// The state cannot answer this, because it holds a section even when nothing was stored.
bool StartupSectionNotifier::chosen() const {
    return preferences_ && preferences_->getString(prefs::startupSectionV1.key()).has_value();
}

const NotifierProvider<StartupSectionNotifier> startupSectionProvider{
    "startupSectionProvider",
    [](Ref& ref) { return std::make_shared<StartupSectionNotifier>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina
