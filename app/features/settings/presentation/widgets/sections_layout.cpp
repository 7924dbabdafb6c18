/*
 * Keeps the open flags in a hash filled from the store at construction. isOpen answers from the
 * hash alone, while remember updates the hash first and then the store. Entries use the full
 * preference key, prefix included, so loaded and later remembered values meet under the same key.
 */
#include "app/features/settings/presentation/widgets/sections_layout.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

SectionsLayout::SectionsLayout(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)) {
    // Without a store the hash starts empty and changes last only as long as this object.
    if (!preferences_) return;
    const QString prefix = prefs::settingsSectionOpenPrefix.key();
    for (const QString& key : preferences_->keys()) {
        if (!key.startsWith(prefix)) continue;
        // Anything but a yes/no under such a key is skipped, not the end of the loading.
        if (const std::optional<bool> open = preferences_->getBool(key)) open_.insert(key, *open);
    }
}

QString SectionsLayout::preferenceKey(const QString& sectionKey) {
    return prefs::settingsSectionOpenPrefix.key(sectionKey);
}

bool SectionsLayout::isOpen(const QString& sectionKey) const {
    return open_.value(preferenceKey(sectionKey), true);
}

void SectionsLayout::remember(const QString& sectionKey, bool open) {
    const QString key = preferenceKey(sectionKey);
    open_.insert(key, open);
    if (preferences_) (void)preferences_->setBool(key, open);
}

const Provider<std::shared_ptr<SectionsLayout>> sectionsLayoutProvider{
    "sectionsLayoutProvider",
    [](Ref& ref) { return std::make_shared<SectionsLayout>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina
